// The host's own description of the records the plug-ins return, as byte
// offsets (not the plug-in's structs, so a layout mistake on either side shows
// up): the ANSI and W file records of 32-bit hosts and libvesmar.so, of 64-bit
// Windows hosts, and the picture-information record. Decoding reads bytes only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

struct RecordLayout {
  std::size_t size;        // the whole record
  std::size_t fieldWidth;  // position, packedSize, unpackedSize: 4 or 8 bytes
  std::size_t timestampAt;
  std::size_t timestampWidth;
  std::size_t pathAt;
  std::size_t fileNameAt;
  std::size_t charSize;  // 1 for ANSI, 2 for UTF-16 texts
  std::size_t crcAt;
  std::size_t paddingAt;  // == size when there is none
};

inline constexpr std::size_t kTextChars = 200;

#if defined(_WIN64)
inline constexpr RecordLayout kAnsiRecord{448, 8, 32, 8, 40, 240, 1, 440, 444};
inline constexpr RecordLayout kWideRecord{848, 8, 32, 8, 40, 440, 2, 840, 844};
// left, top, width, height (4 each), densities (2 each), depth (2), 2 bytes
// of padding, the text-info handle (8) at 24.
inline constexpr std::size_t kPictureInfoSize = 32;
inline constexpr std::size_t kPictureInfoHandleAt = 24;
inline constexpr std::size_t kPictureInfoHandleWidth = 8;
#else
inline constexpr RecordLayout kAnsiRecord{428, 4, 20, 4, 24, 224, 1, 424, 428};
inline constexpr RecordLayout kWideRecord{828, 4, 20, 4, 24, 424, 2, 824, 828};
inline constexpr std::size_t kPictureInfoSize = 26;
inline constexpr std::size_t kPictureInfoHandleAt = 22;
inline constexpr std::size_t kPictureInfoHandleWidth = 4;
#endif

inline std::uint64_t LoadLe(const std::uint8_t* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

}  // namespace host
