// Finding an entry by name (extension ignored, ASCII case folded) or, in
// archives without names, by 1-based number; and reading a whole entry.
// Lookups are linear: no name index survives a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {

inline constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;  // entryIndex after a failed ReadEntry

// Finds `name`; on success `entryHead` holds the entry's first 15 bytes when
// the archive stores names (untouched otherwise) and `entryIndex` its index.
bool FindEntry(FileHandle file, const char* name, const PakIndex& index,
               std::uint8_t (&entryHead)[kEntryHeadSize], std::uint32_t& entryIndex);

// FindEntry for an index that LoadPakIndexFinding loaded with `name`'s key
// (LookupKeyOf): `keyMatch` is what that load found, so the names are not
// searched again.
bool FindEntryMatched(FileHandle file, const char* name, const PakIndex& index,
                      std::uint32_t keyMatch, std::uint8_t (&entryHead)[kEntryHeadSize],
                      std::uint32_t& entryIndex);

// The key a requested name is looked up by: the text up to its last '.'.
std::string_view LookupKeyOf(const char* name);

// Reads the whole entry named `name`. On failure `bytes` is empty and
// `entryIndex` is kNoEntry. A size of 0 or one running past the file fails.
bool ReadEntry(FileHandle file, const PakIndex& index, const char* name,
               std::vector<std::uint8_t>& bytes, std::uint32_t& entryIndex);

// The name a request for entry i carries into a conversion: its stored name,
// or in an archive without names its 1-based number, written into `number`.
const char* RequestNameOf(const PakIndex& index, std::uint32_t i, char (&number)[12]);

// Reads `count` bytes at byte `offset` of the file; a short read fails.
bool ReadAtOffset(FileHandle file, std::uint64_t offset, void* buffer, std::uint32_t count);

// Reads entry i's first 15 bytes; fails when fewer are in the file.
bool ReadEntryHead(FileHandle file, const PakIndex& index, std::uint32_t i,
                   std::uint8_t (&entryHead)[kEntryHeadSize]);

// Records HeadPastEnd for entry i with the entry as its subject: its number
// and, in an archive with names, its stored name ("2 (last)"), cut at a
// character to fit the reason's subject. Returns false, for `return`.
bool FailHeadPastEnd(const PakIndex& index, std::uint32_t i);

// Whether `length` bytes from `offset` lie inside a file of `fileSize` bytes.
inline bool RangeInFile(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize) {
  return offset <= fileSize && fileSize - offset >= length;
}

}  // namespace vesmar
