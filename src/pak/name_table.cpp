// Measuring the name table: whole blocks of ordinary names are counted a word
// at a time; what is left is split name by name, each length settled at its
// terminator.
#include "pak/name_table.h"

#include "platform/failure_reason.h"

namespace vesmar {
namespace {

constexpr std::uint32_t kCountedMinLimit = 3 * kNameCountedStretch - 1;

}  // namespace

void CountNameBlocksPlain(const char* table, std::size_t available, std::uint32_t count,
                          std::uint32_t limit, NameCount& progress) {
  if (limit < kCountedMinLimit) progress.stopped = true;
  for (; !progress.stopped && progress.at + kNameCountedBlock <= available;
       progress.at += kNameCountedBlock) {
    std::uint64_t lanes = 0;  // per byte lane, the terminators met
    bool suspect = false;
    bool previousEmpty = progress.previousEmpty;
    for (std::size_t stretch = progress.at; stretch < progress.at + kNameCountedBlock;
         stretch += kNameCountedStretch) {
      std::uint64_t any = 0;
      for (std::size_t word = stretch; word < stretch + kNameCountedStretch; word += 8) {
        const std::uint64_t zeros = ZeroBytesOf(LoadWord(table + word));
        lanes += zeros >> 7;
        any |= zeros;
      }
      suspect |= previousEmpty && any == 0;
      previousEmpty = any == 0;
    }
    const auto inBlock = static_cast<std::uint32_t>((lanes * 0x0101010101010101u) >> 56);
    if (suspect || progress.found + inBlock >= count) {
      progress.stopped = true;
      break;
    }
    progress.found += inBlock;
    progress.previousEmpty = previousEmpty;
  }
}

void CountNameBlocks(const char* table, std::size_t available, std::uint32_t count,
                     std::uint32_t limit, NameCount& progress) {
#if VESMAR_SSE2_CODE
  if (HasSse2()) return CountNameBlocksSse2(table, available, count, limit, progress);
#endif
  CountNameBlocksPlain(table, available, count, limit, progress);
}

bool FinishNameMeasure(const char* table, std::size_t available, std::uint32_t count,
                       std::uint32_t limit, const NameCount& progress, std::size_t& length) {
  length = 0;
  std::uint32_t found = progress.found;
  std::size_t at = progress.at;
  // The name running into `at` began just after the last zero before it.
  std::size_t nameStart = at;
  while (nameStart > 0 && table[nameStart - 1] != 0) --nameStart;
  for (; at < available; at += 8) {
    std::uint64_t zeros = ZeroBytesOf(LoadWord(table + at));
    // Bytes past `available` do not count, whatever they hold.
    if (available - at < 8) zeros &= (std::uint64_t{1} << ((available - at) * 8)) - 1;
    for (; zeros != 0; zeros &= zeros - 1) {
      const std::size_t end = at + (std::countr_zero(zeros) >> 3);
      if (end + 1 - nameStart > limit) return FailWith(FailureReason::StoredNameTooLong);
      if (++found == count) {
        length = end + 1;
        return true;
      }
      nameStart = end + 1;
    }
  }
  return FailWith(FailureReason::NamesCutShort);  // it ends before the last terminator
}

}  // namespace vesmar
