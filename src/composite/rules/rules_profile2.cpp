// The third title's rule function: picks one branch (numbered archives by exact
// entry count and path, the others by name prefix, path and probe entry) and
// applies it. The branch's base and row data live in rules_profile2_*.cpp;
// this file holds the selection and the placements of the numbered archives.
#include <cstddef>
#include <cstdint>

#include "composite/composition_rule.h"
#include "composite/name_pattern.h"
#include "composite/rules/rules_profile2_tables.h"
#include "composite/title_profile.h"
#include "pak/entry_lookup.h"

namespace vesmar {
namespace {

// Columns of kExpectedEntryCount.
constexpr std::int32_t kCountCharcg = 0;
constexpr std::int32_t kCountBgcg = 1;
constexpr std::int32_t kCountEventcg = 2;

enum class NumberedKind { Character, Background, Event };

// Branches 1 to 3, in order: the entry count is compared before the path.
struct NumberedBranch {
  NumberedKind kind;
  std::int32_t countColumn;
  std::int32_t kindRow;
};
constexpr NumberedBranch kNumberedBranches[] = {
    {NumberedKind::Character, kCountCharcg, kKindRowCharcg},
    {NumberedKind::Background, kCountBgcg, kKindRowBgcg},
    {NumberedKind::Event, kCountEventcg, kKindRowEventcg},
};

// Branches 4 to 14, in order: name prefix, path substring, then the probe.
struct NameBranch {
  std::int32_t branch;
  const char* prefix;
  std::int32_t kindRow;
};
constexpr NameBranch kNameBranches[] = {
    {4, "fgsy*", kKindRowOthcg},  {5, "ed05*", kKindRowOthcg},  {6, "ef_m*", kKindRowOthcg},
    {7, "gs_a*", kKindRowOthcg},  {8, "mg_t*", kKindRowOthcg},  {9, "nyef*", kKindRowOthcg},
    {10, "titl*", kKindRowSyscg}, {11, "tt_t*", kKindRowSyscg}, {12, "bt_w*", kKindRowBattle},
    {13, "gm_c*", kKindRowGm},    {14, "pt_y*", kKindRowPt},
};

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
  if (header.boundsWidth == 1280 && (header.boundsHeight == 720 || header.boundsHeight == 960)) {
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

void ApplyEventBranch(const CzHeader& header, std::int32_t n, CompositionRule& rule) {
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

bool CharIsOneOf(char c, const char* chars) {
  for (const char* p = chars; *p != '\0'; ++p) {
    if (c == *p) return true;
  }
  return false;
}

bool ConditionHolds(const NamedCondition& condition, const char* nameBuffer, const CzHeader& header,
                    std::int32_t virtualNumber) {
  switch (condition.kind) {
    case RowCondition::Always:
      return true;
    case RowCondition::CharAtIn:
      return condition.offset >= 0 && condition.offset < static_cast<int>(kNameBufferSize) &&
             CharIsOneOf(nameBuffer[condition.offset], condition.chars);
    case RowCondition::Bounds:
      return header.boundsWidth == condition.width && header.boundsHeight == condition.height;
    case RowCondition::Virtual:
      return virtualNumber == condition.number;
  }
  return false;
}

// The first row of `branch` that fits; a name that fits none gets nothing.
void ApplyNameBranch(std::int32_t branch, const char* nameBuffer, const CzHeader& header,
                     std::int32_t virtualNumber, CompositionRule& rule) {
  for (std::size_t i = 0; i < kNamedRowCount; ++i) {
    const NamedRow& row = kNamedRows[i];
    if (row.branch != branch || !MatchNamePattern(nameBuffer, row.pattern)) continue;
    if (!ConditionHolds(row.condition, nameBuffer, header, virtualNumber)) continue;
    ApplyRuleFields(row.fields, rule);
    if (row.depthOverride != 0) rule.depthOverride = row.depthOverride;
    return;
  }
}

// Finds the one branch the request takes and applies it; whatever happens
// inside, no later branch is tried.
void ApplyProfile2Branch(const RuleInputs& inputs, const CzHeader& header, TitleProfile profile,
                         CompositionRule& rule) {
  const std::int32_t virtualNumber = VirtualNumberOf(inputs.position);
  const std::uint32_t entryCount = inputs.index->header.entryCount;
  for (const NumberedBranch& branch : kNumberedBranches) {
    const std::int32_t expected = kExpectedEntryCount[profile][branch.countColumn];
    if (expected == 0 || entryCount != static_cast<std::uint32_t>(expected)) continue;
    if (!ContainsText(inputs.pathBuffer, KindName(branch.kindRow, profile))) continue;
    const std::int32_t n = ParseEntryNumber(inputs.nameBuffer);
    switch (branch.kind) {
      case NumberedKind::Character:
        ApplyCharacterBranch(header, n, virtualNumber, rule);
        break;
      case NumberedKind::Background:
        ApplyBackgroundBranch(header, n, virtualNumber, rule);
        break;
      case NumberedKind::Event:
        ApplyEventBranch(header, n, rule);
        break;
    }
    return;
  }
  for (const NameBranch& branch : kNameBranches) {
    if (!MatchNamePattern(inputs.nameBuffer, branch.prefix)) continue;
    if (!ContainsText(inputs.pathBuffer, KindName(branch.kindRow, profile))) continue;
    if (HasProbeEntry(inputs.file, *inputs.index, ProbeEntry(branch.kindRow, profile))) {
      ApplyNameBranch(branch.branch, inputs.nameBuffer, header, virtualNumber, rule);
    }
    return;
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
