// Building CZ images in tests: headers of 15, 28 or 36 bytes, palettes, raw
// CZ0 payloads and CZ1/CZ3/CZ4 payloads through a real block-LZW encoder.
// The pieces are exposed too, so a test can hand-build odd block streams.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

struct CzImage {
  int format = 3;  // the digit after "CZ": 0 to 4 (2 is written header-only)
  std::uint16_t width = 1;
  std::uint16_t height = 1;
  std::uint16_t bpp = 32;           // the header's depth, written as given
  std::uint32_t headerLength = 15;  // <16: 15-byte header, <29: 28 bytes, else 36
  std::uint16_t offsetX = 0, offsetY = 0;
  std::uint16_t cropWidth = 0, cropHeight = 0;
  std::uint16_t boundsWidth = 0, boundsHeight = 0;
  std::uint16_t tailValue = 0;
  // Top-down rows with no filler: R, G, B (, A) per pixel, or one palette index
  // per pixel when bpp is 8 (or above 32). CZ4 always takes R, G, B, A.
  std::vector<std::uint8_t> pixels;
  // R, G, B, A entries; padded with zeros to 256 when a palette is written.
  std::vector<std::array<std::uint8_t, 4>> palette;
  // Largest raw size of one LZW block; 0 = as large as the dictionary allows.
  std::size_t maxBlockRaw = 0;
};

// One compressed block as it goes into the file.
struct LzwBlock {
  std::vector<std::uint16_t> codes;
  std::uint32_t rawSize = 0;  // written as given, even when it does not match the codes
};

// The whole image file.
//   kit::CzImage image;
//   image.format = 4; image.width = 2; image.height = 1;
//   image.pixels = {255, 0, 0, 255, 0, 0, 255, 128};  // R, G, B, A top-down
//   std::vector<std::uint8_t> file = kit::WriteCz(image);
// Odd streams: build the blocks by hand and put them after the header, e.g.
//   kit::Concat(kit::WriteCzHeader(image),
//               kit::WriteCzBlocks({{{0x41, 0x105}, 8},   // code above next
//                                   {{}, 0},              // empty block
//                                   {{0x41, 0x42}, 1}}));  // overruns rawSize
// and cut bytes off the end for truncated code runs.
std::vector<std::uint8_t> WriteCz(const CzImage& image);

// Header (15, 28 or 36 bytes) followed by the 1,024-byte palette when the
// depth calls for one.
std::vector<std::uint8_t> WriteCzHeader(const CzImage& image);

// The bytes the LZW blocks decompress to: pixels as they are (CZ0, CZ1), rows
// turned into differences within bands (CZ3), colour and alpha planes turned
// into differences (CZ4).
std::vector<std::uint8_t> CzRawPayload(const CzImage& image);

// Encodes `raw` with the decoder's dictionary rules (the previous string starts
// as one 0x00 byte), starting a new block at every `maxBlockRaw` bytes and
// wherever the dictionary would fill up.
std::vector<LzwBlock> LzwEncode(const std::vector<std::uint8_t>& raw, std::size_t maxBlockRaw = 0);

// The block table (count, then code count and raw size per block) followed by
// every block's codes.
std::vector<std::uint8_t> WriteCzBlocks(const std::vector<LzwBlock>& blocks);

// Concatenation helper for hand-built files.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> head,
                                 const std::vector<std::uint8_t>& tail);

}  // namespace kit
