// Drawing a request once its rule is settled. Which path runs depends only on
// the base name, the scale and the canvas; a missing or undecodable base
// fails the request rather than showing the image alone.
#include "composite/render_paths.h"

#include <vector>

#include "composite/scaled_over_base.h"
#include "pak/entry_lookup.h"
#include "placement/cz_to_dib.h"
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
// cleared canvas: in step where the row decode takes both pictures.
bool RenderScaledOverBase(const std::vector<std::uint8_t>& base, const std::uint8_t* entryBytes,
                          std::uint32_t entrySize, const CompositionRule& rule, Dib& out) {
  const InStepRender inStep =
      RenderScaledInStep(base.data(), base.size(), entryBytes, entrySize, rule, out);
  if (inStep != InStepRender::NotInStep) return inStep == InStepRender::Rendered;
  return RenderScaledWhole(base.data(), base.size(), entryBytes, entrySize, rule, out);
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
