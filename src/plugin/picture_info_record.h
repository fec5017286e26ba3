// The record a picture plug-in's GetPictureInfo fills, as hosts declare it:
// 26 bytes packed in 32-bit hosts and libvesmar.so; 32 in 64-bit Windows
// hosts, whose text-info handle is pointer-sized and sits at byte 24.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesmar {

#pragma pack(push, 1)
struct PictureInfoRecord {
  std::int32_t left;   // always 0
  std::int32_t top;    // always 0
  std::int32_t width;  // of the bitmap GetPicture returns
  std::int32_t height;
  std::uint16_t xDensity;   // always 0
  std::uint16_t yDensity;   // always 0
  std::int16_t colorDepth;  // 24 or 32, as GetPicture returns it
#if defined(_WIN64)
  std::uint8_t padding[2];  // always 0
  std::uint64_t textInfo;   // always null: no text information
#else
  std::uint32_t textInfo;  // always null
#endif
};
#pragma pack(pop)

#if defined(_WIN64)
static_assert(sizeof(PictureInfoRecord) == 32 && offsetof(PictureInfoRecord, textInfo) == 24);
#else
static_assert(sizeof(PictureInfoRecord) == 26 && offsetof(PictureInfoRecord, textInfo) == 22);
#endif
static_assert(offsetof(PictureInfoRecord, xDensity) == 16 &&
              offsetof(PictureInfoRecord, colorDepth) == 20);

}  // namespace vesmar
