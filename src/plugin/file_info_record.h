// The 428-byte record that describes one entry to the host, laid out byte for
// byte as the host reads it. Filling it is the listing and lookup code's job.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vesmar {

inline constexpr std::size_t kFileInfoRecordSize = 428;
inline constexpr std::size_t kRecordNameSize = 200;

#pragma pack(push, 1)
struct FileInfoRecord {
  std::uint8_t method[8];          // first 4 bytes of the entry (or "data"/"BM"), then zeros
  std::uint32_t position;          // EntryPosition the host hands back to GetFile
  std::uint32_t packedSize;        // entry size (10 for virtual entries)
  std::uint32_t unpackedSize;      // entry size; 0 for converted and virtual requests
  std::uint32_t timestamp;         // always 0
  char path[kRecordNameSize];      // always empty
  char fileName[kRecordNameSize];  // zero-terminated, except a 200-byte requested name
  std::uint32_t crc;               // always 0
};
#pragma pack(pop)

static_assert(sizeof(FileInfoRecord) == kFileInfoRecordSize, "the host reads 428-byte records");
static_assert(offsetof(FileInfoRecord, fileName) == 224 && offsetof(FileInfoRecord, crc) == 424);
static_assert(std::endian::native == std::endian::little, "records are copied as they lie");

}  // namespace vesmar
