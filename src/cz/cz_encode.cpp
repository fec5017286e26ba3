// Driving one encode: settle the header, bring the pixels to the target
// depth, lay them out as the format stores them (plain, row differences or
// planes), compress, and put header, palette and payload together.
#include "cz/cz_encode.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "cz/cz_differences.h"
#include "cz/cz_encode_header.h"
#include "cz/cz_lzw_encode.h"

namespace vesmar {
namespace {

bool ValidDepth(std::uint16_t bitsPerPixel) {
  return bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// The bytes the blocks compress: the pixels as CZ1 holds them, or with the
// differences of CZ3 and CZ4 made; `raw` is left empty for CZ1, whose bytes
// are the pixels themselves.
void LayOut(const CzPicture& pixels, CzFormat format, std::vector<std::uint8_t>& raw) {
  if (format == Cz3) {
    raw.resize(pixels.pixels.size());
    MakeRowDifferences(pixels.pixels.data(), pixels.width, pixels.height, pixels.bitsPerPixel / 8u,
                       raw.data());
  } else if (format == Cz4) {
    raw.resize(pixels.pixels.size());
    MakePlaneDifferences(pixels.pixels.data(), pixels.width, pixels.height, raw.data());
  }
}

bool Assemble(const CzEncodeTarget& target, const CzPicture& pixels, std::vector<std::uint8_t>& out,
              CzEncodeFailure& why) {
  const std::size_t paletteSize = pixels.bitsPerPixel == 8 ? kCzPaletteSize : 0;
  CzEncodedBlocks encoded;
  if (target.format != Cz0) {
    std::vector<std::uint8_t> raw;
    LayOut(pixels, target.format, raw);
    const std::vector<std::uint8_t>& bytes = raw.empty() ? pixels.pixels : raw;
    if (!EncodeCzBlocks(bytes.data(), bytes.size(), target.likeBlocks, encoded)) {
      why = CzEncodeFailure::OutOfMemory;
      return false;
    }
  }
  const std::size_t payloadSize = target.format == Cz0
                                      ? pixels.pixels.size()
                                      : 4 + 8 * encoded.blocks.size() + encoded.codes.size();
  out.reserve(target.headerSize + paletteSize + payloadSize);
  out.insert(out.end(), target.header, target.header + target.headerSize);
  if (paletteSize != 0) {
    const auto* palette = &pixels.palette.rgba[0][0];
    out.insert(out.end(), palette, palette + kCzPaletteSize);
  }
  if (target.format == Cz0) {
    out.insert(out.end(), pixels.pixels.begin(), pixels.pixels.end());
  } else {
    AppendCzBlocks(encoded, out);
  }
  return true;
}

bool Encode(const CzPicture& picture, const CzEncodeOptions& options,
            std::vector<std::uint8_t>& out, CzEncodeFailure& why) {
  CzEncodeTarget target;
  if (!PlanCzEncodeHeader(picture, options, target, why)) return false;
  if (!ValidDepth(picture.bitsPerPixel)) {
    why = CzEncodeFailure::DepthNotEncodable;
    return false;
  }
  const std::uint64_t expected =
      std::uint64_t{picture.width} * picture.height * (picture.bitsPerPixel / 8u);
  if (picture.pixels.size() != expected) {
    why = CzEncodeFailure::PixelsDoNotMatchSize;
    return false;
  }
  if (picture.bitsPerPixel == target.bitsPerPixel) return Assemble(target, picture, out, why);
  CzPicture converted;
  const CzPalette* preferred = target.hasLikePalette ? &target.likePalette : nullptr;
  return ConvertCzPicture(picture, target.bitsPerPixel, preferred, converted, why) &&
         Assemble(target, converted, out, why);
}

}  // namespace

bool EncodeCz(const CzPicture& picture, const CzEncodeOptions& options,
              std::vector<std::uint8_t>& out, CzEncodeFailure& why) {
  out = {};
  why = CzEncodeFailure::None;
  try {
    if (Encode(picture, options, out, why)) return true;
  } catch (const std::bad_alloc&) {
    why = CzEncodeFailure::OutOfMemory;
  } catch (const std::length_error&) {
    why = CzEncodeFailure::OutOfMemory;
  }
  out = {};
  return false;
}

}  // namespace vesmar
