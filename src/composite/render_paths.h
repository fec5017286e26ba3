// The three ways a composed picture is drawn once its rule is known: the entry
// alone, over its base in one placement, or over its base at full size and
// then resampled onto the canvas. Fills and mirroring come afterwards.
#pragma once

#include <cstdint>

#include "bitmap/dib.h"
#include "composite/composition_rule.h"
#include "pak/pak_index.h"
#include "placement/cz_decode.h"
#include "platform/file.h"

namespace vesmar {

// The three ways, chosen by the base name, the scale and the canvas alone.
enum class RenderPath {
  Alone,           // no base: the entry decoded onto the canvas (or at its own size)
  OverBase,        // base and entry drawn with the same placement into one bitmap
  ScaledOverBase,  // both at full size, then resampled onto a cleared canvas
};

// Exactly 1/1 both ways is a plain placement: 2/2 is a scale and resamples.
inline RenderPath RenderPathOf(const CompositionRule& rule) {
  if (rule.baseName == nullptr) return RenderPath::Alone;
  const bool plain =
      (rule.scaleXNum == 1 && rule.scaleXDen == 1 && rule.scaleYNum == 1 && rule.scaleYDen == 1) ||
      rule.canvasWidth < 1 || rule.canvasHeight < 1;
  return plain ? RenderPath::OverBase : RenderPath::ScaledOverBase;
}

// The rule's placement and canvas as the decoder takes them.
inline CzPlacement PlacementOf(const CompositionRule& rule) {
  return {rule.offsetX,
          rule.offsetY,
          {rule.scaleXNum, rule.scaleXDen},
          {rule.scaleYNum, rule.scaleYDen}};
}
inline CzCanvas CanvasOf(const CompositionRule& rule) {
  return {rule.canvasWidth, rule.canvasHeight, rule.depthOverride};
}

// `rule` is already settled for the request (canvas sizes not negative,
// vertical scales filled in, denominators nonzero). On failure `out` is empty.
bool RenderComposite(FileHandle file, const PakIndex& index, const std::uint8_t* entryBytes,
                     std::uint32_t entrySize, const CompositionRule& rule, Dib& out);

}  // namespace vesmar
