// The conversion of one entry: prepare the texts the rules read, divert the
// two mosaics, find the rule, settle it for the request (laid out or at its
// own size, settle_rule.cpp), render, then fill and mirror. Drawing itself is
// in render_paths.
#include "composite/compose_entry.h"

#include <string>

#include "composite/mosaic_tiles.h"
#include "composite/render_paths.h"
#include "composite/text_buffers.h"
#include "pak/position_bits.h"
#include "platform/failure_reason.h"

namespace vesmar {

bool ComposeEntry(const char* archivePath, FileHandle file, const PakIndex& index,
                  const std::uint8_t* entryBytes, std::uint32_t entrySize, const char* entryName,
                  std::uint32_t position, Dib& out) {
  out.block.Reset();
  char nameBuffer[kNameBufferSize];
  if (!FillNameBuffer(entryName, nameBuffer)) return FailWith(FailureReason::NameTooLong);
  const std::string pathText = RulePathText(archivePath);

  // A mosaic that cannot be built is not final: the entry is converted instead.
  const std::int32_t virtualNumber = VirtualNumberOf(position);
  if (IsMosaicNumber(virtualNumber)) {
    FailureTrial mosaic;
    if (ComposeMosaic(file, index, virtualNumber, out)) return true;
  }

  const RuleInputs inputs{file,       &index,  entryBytes, entrySize, pathText.c_str(),
                          nameBuffer, position};
  CompositionRule rule;
  {
    FailureTrial lookup;  // no rule is no failure: the defaults apply
    FindCompositionRule(inputs, rule);
  }
  return ComposeWithRule(file, index, entryBytes, entrySize, position, rule, out);
}

bool ComposeWithRule(FileHandle file, const PakIndex& index, const std::uint8_t* entryBytes,
                     std::uint32_t entrySize, std::uint32_t position, CompositionRule rule,
                     Dib& out) {
  out.block.Reset();
  const bool mirrorX = rule.canvasWidth < 0;
  const bool mirrorY = rule.canvasHeight < 0;
  SettleRuleForRequest(position, rule);
  // The decoder divides by the denominators; a rule must never make it by zero.
  if (rule.scaleXDen == 0 || rule.scaleYDen == 0) return FailWith(FailureReason::ZeroScale);

  if (!RenderComposite(file, index, entryBytes, entrySize, rule, out)) return false;
  for (const FillRect& fill : rule.fillRects) {
    if (fill.width > 0 && fill.height > 0) FillDibRect(out, fill);
  }
  if (mirrorX) MirrorDibHorizontal(out);
  if (mirrorY) FlipDibVertical(out);
  return true;
}

}  // namespace vesmar
