// The records that describe one entry to the host, laid out byte for byte as
// the host reads them: 428 bytes in 32-bit hosts and libvesmar.so, 448 in
// 64-bit Windows hosts, whose sizes are pointer-sized; the W exports' twin
// holds UTF-16 texts (828 / 848 bytes). Filling them is the listing and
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
inline constexpr std::size_t kFileInfoRecordWSize = 848;
#else
using RecordSize = std::uint32_t;
using RecordTime = std::uint32_t;
inline constexpr std::size_t kFileInfoRecordSize = 428;
inline constexpr std::size_t kFileInfoRecordWSize = 828;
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

// The W exports' record: the same fields, with UTF-16 texts.
struct FileInfoRecordW {
  std::uint8_t method[8];
  RecordSize position;
  RecordSize packedSize;
  RecordSize unpackedSize;
  RecordTime timestamp;
  char16_t path[kRecordNameSize];      // always empty
  char16_t fileName[kRecordNameSize];  // the listed name decoded, or the requested name
  std::uint32_t crc;
#if defined(_WIN64)
  std::uint8_t padding[4];
#endif
};
#pragma pack(pop)

static_assert(sizeof(FileInfoRecord) == kFileInfoRecordSize, "the host's record size");
static_assert(sizeof(FileInfoRecordW) == kFileInfoRecordWSize, "the host's W record size");
static_assert(std::endian::native == std::endian::little, "records are copied as they lie");
#if defined(_WIN64)
static_assert(offsetof(FileInfoRecord, position) == 8 &&
              offsetof(FileInfoRecord, packedSize) == 16 &&
              offsetof(FileInfoRecord, unpackedSize) == 24 &&
              offsetof(FileInfoRecord, timestamp) == 32 && offsetof(FileInfoRecord, path) == 40 &&
              offsetof(FileInfoRecord, fileName) == 240 && offsetof(FileInfoRecord, crc) == 440);
static_assert(offsetof(FileInfoRecordW, timestamp) == 32 && offsetof(FileInfoRecordW, path) == 40 &&
              offsetof(FileInfoRecordW, fileName) == 440 && offsetof(FileInfoRecordW, crc) == 840);
#else
static_assert(offsetof(FileInfoRecord, position) == 8 &&
              offsetof(FileInfoRecord, packedSize) == 12 &&
              offsetof(FileInfoRecord, unpackedSize) == 16 &&
              offsetof(FileInfoRecord, timestamp) == 20 && offsetof(FileInfoRecord, path) == 24 &&
              offsetof(FileInfoRecord, fileName) == 224 && offsetof(FileInfoRecord, crc) == 424);
static_assert(offsetof(FileInfoRecordW, timestamp) == 20 && offsetof(FileInfoRecordW, path) == 24 &&
              offsetof(FileInfoRecordW, fileName) == 424 && offsetof(FileInfoRecordW, crc) == 824);
#endif

}  // namespace vesmar
