// Heads read in runs: from the head asked for, the following entries' heads
// are taken along while each starts at most kHeadGap bytes after the bytes
// already taken and all of them fit the window, so adjacent small entries
// cost one read per window and scattered large ones one small read each.
#include "pak/entry_heads.h"

namespace vesmar {
namespace {

constexpr std::uint32_t kHeadWindow = 64 * 1024;
// Reading this many unwanted bytes costs less than another read call.
constexpr std::uint64_t kHeadGap = 4096;

}  // namespace

EntryHeads::EntryHeads(FileHandle file, const PakIndex& index)
    : index_(index), reader_(file, kHeadWindow, 0) {}

std::uint32_t EntryHeads::SpanFrom(std::uint32_t i) const {
  const std::uint64_t start = PakEntryOffset(index_, i);
  std::uint64_t end = start + kEntryHeadSize;
  const std::uint32_t count = PakEntryCount(index_);
  for (std::uint32_t j = i + 1; j < count; ++j) {
    const std::uint64_t at = PakEntryOffset(index_, j);
    if (at < start || at + kEntryHeadSize - start > kHeadWindow) break;
    if (at > end && at - end > kHeadGap) break;
    if (at + kEntryHeadSize > end) end = at + kEntryHeadSize;
  }
  return static_cast<std::uint32_t>(end - start);
}

const std::uint8_t* EntryHeads::Read(std::uint32_t i) {
  return reader_.Span(PakEntryOffset(index_, i), kEntryHeadSize, SpanFrom(i));
}

}  // namespace vesmar
