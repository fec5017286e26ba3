// Finding an entry by name or number, and reading a whole entry. A lookup in
// an archive with names is one pass over the names; whether the 15-byte heads
// of the entries up to the match could be read is then decided from the file
// size, and only the entry found has its head actually read.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "pak/entry_lookup.h"
#include "pak/entry_number.h"
#include "pak/name_search.h"
#include "platform/byte_reader.h"
#include "platform/failure_reason.h"
#include "platform/name_case.h"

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
         FailHeadPastEnd(index, i);
}

bool FailHeadPastEnd(const PakIndex& index, std::uint32_t i) {
  char subject[kFailureSubjectSize];
  const int number = std::snprintf(subject, sizeof subject, "%u", static_cast<unsigned>(i) + 1);
  std::size_t length = number > 0 ? static_cast<std::size_t>(number) : 0;
  if (PakHasNames(index) && i < PakEntryCount(index)) {
    const std::string_view name = PakEntryName(index, i);
    // " (" and ")" around as much of the name as fits, never half a character.
    const std::size_t room = sizeof subject - length - 3;
    std::size_t taken = 0;
    while (taken < name.size()) {
      const std::size_t width = IsLeadByte(name[taken]) && taken + 1 < name.size() ? 2 : 1;
      if (taken + width > room) break;
      taken += width;
    }
    subject[length++] = ' ';
    subject[length++] = '(';
    std::memcpy(subject + length, name.data(), taken);
    length += taken;
    subject[length++] = ')';
  }
  return FailWith(FailureReason::HeadPastEnd, std::string_view(subject, length));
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
  if (found >= index.readableHeads) return FailHeadPastEnd(index, index.readableHeads);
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

const char* RequestNameOf(const PakIndex& index, std::uint32_t i, char (&number)[12]) {
  if (PakHasNames(index)) return PakEntryName(index, i);
  FormatDecimal(static_cast<std::int32_t>(i + 1), number);
  return number;
}

}  // namespace vesmar
