// The third title's rule function: picks one branch (numbered archives by exact
// entry count and path, the others by name prefix, path and probe entry) and
// applies it. The branch's base and row data live in rules_profile2_*.cpp;
// this file holds the selection and the placements of the numbered archives.
#include <cstddef>
#include <cstdint>

#include "composite/composition_rule.h"
#include "composite/name_pattern.h"
#include "composite/rules/rule_common.h"
#include "composite/rules/rules_profile2_tables.h"
#include "composite/title_profile.h"
#include "pak/entry_number.h"

namespace vesmar {
namespace {

constexpr std::int32_t kVirtualBackground = 14;  // mirrored background
constexpr std::int32_t kVirtualCharacter = 15;   // character over base 378

void SetBase(CompositionRule& rule, std::int32_t base) {
  if (base != kNoBase) rule.baseName = FiveDigitName(base);
}

void ApplyCharacterBranch(const CzHeader& header, std::int32_t n, std::int32_t virtualNumber,
                          CompositionRule& rule) {
  if (header.boundsWidth != 1280 || header.boundsHeight != 820) return;
  rule.canvasWidth = 960;
  rule.canvasHeight = 720;
  rule.offsetX = -169;
  if (header.hasTail) {
    rule.offsetY = static_cast<std::int32_t>(header.tailValue) -
                   static_cast<std::int32_t>(header.boundsHeight);
  }
  if (HasWideCharacterCanvas(n)) rule.canvasWidth = 1080;
  if (virtualNumber == kVirtualCharacter && n >= kVirtual15First && n <= kVirtual15Last) {
    SetBase(rule, kVirtual15Base);
  } else {
    SetBase(rule, NumberedBase(kCharacterBaseTable, n));
  }
}

void ApplyBackgroundBranch(const CzHeader& header, std::int32_t n, std::int32_t virtualNumber,
                           CompositionRule& rule) {
  if (IsWide1280By720Or960(header)) {
    rule.canvasWidth = 960;
    rule.canvasHeight = 720;
    rule.scaleXNum = 3;
    rule.scaleXDen = 4;
    if (virtualNumber == kVirtualBackground) {
      rule.canvasWidth = -rule.canvasWidth;  // mirrored left-right when rendered
      return;
    }
  } else if (header.boundsWidth == 1280 && header.boundsHeight == 1440) {
    rule.canvasWidth = 960;
    rule.canvasHeight = 1440;
    rule.scaleXNum = 3;
    rule.scaleXDen = 4;
    rule.scaleYNum = 1;
    rule.scaleYDen = 1;
  }
  if (n == 134 || n == 135) {
    rule.scaleXNum = 1;
    rule.scaleXDen = 1;
    rule.offsetX = -160;
  } else if (n == 136 || n == 150 || n == 226) {
    rule.scaleYNum = 1;
    rule.scaleYDen = 1;
  }
}

void ApplyEventBranch(const CzHeader& header, std::int32_t n, std::int32_t /*virtualNumber*/,
                      CompositionRule& rule) {
  if (header.boundsWidth == 1280 && header.boundsHeight == 960) {
    rule.canvasWidth = 960;
    rule.canvasHeight = 720;
    rule.scaleXNum = 3;
    rule.scaleXDen = 4;
  } else if (header.boundsWidth == 1280 && header.boundsHeight == 1920) {
    rule.canvasWidth = 960;
    rule.canvasHeight = 1600;
    rule.scaleXNum = 3;
    rule.scaleXDen = 4;
  }
  if (n == 221) {
    rule.scaleXNum = 3;
    rule.scaleXDen = 4;
  }
  SetBase(rule, NumberedBase(kEventBaseTable, n));
}

// The numbered branches, tried first and in order: the entry count is
// compared before the path; the handler places by entry number `n`.
struct NumberedBranch {
  EntryCountColumn countColumn;
  std::int32_t kindRow;
  void (*apply)(const CzHeader& header, std::int32_t n, std::int32_t virtualNumber,
                CompositionRule& rule);
};
constexpr NumberedBranch kNumberedBranches[] = {
    {kCountCharcg, kKindRowCharcg, ApplyCharacterBranch},
    {kCountBgcg, kKindRowBgcg, ApplyBackgroundBranch},
    {kCountEventcg, kKindRowEventcg, ApplyEventBranch},
};

// Finds the one branch the request takes and applies it; whatever happens
// inside, no later branch is tried.
void ApplyProfile2Branch(const RuleInputs& inputs, const CzHeader& header, TitleProfile profile,
                         CompositionRule& rule) {
  const std::uint32_t entryCount = inputs.index->header.entryCount;
  for (const NumberedBranch& branch : kNumberedBranches) {
    const std::int32_t expected = kExpectedEntryCount[profile][branch.countColumn];
    if (expected == 0 || entryCount != static_cast<std::uint32_t>(expected)) continue;
    if (!ContainsText(inputs.pathBuffer, KindName(branch.kindRow, profile))) continue;
    branch.apply(header, ParseEntryNumber(inputs.nameBuffer), VirtualNumberOf(inputs.position),
                 rule);
    return;
  }
  const RuleBranch* branch = SelectRuleBranch({kNameBranches, kNameBranchCount}, inputs, profile);
  if (branch != nullptr && HasBranchProbe(inputs, branch->kindRow, profile)) {
    branch->apply(inputs, header, rule);
  }
}

}  // namespace

bool MatchRulesProfile2(const RuleInputs& inputs, TitleProfile profile, CompositionRule& rule) {
  CzHeader header;
  const bool usable = profile >= 0 && profile < kTitleProfileCount && inputs.index != nullptr &&
                      inputs.pathBuffer != nullptr && inputs.nameBuffer != nullptr;
  if (usable && ReadRuleHeader(inputs, header)) {
    ApplyProfile2Branch(inputs, header, profile, rule);
  }
  if (inputs.nameBuffer == nullptr) return false;
  return FinishRuleMatch(rule, inputs.nameBuffer);
}

}  // namespace vesmar
