// Shrinking an RGBA picture to fit a thumbnail's square: each output pixel
// the average of the source pixels it covers, colours weighted by their
// alpha so transparent pixels leave no dark fringe. Never enlarges.
#pragma once

#include <cstdint>

#include "api/picture_access.h"

namespace vesmar_thumbnail {

// `out` is `picture` scaled so its longer side is at most `size` (at least 1
// pixel each way), or a copy when it already fits.
void ShrinkToFit(const vesmar::api::RgbaPicture& picture, std::uint32_t size,
                 vesmar::api::RgbaPicture& out);

}  // namespace vesmar_thumbnail
