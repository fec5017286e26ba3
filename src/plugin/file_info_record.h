// The record that describes one entry to the host, laid out byte for byte as
// the host reads it: 428 bytes in 32-bit hosts and libvesmar.so, 448 in 64-bit
// Windows hosts, whose sizes are pointer-sized. Filling it is the listing and
// lookup code's job.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vesmar {

inline constexpr std::size_t kRecordNameSize = 200;

#if defined(_WIN64)
using RecordSize = std::uint64_t;  // position and sizes, pointer-sized
using RecordTime = std::int64_t;   // the host's 64-bit time_t
inline constexpr std::size_t kFileInfoRecordSize = 448;
#else
using RecordSize = std::uint32_t;
using RecordTime = std::uint32_t;
inline constexpr std::size_t kFileInfoRecordSize = 428;
#endif

#pragma pack(push, 1)
struct FileInfoRecord {
  std::uint8_t method[8];          // first 4 bytes of the entry (or "data"/"BM"), then zeros
  RecordSize position;             // EntryPosition the host hands back to GetFile
  RecordSize packedSize;           // entry size (10 for virtual entries)
  RecordSize unpackedSize;         // bytes raw extraction returns; 0 for converted and virtual
  RecordTime timestamp;            // always 0
  char path[kRecordNameSize];      // always empty
  char fileName[kRecordNameSize];  // zero-terminated, except a 200-byte requested name
  std::uint32_t crc;               // always 0
#if defined(_WIN64)
  std::uint8_t padding[4];  // always 0
#endif
};
#pragma pack(pop)

static_assert(sizeof(FileInfoRecord) == kFileInfoRecordSize, "the host's record size");
static_assert(std::endian::native == std::endian::little, "records are copied as they lie");
#if defined(_WIN64)
static_assert(offsetof(FileInfoRecord, position) == 8 &&
              offsetof(FileInfoRecord, packedSize) == 16 &&
              offsetof(FileInfoRecord, unpackedSize) == 24 &&
              offsetof(FileInfoRecord, timestamp) == 32 && offsetof(FileInfoRecord, path) == 40 &&
              offsetof(FileInfoRecord, fileName) == 240 && offsetof(FileInfoRecord, crc) == 440);
#else
static_assert(offsetof(FileInfoRecord, position) == 8 &&
              offsetof(FileInfoRecord, packedSize) == 12 &&
              offsetof(FileInfoRecord, unpackedSize) == 16 &&
              offsetof(FileInfoRecord, timestamp) == 20 && offsetof(FileInfoRecord, path) == 24 &&
              offsetof(FileInfoRecord, fileName) == 224 && offsetof(FileInfoRecord, crc) == 424);
#endif

}  // namespace vesmar
