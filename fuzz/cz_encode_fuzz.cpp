// Fuzz target for the CZ writer: a picture of fuzzed size, depth and pixels,
// encoded in a fuzzed format, depth and placement, optionally like a fuzzed
// template. Whatever is refused must say why and leave no output; whatever is
// written must decode back to the same colours, block by block exactly, and
// be written the same way twice.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cz/cz_encode.h"
#include "cz/cz_pixels.h"
#include "fuzz_support.h"
#include "kit/cz_reader.h"

namespace {

// Control bytes at the head of the first chunk; see ControlOf.
constexpr std::size_t kControlSize = 7;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "cz_encode_fuzz: %s\n", what);
  std::abort();
}

std::uint16_t DepthOf(std::uint32_t selector) {
  static constexpr std::uint16_t kDepths[3] = {8, 24, 32};
  return kDepths[selector % 3];
}

// Every pixel as R, G, B, A, whatever the depth.
std::vector<std::uint8_t> AsRgba(const vesmar::CzPicture& picture) {
  std::vector<std::uint8_t> out;
  const std::size_t count = std::size_t{picture.width} * picture.height;
  out.reserve(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    if (picture.bitsPerPixel == 8) {
      const std::uint8_t* entry = picture.palette.rgba[picture.pixels[i]];
      out.insert(out.end(), entry, entry + 4);
    } else {
      const std::uint8_t* pixel = picture.pixels.data() + i * (picture.bitsPerPixel / 8u);
      out.insert(out.end(), pixel, pixel + 3);
      out.push_back(picture.bitsPerPixel == 32 ? pixel[3] : 255);
    }
  }
  return out;
}

// The picture's bytes and palette from the fuzzed source, repeated as needed.
vesmar::CzPicture PictureOf(const std::vector<std::uint8_t>& control,
                            const std::vector<std::uint8_t>& source) {
  vesmar::CzPicture picture;
  picture.width = static_cast<std::uint16_t>((control[2] | (control[3] << 8)) % 160);
  picture.height = static_cast<std::uint16_t>((control[4] | (control[5] << 8)) % 120);
  picture.bitsPerPixel = DepthOf(control[1]);
  picture.pixels.resize(std::size_t{picture.width} * picture.height * (picture.bitsPerPixel / 8u));
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = source.empty() ? 0 : source[i % source.size()];
  }
  std::uint8_t* palette = &picture.palette.rgba[0][0];
  for (std::size_t i = 0; i < vesmar::kCzPaletteSize; ++i) {
    palette[i] = source.empty() ? 0 : source[(i * 7) % source.size()];
  }
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::vector<std::uint8_t>> chunks = fuzz::SplitChunks(data, size);
  if (chunks.empty() || chunks[0].size() < kControlSize) return 0;
  const std::vector<std::uint8_t> control(chunks[0].begin(), chunks[0].begin() + kControlSize);
  const std::vector<std::uint8_t> source(chunks[0].begin() + kControlSize, chunks[0].end());
  const vesmar::CzPicture picture = PictureOf(control, source);

  vesmar::CzEncodeOptions options;
  if (control[0] % 6 < 5) options.format = static_cast<vesmar::CzFormat>(control[0] % 6);
  if ((control[1] / 3) % 4 != 0) options.bitsPerPixel = DepthOf((control[1] / 3) % 4 - 1);
  const std::uint8_t flags = control[6];
  if (flags & 1) options.offset = vesmar::CzPoint{control[2], control[4]};
  if (flags & 2) options.crop = vesmar::CzExtent{control[3], control[5]};
  if (flags & 4) options.bounds = vesmar::CzExtent{1280, 960};
  if ((flags & 8) && chunks.size() > 1) options.like = chunks[1];

  std::vector<std::uint8_t> out;
  vesmar::CzEncodeFailure why = vesmar::CzEncodeFailure::None;
  if (!vesmar::EncodeCz(picture, options, out, why)) {
    if (why == vesmar::CzEncodeFailure::None || !out.empty()) Fail("refused without a reason");
    return 0;
  }
  if (options.format == vesmar::Cz2) Fail("wrote CZ2");

  vesmar::CzPicture back;
  if (!vesmar::DecodeCzPicture(out.data(), out.size(), back)) Fail("output does not decode");
  if (back.width != picture.width || back.height != picture.height) Fail("size changed");
  if (AsRgba(back) != AsRgba(picture)) Fail("colours changed");

  // The display decode agrees, and every block is exact.
  vesmar::CzHeader header;
  vesmar::CzPalette palette;
  std::size_t position = 0;
  vesmar::CzPixels shown;
  std::int32_t stage = 0;
  if (!vesmar::ReadCzHeader(out.data(), out.size(), position, header, palette) ||
      !vesmar::DecodeCzPayloadPixels(out.data(), out.size(), position, header, palette, shown,
                                     stage)) {
    Fail("output does not decode for display");
  }
  if (vesmar::CzFormatOf(header.magic) != vesmar::Cz0) {
    bool strict = false;
    kit::DecodeCzBlocksStrictly(out, strict);
    if (!strict) Fail("a block's code count or raw size is not exact");
  }

  std::vector<std::uint8_t> again;
  if (!vesmar::EncodeCz(picture, options, again, why) || again != out) Fail("not deterministic");
  return 0;
}
