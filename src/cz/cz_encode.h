// Writing a CZ picture: CZ0, CZ1 and CZ3 at 8, 24 or 32 bits, CZ4 at 32, as
// bytes the decoder gives back exactly, the same for the same input on every
// build. A template ("like") supplies the header it keeps; options override.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cz/cz_encode_failure.h"
#include "cz/cz_header.h"
#include "cz/cz_picture.h"

namespace vesmar {

struct CzPoint {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
};

struct CzExtent {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

// Each field left empty comes from the template, or without one: format CZ3,
// the picture's own depth, offset, crop and bounds 0.
struct CzEncodeOptions {
  std::optional<CzFormat> format;
  std::optional<std::uint16_t> bitsPerPixel;  // 8, 24 or 32; the picture is converted
  // A whole CZ file to encode like: its format, depth, headerLength, offset,
  // crop, bounds and every header byte the decoder does not interpret are
  // kept, and its block layout where the new data fits it. Empty: none, and
  // the header is 36 bytes with headerLength 36.
  std::span<const std::uint8_t> like;
  std::optional<CzPoint> offset;
  std::optional<CzExtent> crop;
  std::optional<CzExtent> bounds;
};

// Encodes `picture` into `out` (replaced). On failure `out` is empty and `why`
// says why; on success `why` is None.
//   CzEncodeOptions options;
//   options.like = std::span(original.data(), original.size());
//   if (!EncodeCz(picture, options, bytes, why)) Report(CzEncodeFailureText(why));
bool EncodeCz(const CzPicture& picture, const CzEncodeOptions& options,
              std::vector<std::uint8_t>& out, CzEncodeFailure& why);

}  // namespace vesmar
