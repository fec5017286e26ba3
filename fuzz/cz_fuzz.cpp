// Fuzz target for bare CZ bytes: the picture exports from memory, and the
// pipeline's decode and overlay operations at a few canvases, offsets, scales
// and depths, including overlays onto bitmaps of both depths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bitmap/dib.h"
#include "fuzz_support.h"
#include "placement/cz_to_dib.h"
#include "plugin/exports.h"

namespace {

constexpr std::size_t kHeadSize = 2048;

struct Placement {
  vesmar::CzCanvas canvas;
  vesmar::CzPlacement placement;
};

// The pipeline's typical placements: own size, the 3/4 canvas, an odd scale
// with negative offsets, a stretch, and a shrink with a depth override.
constexpr Placement kPlacements[] = {
    {{0, 0, 0}, {0, 0, {1, 1}, {1, 1}}},
    {{240, 180, 0}, {0, 0, {3, 4}, {3, 4}}},
    {{96, 72, 24}, {-30, 122, {300, 185}, {300, 185}}},
    {{64, 40, 32}, {7, -5, {6, 5}, {1, 1}}},
    {{0, 0, 24}, {3, 3, {3, 8}, {3, 8}}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::ClaimsLargePicture(data, size)) return 0;
  fuzz::BlockBalance balance;

  std::vector<std::uint8_t> head(kHeadSize, 0);
  std::memcpy(head.data(), data, std::min(size, kHeadSize));
  IsSupportedPicture("fuzz.cz", reinterpret_cast<std::intptr_t>(head.data()));

  void* info = nullptr;
  void* pixels = nullptr;
  GetPicture(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(size), 1, &info,
             &pixels, nullptr, 0);
  fuzz::CheckFullyWritten(info);
  fuzz::CheckFullyWritten(pixels);
  fuzz::ReleaseHostBlock(info);
  fuzz::ReleaseHostBlock(pixels);

  for (const Placement& p : kPlacements) {
    vesmar::Dib dib;
    if (vesmar::DecodeCzBase(data, size, p.canvas, p.placement, dib)) {
      fuzz::CheckFullyWritten(dib.block.Get());
      vesmar::OverlayCzImage(data, size, p.placement, dib);
      fuzz::CheckFullyWritten(dib.block.Get());
    }
  }
  for (std::uint16_t depth : {std::uint16_t{24}, std::uint16_t{32}}) {
    vesmar::Dib canvas;
    if (vesmar::CreateDib(depth, 160, 120, true, 0x40, canvas)) {
      vesmar::OverlayCzImage(data, size, {-8, 4, {1, 1}, {1, 1}}, canvas);
      vesmar::OverlayCzImage(data, size, {0, 0, {3, 8}, {3, 8}}, canvas);
    }
  }
  return 0;
}
