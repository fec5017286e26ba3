// The small evaluators behind every title's rule tables: assigning a row's
// fields, finding the first row that fits, and taking a branch. They read
// only the tables and the request; no title's data lives here.
#include "composite/rules/rule_rows.h"

#include "composite/name_pattern.h"
#include "composite/rules/rule_common.h"
#include "composite/title_profile.h"

namespace vesmar {
namespace {

// Turns constant rule tables into changes on one CompositionRule. MatchRuleBranches reads the
// header, picks a branch by name and path, confirms it by its probe entry, runs its handler and
// finishes the match; the handler may call back into the row and group evaluators here. Tables are
// searched in order and the first fit ends the search, so moving a row can change the result.
void ApplyOffset(const OffsetChange& change, std::int32_t& field) {
  if (change.step == OffsetStep::Set) field = change.value;
  // The tables' additions are a few hundred at most on values that were set
  // from the same tables, so the sum stays far inside 32 bits.
  if (change.step == OffsetStep::Add) field += change.value;
}

}  // namespace

void ApplyRuleFields(const RuleFields& fields, CompositionRule& rule) {
  // One nonzero side assigns both, so 960 x 0 would set the height to 0.
  if (fields.canvas.width != 0 || fields.canvas.height != 0) {
    rule.canvasWidth = fields.canvas.width;
    rule.canvasHeight = fields.canvas.height;
  }
  if (fields.scaleX.den != 0) {
    rule.scaleXNum = fields.scaleX.num;
    rule.scaleXDen = fields.scaleX.den;
  }
  if (fields.scaleY.den != 0) {
    rule.scaleYNum = fields.scaleY.num;
    rule.scaleYDen = fields.scaleY.den;
  }
  // Additions work on what the rule holds now: a placement setting 15, then a row adding -5,
  // leaves 10.
  ApplyOffset(fields.offsetX, rule.offsetX);
  ApplyOffset(fields.offsetY, rule.offsetY);
  if (fields.fill1.set) rule.fillRects[0] = fields.fill1.rect;
  if (fields.fill2.set) rule.fillRects[1] = fields.fill2.rect;
}

bool NameRowFits(const NameRow& row, const char* nameBuffer, std::size_t offset,
                 std::int32_t virtualNumber) {
  if (row.virtualNumber != kAnyVirtualNumber && row.virtualNumber != virtualNumber) return false;
  for (const char* pattern : row.names.patterns) {
    if (pattern != nullptr && MatchNamePatternAt(nameBuffer, offset, pattern)) return true;
  }
  return false;
}

bool ApplyFirstNameRow(std::span<const NameRow> rows, const char* nameBuffer, std::size_t offset,
                       std::int32_t virtualNumber, CompositionRule& rule) {
  for (const NameRow& row : rows) {
    if (!NameRowFits(row, nameBuffer, offset, virtualNumber)) continue;
    // A row without a base still counts as the fit: its fields apply and later rows are not tried.
    if (row.baseName != nullptr) rule.baseName = row.baseName;
    ApplyRuleFields(row.fields, rule);
    return true;
  }
  return false;
}

bool ApplyGroupRows(std::span<const NameGroup> groups, const char* nameBuffer,
                    std::size_t restOffset, std::int32_t virtualNumber, CompositionRule& rule) {
  for (const NameGroup& group : groups) {
    if (!MatchNamePattern(nameBuffer, group.names)) continue;
    // The first fitting group is final, even when none of its rows fits. For "fgay05c" with offset
    // 4, the "fgay*" group tests its rows against "05c".
    return ApplyFirstNameRow(group.rows, nameBuffer, restOffset, virtualNumber, rule);
  }
  return false;
}

const char* FirstSuffixBase(std::span<const SuffixBase> suffixes, const char* nameBuffer,
                            std::size_t offset) {
  for (const SuffixBase& entry : suffixes) {
    // Unused slots of a fixed-size array hold null and end the list; an empty suffix is not null
    // and is still tested.
    if (entry.suffix == nullptr) break;
    if (MatchNamePatternAt(nameBuffer, offset, entry.suffix)) return entry.baseName;
  }
  return nullptr;
}

const RuleBranch* SelectRuleBranch(std::span<const RuleBranch> branches, const RuleInputs& inputs,
                                   TitleProfile profile) {
  // An out-of-range profile takes no branch and never reaches KindName.
  if (profile < 0 || profile >= kTitleProfileCount) return nullptr;
  for (const RuleBranch& branch : branches) {
    if (MatchNamePattern(inputs.nameBuffer, branch.names) &&
        ContainsText(inputs.pathBuffer, KindName(branch.kindRow, profile))) {
      return &branch;
    }
  }
  return nullptr;
}

bool HasBranchProbe(const RuleInputs& inputs, std::int32_t kindRow, TitleProfile profile) {
  // The index is dereferenced below, so a request without one confirms no branch.
  if (inputs.index == nullptr || profile < 0 || profile >= kTitleProfileCount) return false;
  return HasProbeEntry(inputs.file, *inputs.index, ProbeEntry(kindRow, profile));
}

const RuleBranch* TakeConfirmedBranch(std::span<const RuleBranch> branches,
                                      const RuleInputs& inputs, TitleProfile profile,
                                      CzHeader& header) {
  if (!ReadRuleHeader(inputs, header)) return nullptr;
  const RuleBranch* branch = SelectRuleBranch(branches, inputs, profile);
  // The null test has to come first, because the probe lookup reads the branch's kindRow.
  if (branch == nullptr || !HasBranchProbe(inputs, branch->kindRow, profile)) return nullptr;
  return branch;
}

bool MatchRuleBranches(std::span<const RuleBranch> branches, const RuleInputs& inputs,
                       TitleProfile profile, CompositionRule& rule) {
  CzHeader header;
  const RuleBranch* branch = TakeConfirmedBranch(branches, inputs, profile, header);
  if (branch != nullptr) branch->apply(inputs, header, rule);
  // Runs even when no branch was taken: a rule still at its defaults gives false, but values set
  // before the call can count as a match.
  return FinishRuleMatch(rule, inputs.nameBuffer);
}

}  // namespace vesmar
