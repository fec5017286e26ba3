// The archive's index as read from its head: header, entry table and the
// optional name table. Loading validates the layout; it does not look at
// entries' data, so sizes running past the file show up only when read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file.h"

namespace vesmar {

inline constexpr std::uint32_t kPakHeaderSize = 36;
inline constexpr std::uint32_t kPakMaxEntries = 100000;
inline constexpr std::uint32_t kPakNameLimit = 200;  // longest name, terminator included
inline constexpr std::uint8_t kPakHasExtras = 0x01;
inline constexpr std::uint8_t kPakHasNames = 0x02;

struct PakHeader {
  std::uint32_t dataOffset = 0;           // byte offset of the data area
  std::uint32_t entryCount = 0;           // 1 to 100000
  std::uint32_t blockSize = 0;            // unit of blockOffset
  std::uint32_t leadStringFlag = 0;       // a string precedes the names
  std::uint8_t archiveFlags = 0;          // kPakHasExtras, kPakHasNames
  std::uint8_t raw[kPakHeaderSize] = {};  // the 36 bytes as read
};

struct PakEntry {
  std::uint32_t blockOffset = 0;  // in units of blockSize
  std::uint32_t size = 0;         // bytes
};

struct PakIndex {
  PakHeader header;
  std::vector<PakEntry> entries;
  std::vector<char> nameBlob;              // names with terminators, table order
  std::vector<std::uint32_t> nameOffsets;  // entry i's name in nameBlob
  std::vector<std::uint16_t> nameLengths;  // terminator included, 1 to 200
};

// Decodes and checks nothing: the fields of a 36-byte header.
PakHeader ParsePakHeader(const std::uint8_t* bytes);

inline bool PakHasNames(const PakIndex& index) {
  return (index.header.archiveFlags & kPakHasNames) != 0;
}

// Byte offset of entry i's data (64-bit product).
inline std::uint64_t PakEntryOffset(const PakIndex& index, std::uint32_t i) {
  return static_cast<std::uint64_t>(index.entries[i].blockOffset) * index.header.blockSize;
}

// The stored name of entry i (archives with names only), zero-terminated.
inline const char* PakEntryName(const PakIndex& index, std::uint32_t i) {
  return index.nameBlob.data() + index.nameOffsets[i];
}

// Reads and validates the index from a file positioned at offset 0. On
// failure `index` is left empty.
bool LoadPakIndex(FileHandle file, PakIndex& index);

// Positions the file at the entry table: the first word after the header that
// equals dataOffset / blockSize.
bool FindEntryTable(FileHandle file, const PakHeader& header);

// Reads one zero-terminated string of at most `limit` bytes (terminator
// included) into `buffer`; `length` counts the terminator.
bool ReadPakString(FileHandle file, std::uint32_t limit, char* buffer, std::uint32_t& length);

}  // namespace vesmar
