// How a stored entry appears to the host: its listed name (stored name, or
// "%05d" number, with the extension derived from its first bytes) and the
// `method` bytes of its record.
#pragma once

#include <cstdint>
#include <cstring>

#include "pak/entry_lookup.h"
#include "pak/pak_index.h"
#include "plugin/file_info_record.h"

namespace vesmar {

// Writes entry i's listed name into `fileName` and returns its length (at
// most 199); a few bytes after it may be zeroed, the rest are left as they
// were, for the caller to zero. In an archive with names, `storedNames`
// points at the entry's stored name in the loaded index and is moved on to
// the next one, so a listing walks the names in table order. A stored name
// without '.' too long for '.', extension and terminator is listed without
// the extension.
std::size_t FormListedName(const PakIndex& index, std::uint32_t i, const char*& storedNames,
                           const std::uint8_t (&entryHead)[kEntryHeadSize],
                           char (&fileName)[kRecordNameSize]);

// The first 4 bytes of the entry, then 4 zeros; "data" when the entry's first
// byte is 0, since hosts end a listing at a record whose method starts with 0.
inline void FillMethod(const std::uint8_t (&entryHead)[kEntryHeadSize], std::uint8_t (&method)[8]) {
  std::memset(method, 0, sizeof method);
  if (entryHead[0] == 0) {
    std::memcpy(method, "data", 4);
  } else {
    std::memcpy(method, entryHead, 4);
  }
}

}  // namespace vesmar
