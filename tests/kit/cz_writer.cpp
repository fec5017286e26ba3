// The CZ writer and its LZW encoder. The encoder mirrors the decoder's quirks
// (entry 256 is 0x00 plus the first byte, at most 65,280 codes a block) so its
// streams decode to exactly the input; it makes no attempt at good compression.
#include "kit/cz_writer.h"

#include <unordered_map>
#include <utility>

namespace kit {
namespace {

// Low byte first, and bits above 16 are dropped: 0x1234 becomes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Encodes raw[start, limit) into one block.
void EncodeOneBlock(const std::vector<std::uint8_t>& raw, std::size_t start, std::size_t limit,
                    LzwBlock& block) {
  // Single bytes, codes 0 to 255, are never stored here. Entry 256 has code 0 as its prefix, so
  // its key is just the first byte. For raw 00 00 that key matches at once and the block is the
  // single code 256.
  std::unordered_map<std::uint32_t, std::uint32_t> child;  // (code << 8 | byte) -> code
  child.reserve(1 << 16);
  std::uint32_t next = 256;
  // The decoder's first code defines 0x00 followed by the first byte.
  child[raw[start]] = next++;
  std::size_t pos = start;
  std::uint32_t current = raw[pos++];
  while (pos < limit) {
    // Greedy matching: the current string grows while its extension is known. Raw 41 41 41 gives
    // the codes 0x41, 0x101, the second being the entry defined when the first was sent.
    auto found = child.find((current << 8) | raw[pos]);
    if (found != child.end()) {
      current = found->second;
      ++pos;
      continue;
    }
    block.codes.push_back(static_cast<std::uint16_t>(current));
    child[(current << 8) | raw[pos]] = next++;
    current = raw[pos++];
  }
  // The loop leaves the last matched string unsent, so even a block of one byte gets its code
  // here.
  block.codes.push_back(static_cast<std::uint16_t>(current));
  block.rawSize = static_cast<std::uint32_t>(limit - start);
}

}  // namespace

// Each block starts with a fresh dictionary and so decodes without the others. Empty input gives
// no blocks at all.
std::vector<LzwBlock> LzwEncode(const std::vector<std::uint8_t>& raw, std::size_t maxBlockRaw) {
  std::vector<LzwBlock> blocks;
  std::size_t start = 0;
  // Each code covers at least one byte and defines one entry, so a block of
  // 65,000 raw bytes can never fill the 65,280 entries a block may define.
  const std::size_t cap = maxBlockRaw == 0 || maxBlockRaw > 65000 ? 65000 : maxBlockRaw;
  while (start < raw.size()) {
    // Comparing what is left avoids running past the end: 150,000 bytes with no limit given split
    // into 65,000, 65,000 and 20,000.
    const std::size_t limit = raw.size() - start < cap ? raw.size() : start + cap;
    LzwBlock block;
    EncodeOneBlock(raw, start, limit, block);
    blocks.push_back(std::move(block));
    start = limit;
  }
  return blocks;
}

// The whole table comes before any codes, so a reader finds a block's codes by adding up the
// counts before it. One block of two codes takes 4 + 8 + 4 = 16 bytes.
std::vector<std::uint8_t> WriteCzBlocks(const std::vector<LzwBlock>& blocks) {
  std::vector<std::uint8_t> out;
  PutU32(out, static_cast<std::uint32_t>(blocks.size()));
  for (const LzwBlock& block : blocks) {
    PutU32(out, static_cast<std::uint32_t>(block.codes.size()));
    PutU32(out, block.rawSize);
  }
  for (const LzwBlock& block : blocks) {
    for (std::uint16_t code : block.codes) PutU16(out, code);
  }
  return out;
}

std::vector<std::uint8_t> WriteCzHeader(const CzImage& image) {
  std::vector<std::uint8_t> out = {'C', 'Z', static_cast<std::uint8_t>('0' + image.format), 0};
  // Written as given, while the thresholds below decide how many bytes follow: a value of 20 is
  // stored as 20 but yields a 28-byte header.
  PutU32(out, image.headerLength);
  PutU16(out, image.width);
  PutU16(out, image.height);
  PutU16(out, image.bpp);
  out.push_back(0);  // reserved
  if (image.headerLength >= 16) {
    out.push_back(0);  // extReserved
    PutU16(out, image.offsetX);
    PutU16(out, image.offsetY);
    PutU16(out, image.cropWidth);
    PutU16(out, image.cropHeight);
    PutU16(out, image.boundsWidth);
    PutU16(out, image.boundsHeight);
    if (image.headerLength >= 29) {
      PutU16(out, 0);
      PutU16(out, image.tailValue);
      PutU32(out, 0);
    }
  }
  if (image.bpp == 8 || image.bpp > 32) {
    // Entries past 256 are left out, so the palette keeps its fixed size.
    for (std::size_t i = 0; i < 256; ++i) {
      for (int c = 0; c < 4; ++c) out.push_back(i < image.palette.size() ? image.palette[i][c] : 0);
    }
  }
  return out;
}

std::vector<std::uint8_t> CzRawPayload(const CzImage& image) {
  const std::size_t width = image.width, height = image.height;
  // A third of the height, rounded up: 7 rows give bands of 3, so rows 0, 3 and 6 are stored
  // whole. A height of 0 gives 0, but then no row loop runs and nothing is divided by it.
  const std::size_t band = (height + 2) / 3;
  if (image.format == 3) {
    const std::size_t depth = image.bpp == 24 ? 3 : image.bpp == 32 ? 4 : 1;
    const std::size_t row = width * depth;
    std::vector<std::uint8_t> out(image.pixels);
    // Stops at the last complete row when the pixels are too few; the remainder stays as given.
    for (std::size_t y = 0; y < height && (y + 1) * row <= out.size(); ++y) {
      if (y % band == 0) continue;
      for (std::size_t i = 0; i < row; ++i) {
        // Subtracts the original row above, since the one in out is already a difference. The
        // result wraps at 256: 5 after 9 is stored as 252.
        out[y * row + i] =
            static_cast<std::uint8_t>(image.pixels[y * row + i] - image.pixels[(y - 1) * row + i]);
      }
    }
    return out;
  }
  if (image.format == 4) {
    const std::size_t count = width * height;
    std::vector<std::uint8_t> out(count * 4);
    // Missing pixels count as 0, so this format's payload has its full size even when too few were
    // supplied.
    auto px = [&](std::size_t y, std::size_t x, int c) -> std::uint8_t {
      const std::size_t at = (y * width + x) * 4 + static_cast<std::size_t>(c);
      return at < image.pixels.size() ? image.pixels[at] : 0;
    };
    for (std::size_t y = 0; y < height; ++y) {
      for (std::size_t x = 0; x < width; ++x) {
        const bool first = y % band == 0;
        for (int c = 0; c < 4; ++c) {
          const std::uint8_t value =
              static_cast<std::uint8_t>(px(y, x, c) - (first ? 0 : px(y - 1, x, c)));
          const std::size_t i = y * width + x;
          if (c < 3) {
            // Colours stay interleaved in front and alpha follows as one plane: a 2x1 image has
            // colours in bytes 0 to 5 and alpha in 6 and 7.
            out[i * 3 + static_cast<std::size_t>(c)] = value;
          } else {
            out[count * 3 + i] = value;
          }
        }
      }
    }
    return out;
  }
  return image.pixels;
}

std::vector<std::uint8_t> WriteCz(const CzImage& image) {
  std::vector<std::uint8_t> out = WriteCzHeader(image);
  // Raw pixels follow the header directly, with no block table.
  if (image.format == 0) return Concat(std::move(out), image.pixels);
  if (image.format == 2) return out;
  return Concat(std::move(out), WriteCzBlocks(LzwEncode(CzRawPayload(image), image.maxBlockRaw)));
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> head,
                                 const std::vector<std::uint8_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace kit
