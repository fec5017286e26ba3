// The 15-byte heads of a listing's entries, asked for in table order. The
// heads that follow the one asked for closely in the file come with it in one
// read of up to a window; a head far from the next costs a read of its own
// bytes only, not a window's.
#pragma once

#include <cstdint>

#include "pak/buffered_reader.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {

class EntryHeads {
 public:
  EntryHeads(FileHandle file, const PakIndex& index);

  // Entry i's first kEntryHeadSize bytes, valid until the next call; null
  // when the file ends before them. Any order works; table order is fastest.
  const std::uint8_t* Head(std::uint32_t i) {
    const std::uint64_t at = PakEntryOffset(index_, i);
    if (reader_.Holds(at, kEntryHeadSize)) return reader_.Held(at);
    return Read(i);
  }

 private:
  // Reads entry i's head and the run of heads after it.
  const std::uint8_t* Read(std::uint32_t i);
  // Bytes from entry i's head to the end of the last head read along with it.
  std::uint32_t SpanFrom(std::uint32_t i) const;

  const PakIndex& index_;
  BufferedReader reader_;
};

}  // namespace vesmar
