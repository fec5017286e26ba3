// An archive taken apart into what a rebuild copies verbatim (header, the
// stretch before the table, extra records, lead string, names) and where each
// entry's bytes lay. Read from an archive, or from an unpacked manifest; the
// index of the rebuilt archive is laid out from it again.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pak/pak_index.h"
#include "pak/pak_write_problem.h"
#include "platform/file.h"

namespace vesmar {

inline constexpr std::uint32_t kPakEntryRecordSize = 8;
inline constexpr std::uint32_t kPakExtraRecordSize = 12;

struct PakParts {
  // Copied verbatim into the rebuilt index.
  std::uint8_t header[kPakHeaderSize] = {};  // as stored; only dataOffset may change
  std::vector<std::uint8_t> stretch;         // between the header and the entry table
  std::vector<std::uint8_t> extras;          // 12 bytes per entry, with kPakHasExtras
  std::vector<std::uint8_t> leadString;      // terminator included, with names and leadStringFlag
  std::vector<std::uint8_t> names;           // each name and its terminator, with kPakHasNames
  // The original's layout.
  std::vector<PakEntry> entries;  // the table as stored
  std::uint64_t indexEnd = 0;     // first byte after the index (names, extras or table)
  std::uint64_t fileSize = 0;     // length of the archive
};

inline PakHeader PakPartsHeader(const PakParts& parts) {
  return ParsePakHeader(parts.header);
}

// Bytes of the index laid out from `parts`: header, stretch, table, extras,
// lead string and names.
std::uint64_t PakIndexLength(const PakParts& parts);

// The index with `table` as its entry records and `dataOffset` in the header.
std::vector<std::uint8_t> LayOutPakIndex(const PakParts& parts, std::span<const PakEntry> table,
                                         std::uint32_t dataOffset);

// Takes the archive open in `file` apart. Fails when its index does not load
// or a part of it is not in the file; entries are not checked here.
bool ReadPakParts(FileHandle file, PakParts& parts, PakWriteProblem& problem);

}  // namespace vesmar
