// Drawing a request once its rule is settled. Which path runs depends only on
// the base name, the scale and the canvas; a missing or undecodable base
// fails the request rather than showing the image alone.
#include "composite/render_paths.h"

#include <cstring>
#include <vector>

#include "bitmap/scale_rows.h"
#include "pak/entry_lookup.h"
#include "placement/cz_to_dib.h"
#include "platform/checked_scale.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// Path a: the entry alone, decoded onto the canvas (or sized from itself).
bool RenderAlone(const std::uint8_t* entryBytes, std::uint32_t entrySize,
                 const CompositionRule& rule, Dib& out) {
  return DecodeCzBase(entryBytes, entrySize, CanvasOf(rule), PlacementOf(rule), out);
}

// Path b: base and entry drawn with the same placement into one bitmap.
bool RenderOverBase(const std::vector<std::uint8_t>& base, const std::uint8_t* entryBytes,
                    std::uint32_t entrySize, const CompositionRule& rule, Dib& out) {
  if (!DecodeCzBase(base.data(), base.size(), CanvasOf(rule), PlacementOf(rule), out)) {
    return false;
  }
  if (!OverlayCzImage(entryBytes, entrySize, PlacementOf(rule), out)) {
    out.block.Reset();
    return false;
  }
  return true;
}

// Path c: base and entry composed at full size, then resampled into a
// cleared canvas, so whatever the copy leaves uncovered is black, alpha 0.
bool RenderScaledOverBase(const std::vector<std::uint8_t>& base, const std::uint8_t* entryBytes,
                          std::uint32_t entrySize, const CompositionRule& rule, Dib& out) {
  Dib composite;
  // At full size: the image's own canvas and depth as the rule sets it, no
  // offset, scale 1/1.
  if (!DecodeCzBase(base.data(), base.size(), {0, 0, rule.depthOverride}, {}, composite)) {
    return false;
  }
  if (!OverlayCzImage(entryBytes, entrySize, {}, composite)) return false;
  if (!CreateDib(DibBitsPerPixel(composite), static_cast<std::uint32_t>(rule.canvasWidth),
                 static_cast<std::uint32_t>(rule.canvasHeight), false, 0x00, out)) {
    return false;
  }
  const std::int32_t width = DibWidth(composite);
  const std::int32_t height = DibHeight(composite);
  std::int32_t x = 0, y = 0, scaledWidth = 0, scaledHeight = 0;
  // The copy's own outcome does not decide the request: a rectangle clipped
  // away entirely leaves the cleared canvas.
  ScaleJob job;
  const bool drawn =
      ScaleWithin32(rule.offsetX, rule.scaleXNum, rule.scaleXDen, x) &&
      ScaleWithin32(rule.offsetY, rule.scaleYNum, rule.scaleYDen, y) &&
      ScaleWithin32(width, rule.scaleXNum, rule.scaleXDen, scaledWidth) &&
      ScaleWithin32(height, rule.scaleYNum, rule.scaleYDen, scaledHeight) &&
      PrepareScaleJob(composite, out, 0, 0, width, height, x, y, scaledWidth, scaledHeight, job);
  // The canvas is cleared first unless the copy writes every byte of it: a
  // 32-bit canvas (rows without padding) every pixel of which it covers.
  const bool coversAll = drawn && DibBitsPerPixel(out) == 32 && job.left == 0 &&
                         job.right == DibWidth(out) && job.firstRow == 0 &&
                         job.lastRow == DibHeight(out) - 1;
  if (!coversAll) {
    std::memset(DibPixels(out), 0,
                static_cast<std::size_t>(
                    DibStride(static_cast<std::uint32_t>(DibWidth(out)), DibBitsPerPixel(out)) *
                    static_cast<std::uint32_t>(DibHeight(out))));
  }
  if (drawn) {
    ScaleDibBilinear(composite, out, 0, 0, width, height, x, y, scaledWidth, scaledHeight);
  }
  return true;
}

// The entry's reason, said of the base picture by name where it is one of
// the entry reasons; a reason of the file or of memory stays as it is.
bool BaseUnreadable(const char* baseName) {
  switch (RecordedFailure()) {
    case FailureReason::NoSuchEntry:
      ReplaceFailure(FailureReason::BaseMissing, baseName);
      break;
    case FailureReason::EntryEmpty:
      ReplaceFailure(FailureReason::BaseEmpty, baseName);
      break;
    case FailureReason::EntryPastEnd:
      ReplaceFailure(FailureReason::BasePastEnd, baseName);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

bool RenderComposite(FileHandle file, const PakIndex& index, const std::uint8_t* entryBytes,
                     std::uint32_t entrySize, const CompositionRule& rule, Dib& out) {
  out.block.Reset();
  const RenderPath path = RenderPathOf(rule);
  if (path == RenderPath::Alone) return RenderAlone(entryBytes, entrySize, rule, out);
  std::vector<std::uint8_t> base;
  std::uint32_t baseIndex = 0;
  if (!ReadEntry(file, index, rule.baseName, base, baseIndex)) return BaseUnreadable(rule.baseName);
  if (path == RenderPath::OverBase) return RenderOverBase(base, entryBytes, entrySize, rule, out);
  return RenderScaledOverBase(base, entryBytes, entrySize, rule, out);
}

}  // namespace vesmar
