// The resampled path through the whole full-size composite: the base decoded
// at its own size, the differential drawn over it, then the composite
// resampled onto the canvas. The route for pictures the row decode cannot
// take, and the reference the in-step route is held to.
#include "composite/scaled_over_base.h"
#include "placement/cz_to_dib.h"

namespace vesmar {

bool RenderScaledWhole(const std::uint8_t* baseBytes, std::size_t baseSize,
                       const std::uint8_t* entryBytes, std::size_t entrySize,
                       const CompositionRule& rule, Dib& out) {
  out.block.Reset();
  Dib composite;
  // At full size: the image's own canvas and depth as the rule sets it, no
  // offset, scale 1/1.
  if (!DecodeCzBase(baseBytes, baseSize, {0, 0, rule.depthOverride}, {}, composite)) {
    return false;
  }
  if (!OverlayCzImage(entryBytes, entrySize, {}, composite)) return false;
  const std::int32_t width = DibWidth(composite);
  const std::int32_t height = DibHeight(composite);
  ScaleJob job;
  bool drawn = false;
  if (!MakeResampleCanvas(rule, width, height, DibBitsPerPixel(composite), out, job, drawn)) {
    return false;
  }
  if (drawn) {
    SetScaleJobSource(composite, job);
    ScaleJobRows(job, ScaleRowFunctionFor(DibBitsPerPixel(composite), DibBitsPerPixel(out)));
  }
  return true;
}

}  // namespace vesmar
