// Finding an entry by name or number, and reading a whole entry. A lookup in
// an archive with names is one pass over the names; whether the 15-byte heads
// of the entries up to the match could be read is then decided from the file
// size, and only the entry found has its head actually read.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "pak/entry_lookup.h"
#include "pak/entry_number.h"
#include "pak/name_search.h"
#include "platform/byte_reader.h"
#include "platform/failure_reason.h"

namespace vesmar {
bool ReadAtOffset(FileHandle file, std::uint64_t offset, void* buffer, std::uint32_t count) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  std::uint64_t reached = 0;
  return SeekFile(file, static_cast<std::int64_t>(offset), SeekOrigin::Begin, reached) &&
         ReadFileExact(file, buffer, count);
}

bool ReadEntryHead(FileHandle file, const PakIndex& index, std::uint32_t i,
                   std::uint8_t (&entryHead)[kEntryHeadSize]) {
  return ReadAtOffset(file, PakEntryOffset(index, i), entryHead, kEntryHeadSize) ||
         FailWith(FailureReason::HeadPastEnd);
}

std::string_view LookupKeyOf(const char* name) {
  return CutAtLastDot(name == nullptr ? std::string_view() : name);
}

bool FindEntry(FileHandle file, const char* name, const PakIndex& index,
               std::uint8_t (&entryHead)[kEntryHeadSize], std::uint32_t& entryIndex) {
  // One pass over the names; the first match wins.
  const std::uint32_t match = PakHasNames(index)
                                  ? FindStoredName(PakNameTable(index), index.namesLength,
                                                   PakEntryCount(index), LookupKeyOf(name))
                                  : PakEntryCount(index);
  return FindEntryMatched(file, name, index, match, entryHead, entryIndex);
}

bool FindEntryMatched(FileHandle file, const char* name, const PakIndex& index,
                      std::uint32_t keyMatch, std::uint8_t (&entryHead)[kEntryHeadSize],
                      std::uint32_t& entryIndex) {
  entryIndex = 0;
  const std::string_view key = LookupKeyOf(name);
  const std::uint32_t count = PakEntryCount(index);

  if (!PakHasNames(index)) {
    const std::int32_t number = ParseEntryNumberText(key.data(), key.size());
    if (number < 1 || static_cast<std::uint32_t>(number) > count) {
      return FailWith(FailureReason::NoSuchEntry);
    }
    entryIndex = static_cast<std::uint32_t>(number - 1);
    return true;
  }

  const std::uint32_t found = keyMatch;
  if (found >= count) return FailWith(FailureReason::NoSuchEntry);
  // An unreadable head of an entry before it (or its own) ends the lookup
  // without a match, even though a later entry matches.
  if (found >= index.readableHeads) return FailWith(FailureReason::HeadPastEnd);
  if (!ReadAtOffset(file, PakEntryOffset(index, found), entryHead, kEntryHeadSize)) {
    return FailWith(FailureReason::CannotRead);
  }
  entryIndex = found;
  return true;
}

bool ReadEntry(FileHandle file, const PakIndex& index, const char* name,
               std::vector<std::uint8_t>& bytes, std::uint32_t& entryIndex) {
  bytes.clear();
  entryIndex = kNoEntry;
  std::uint8_t head[kEntryHeadSize];
  std::uint32_t found = 0;
  if (!FindEntry(file, name, index, head, found)) return false;
  const std::uint32_t size = PakEntryAt(index, found).size;
  if (size == 0) return FailWith(FailureReason::EntryEmpty);
  const std::uint64_t offset = PakEntryOffset(index, found);
  std::uint64_t fileSize = 0;
  // The claimed size must be in the file before it is worth allocating for.
  if (!GetFileSize64(file, fileSize)) return FailWith(FailureReason::CannotRead);
  if (!RangeInFile(offset, size, fileSize)) return FailWith(FailureReason::EntryPastEnd);
  std::vector<std::uint8_t> data(size);
  if (!ReadAtOffset(file, offset, data.data(), size)) return FailWith(FailureReason::CannotRead);
  bytes = std::move(data);
  entryIndex = found;
  return true;
}

}  // namespace vesmar
