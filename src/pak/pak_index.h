// The archive's index as read from its head: header, entry table and the
// optional name table. Loading validates the layout; it does not look at
// entries' data, so sizes running past the file show up only when read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/byte_reader.h"
#include "platform/file.h"

namespace vesmar {

inline constexpr std::uint32_t kPakHeaderSize = 36;
inline constexpr std::uint32_t kPakMaxEntries = 100000;
inline constexpr std::uint32_t kPakNameLimit = 200;  // longest name, terminator included
inline constexpr std::uint32_t kEntryHeadSize = 15;  // an entry's first bytes, read for naming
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

// The index region in one buffer, pointed into rather than copied apart: the
// entry table as stored (8 bytes per entry), then, with names, the lead string
// and the names, each with its terminator. Extra records are never read.
struct PakIndex {
  PakHeader header;
  std::unique_ptr<std::uint8_t[]> region;  // table, names, kNameTablePadding bytes
  std::size_t namesAt = 0;                 // first entry name in region
  std::size_t namesLength = 0;             // bytes of the entry names, terminators included
  std::uint64_t tableAt = 0;               // file offset of the entry table
  std::uint32_t readableHeads = 0;         // leading entries whose 15-byte heads lie in the file
};

// Decodes and checks nothing: the fields of a 36-byte header.
PakHeader ParsePakHeader(const std::uint8_t* bytes);

inline bool PakHasNames(const PakIndex& index) {
  return (index.header.archiveFlags & kPakHasNames) != 0;
}

// Entries in the table; 0 for an index that is not loaded.
inline std::uint32_t PakEntryCount(const PakIndex& index) {
  return index.region ? index.header.entryCount : 0;
}

inline PakEntry PakEntryAt(const PakIndex& index, std::uint32_t i) {
  const std::uint8_t* record = index.region.get() + std::size_t{i} * 8;
  return {LoadU32Le(record), LoadU32Le(record + 4)};
}

// Byte offset of entry i's data (64-bit product).
inline std::uint64_t PakEntryOffset(const PakIndex& index, std::uint32_t i) {
  return std::uint64_t{PakEntryAt(index, i).blockOffset} * index.header.blockSize;
}

// The first entry name (archives with names only); NameWalk goes on from it.
inline const char* PakNameTable(const PakIndex& index) {
  return reinterpret_cast<const char*>(index.region.get()) + index.namesAt;
}

// The stored name of entry i (archives with names only), zero-terminated.
// Walks the names before it: for one name per call, not for a listing.
const char* PakEntryName(const PakIndex& index, std::uint32_t i);

// Reads the index from a file positioned at offset 0 and checks its layout
// (every name ends in time, nothing runs into the data area). On failure
// `index` is left empty.
bool LoadPakIndex(FileHandle file, PakIndex& index);

// LoadPakIndex, and in an archive with names, in the same pass that measures
// them, FindStoredName of `key`: `keyMatch` is the first name matching it,
// or the entry count when none does or the archive has no names.
bool LoadPakIndexFinding(FileHandle file, std::string_view key, PakIndex& index,
                         std::uint32_t& keyMatch);

}  // namespace vesmar
