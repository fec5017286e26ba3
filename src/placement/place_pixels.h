// Placing decoded source pixels (top-down R, G, B (, A)) into a bitmap's pixel
// area (bottom-up B, G, R (, A), rows padded to 4 bytes): positioned, clipped,
// optionally scaled, converted between 24 and 32 bits, copied or alpha-blended.
#pragma once

#include <cstdint>

namespace vesmar {

struct PlaceRequest {
  const std::uint8_t* source = nullptr;
  std::uint8_t* destination = nullptr;
  std::int32_t srcWidth = 0, srcHeight = 0;
  std::int32_t dstWidth = 0, dstHeight = 0;
  std::uint16_t srcBpp = 0, dstBpp = 0;
  std::int32_t srcX = 0, srcY = 0, srcExtW = 0, srcExtH = 0;
  std::int32_t dstX = 0, dstY = 0, dstExtW = 0, dstExtH = 0;
  std::uint8_t blend = 0;  // non-zero: blend a 32-bit source by its alpha
};

// Picks the unscaled or scaled copy or blend path. Fails, writing nothing, on
// absent pixels, an unsupported depth, a scaled source rectangle outside the
// source, or a destination rectangle that misses the picture.
bool PlacePixels(const PlaceRequest& request);

// Clips the rectangle (x, y, w, h) to 0..limit, moving the other rectangle's
// corner by what was cut at the left or top. Fails when nothing remains.
bool ClipToLimits(std::int32_t limitWidth, std::int32_t limitHeight, std::int32_t& x,
                  std::int32_t& y, std::int32_t& w, std::int32_t& h, std::int32_t& otherX,
                  std::int32_t& otherY);

// The rectangle the unscaled paths walk: the source rectangle clipped to the
// source image, then the destination rectangle to the picture, each moving
// the other's corner by what it cut. Fails when nothing remains.
struct UnscaledRect {
  std::int32_t srcX = 0, srcY = 0, dstX = 0, dstY = 0, w = 0, h = 0;
};
bool ClipUnscaledRect(const PlaceRequest& request, UnscaledRect& rect);

// One row of an unscaled placement: `width` source pixels onto as many
// destination pixels.
using PlaceRowFunction = void (*)(const std::uint8_t* source, std::uint8_t* destination,
                                  std::int32_t width);
// The row the unscaled paths place with: the blend when `blend` is set and the
// source has 32 bits, else the copy; null for a depth they refuse.
PlaceRowFunction UnscaledRowFunction(std::uint16_t srcBpp, std::uint16_t dstBpp, bool blend);

// The four paths, also reachable on their own.
bool UnscaledCopy(const PlaceRequest& request);
bool UnscaledBlend(const PlaceRequest& request);
bool ScaledCopy(const PlaceRequest& request);
bool ScaledBlend(const PlaceRequest& request);

}  // namespace vesmar
