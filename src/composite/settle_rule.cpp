// Settling a found rule for the request that asked: laid out as the title
// shows it, or at the picture's own size. Shared by the conversion and by the
// memory estimate of a conversion, so both see the same canvas and scale.
#include <limits>

#include "composite/compose_entry.h"

namespace vesmar {
namespace {

std::int32_t Magnitude(std::int32_t value) {
  if (value == std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::max();  // too large for any canvas anyway
  }
  return value < 0 ? -value : value;
}

}  // namespace

void SettleRuleForRequest(std::uint32_t position, CompositionRule& rule) {
  if ((position & kPlacedBit) != 0) {
    rule.canvasWidth = Magnitude(rule.canvasWidth);
    rule.canvasHeight = Magnitude(rule.canvasHeight);
    if (rule.scaleYNum == 0) rule.scaleYNum = rule.scaleXNum;
    if (rule.scaleYDen == 0) rule.scaleYDen = rule.scaleXDen;
    return;
  }
  rule.canvasWidth = 0;
  rule.canvasHeight = 0;
  rule.scaleXNum = rule.scaleXDen = rule.scaleYNum = rule.scaleYDen = 1;
  rule.offsetX = 0;
  rule.offsetY = 0;
}

}  // namespace vesmar
