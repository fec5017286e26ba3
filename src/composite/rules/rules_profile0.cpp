// The first title's composition rules: ten branches chosen by the name's first
// two letters and the archive kind, each with its rows as constant data. The
// rules set base, canvas, horizontal scale and offsets only; the vertical
// scale, fills and depth are never touched here.
#include <cstddef>
#include <cstdint>
#include <span>

#include "composite/composition_rule.h"
#include "composite/name_pattern.h"
#include "composite/rules/rule_rows.h"
#include "composite/title_profile.h"

namespace vesmar {
namespace {

// ---- Character pictures ----------------------------------------------------
// The key covers offsets 0 to 5 (0 to 6 for cgkay); the suffix is the whole
// rest of the name after it. A group's placement holds for every name of the
// group, listed suffix or not.
struct CharacterGroup {
  const char* key;
  RuleFields placement;
  SuffixBase suffixes[7];  // "" is the name ending after the key
};

constexpr CharacterGroup kCharacterGroups[] = {
    {"cgak1?", Fields().OffsetY(15), {{"", "cgak10"}, {"a", "cgak10a"}}},
    {"cgay1[12]",
     {},
     {{"", "cgay10"},
      {"a", "cgay10a"},
      {"an", "cgay10an"},
      {"b", "cgay10b"},
      {"bn", "cgay10bn"},
      {"n", "cgay10n"}}},
    {"cgay1[457]",
     {},
     {{"", "cgay13"},
      {"a", "cgay13a"},
      {"an", "cgay13an"},
      {"b", "cgay13b"},
      {"bn", "cgay13bn"},
      {"n", "cgay13n"}}},
    {"cgay2?",
     {},
     {{"", "cgay20"},
      {"a", "cgay20a"},
      {"an", "cgay22an"},
      {"b", "cgay20b"},
      {"bn", "cgay20bn"},
      {"n", "cgay20n"}}},
    {"cgay3?",
     {},
     {{"", "cgay30"}, {"a", "cgay30a"}, {"b", "cgay31b"}, {"bn", "cgay31bn"}, {"n", "cgay30n"}}},
    {"cgkay1?", {}, {{"", "cgkay10"}, {"n", "cgkay10n"}}},
    {"cgkay2?", {}, {{"", "cgkay20"}, {"n", "cgkay20n"}}},
    {"cgkr1?", {}, {{"", "cgkr10"}, {"n", "cgkr10n"}}},
    {"cgkr2?", {}, {{"", "cgkr20"}, {"n", "cgkr20n"}}},
    {"cgmi1*", Fields().OffsetY(10), {}},  // no base, whatever follows offset 4
    {"cgmi2?", Fields().OffsetY(10), {{"", "cgmi20"}, {"b", "cgmi20b"}, {"n", "cgmi20n"}}},
    {"cgmk1?",
     Fields().Canvas(960, 720).OffsetY(-65),
     {{"", "cgmk10"},
      {"b", "cgmk10b"},
      {"bc", "cgmk10bc"},
      {"bn", "cgmk12bn"},
      {"c", "cgmk10c"},
      {"n", "cgmk11n"}}},
    {"cgmk2?",
     Fields().Canvas(960, 720).OffsetY(-60),
     {{"", "cgmk20"},
      {"b", "cgmk20b"},
      {"bc", "cgmk20bc"},
      {"bn", "cgmk20bn"},
      {"c", "cgmk20c"},
      {"n", "cgmk20n"}}},
    {"cgny1?",
     {},
     {{"", "cgny10"}, {"a", "cgny10a"}, {"b", "cgny10b"}, {"bn", "cgny10bn"}, {"n", "cgny10n"}}},
    {"cgny2?",
     {},
     {{"", "cgny20"}, {"a", "cgny20a"}, {"b", "cgny20b"}, {"bn", "cgny20bn"}, {"n", "cgny20n"}}},
    {"cgsy1?", {}, {{"", "cgsy10"}, {"b", "cgsy10b"}}},
    // cgam1*, cgkg1*, cgkny1*, cgmi3*, cgmk3*, cgny3* and cgsr1* to cgsr4*
    // fit no group, like every other name: they get no rule.
};

void ApplyCharacterGroup(const char* nameBuffer, CompositionRule& rule) {
  for (const CharacterGroup& group : kCharacterGroups) {
    std::size_t keyWidth = 0;
    if (!MatchNamePrefix(nameBuffer, group.key, keyWidth)) continue;
    ApplyRuleFields(group.placement, rule);
    const char* base = FirstSuffixBase(group.suffixes, nameBuffer, keyWidth);
    if (base != nullptr) rule.baseName = base;
    return;  // the groups do not overlap
  }
}

// ---- The "bgcg" archive ----------------------------------------------------

constexpr RuleFields kCanvasAtThreeQuarters = Fields().Canvas(960, 720).ScaleX(3, 4);

// Backgrounds, only for images bounded 1280 x 720 or 1280 x 960.
constexpr NameRow kBackgroundRows[] = {
    {{"bg0*"}, nullptr, Fields().Canvas(960, 720).ScaleX(3, 4)},
    {{"bg1*"}, nullptr, Fields().Canvas(960, 720).OffsetX(-160)},
};

// Event names, same bounds: kCanvasAtThreeQuarters. Character names: every
// name.
constexpr RuleFields kBgcgCharacterFields = Fields().ScaleX(3, 4);

// Tall pictures: the three slices of "tate_all" and "tate_ally" by virtual
// number.
struct TallSliceRow {
  std::int32_t virtualNumbers[2];
  std::int32_t offsetY;
};
constexpr TallSliceRow kTallSliceRows[] = {
    {{3, 6}, -1920},
    {{4, 7}, -960},
    {{5, 8}, 0},
};

void ApplyTallSlice(std::int32_t virtualNumber, CompositionRule& rule) {
  for (const TallSliceRow& row : kTallSliceRows) {
    if (row.virtualNumbers[0] != virtualNumber && row.virtualNumbers[1] != virtualNumber) continue;
    ApplyRuleFields(kCanvasAtThreeQuarters, rule);
    rule.offsetY = row.offsetY;
    return;
  }
}

// ---- Event pictures --------------------------------------------------------
// Placement (bounds 1280 x 960) and base are independent. The base is chosen
// by the rest of the name from offset 4, within the group of offsets 2 and 3.

constexpr NameRow kEventRowsAy[] = {
    {{"02a"}, "fgay02b"}, {{"05b", "05c"}, "fgay05a"}, {{"08b", "08c"}, "fgay08a"},
    {{"09b"}, "fgay09a"}, {{"10b"}, "fgay10a"},        {{"16b"}, "fgay16a"},
    {{"20b"}, "fgay20a"}, {{"21b", "21c"}, "fgay21a"}, {{"22c"}, "fgay22a"},
};
constexpr NameRow kEventRowsMi[] = {
    {{"04b"}, "fgmi04a"},
    {{"07c", "07d", "07e"}, "fgmi07b"},
    {{"10b", "10c"}, "fgmi10a"},
    {{"21b"}, "fgmi21a"},
};
constexpr NameRow kEventRowsMk[] = {
    {{"03b"}, "fgmk03a"},        {{"11b", "11c"}, "fgmk11a"}, {{"15b"}, "fgmk15a"},
    {{"18b", "18c"}, "fgmk18a"}, {{"21b"}, "fgmk21a"},
};
constexpr NameRow kEventRowsNy[] = {
    {{"02b"}, "fgny02a"},        {{"031b", "031c"}, "fgny031a"},
    {{"032b"}, "fgny032a"},      {{"04b", "04c", "04d", "04e"}, "fgny04a"},
    {{"06b", "06c"}, "fgny06a"}, {{"07b"}, "fgny07a"},
    {{"08b", "08c"}, "fgny08a"},
};
constexpr NameRow kEventRowsSr[] = {
    {{"01b"}, "fgsr01a"},           {{"02b"}, "fgsr02a"},        {{"031b"}, "fgsr031a"},
    {{"032b", "032c"}, "fgsr032a"}, {{"05b"}, "fgsr05a"},        {{"07b"}, "fgsr07a"},
    {{"08b"}, "fgsr08a"},           {{"10b", "10c"}, "fgsr10a"}, {{"11b"}, "fgsr11a"},
    {{"23b", "23c"}, "fgsr23a"},    {{"24b", "24c"}, "fgsr24a"},
};
constexpr NameGroup kEventGroups[] = {
    {"fgay*", kEventRowsAy}, {"fgmi*", kEventRowsMi}, {"fgmk*", kEventRowsMk},
    {"fgny*", kEventRowsNy}, {"fgsr*", kEventRowsSr},
};
constexpr std::size_t kEventRestOffset = 4;

// ---- System and other pictures, by whole name ------------------------------

constexpr NameRow kLogoRows[] = {
    // Also the source of virtual entry 10; placed by name, whatever the number.
    {{"logo2"}, nullptr, Fields().Canvas(960, 720).ScaleX(300, 185).OffsetX(-348).OffsetY(-136)},
};
constexpr NameRow kTitleRows[] = {
    {{"title_bg"}, nullptr, Fields().Canvas(960, 720).ScaleX(3, 4)},
    {{"title_logo"}, nullptr, Fields().Canvas(960, 720).ScaleX(740, 714).OffsetX(64).OffsetY(-24)},
};
constexpr NameRow kPortraitRows[] = {
    {{"s_ayu1"}, nullptr, Fields().Canvas(960, 720).ScaleX(3, 4).OffsetX(-30).OffsetY(122)},
    {{"s_ayu2"}, nullptr, Fields().Canvas(960, 720).ScaleX(300, 440).OffsetX(10).OffsetY(2)},
    {{"s_mai1"}, nullptr, Fields().Canvas(960, 720).ScaleX(3, 4).OffsetX(0).OffsetY(15)},
    {{"s_mak2"}, nullptr, Fields().Canvas(960, 720).ScaleX(304, 400).OffsetX(-20).OffsetY(110)},
    {{"s_nay1"}, nullptr, Fields().Canvas(960, 720).ScaleX(359, 400).OffsetX(-48).OffsetY(4)},
    {{"s_sio1"}, nullptr, Fields().Canvas(960, 720).ScaleX(336, 400).OffsetX(-68).OffsetY(4)},
    {{"s_sio2"}, nullptr, Fields().Canvas(960, 720).ScaleX(330, 400).OffsetX(-62).OffsetY(26)},
    // s_op01 to s_op08, s_op98 and s_op99: ten names.
    {{"s_op0[1-8]", "s_op9[89]"},
     nullptr,
     Fields().Canvas(960, 720).ScaleX(255, 400).OffsetX(108).OffsetY(4)},
};
constexpr NameRow kSayuRows[] = {
    {{"sayu_01"}, nullptr, Fields().Canvas(960, 720).ScaleX(3, 4).OffsetX(0).OffsetY(36)},
};

// ---- The branches ----------------------------------------------------------

void ApplyCharacterPictures(const RuleInputs& inputs, const CzHeader& /*header*/,
                            CompositionRule& rule) {
  ApplyCharacterGroup(inputs.nameBuffer, rule);
}

void ApplyBackgrounds(const RuleInputs& inputs, const CzHeader& header, CompositionRule& rule) {
  if (IsWide1280By720Or960(header)) {
    ApplyFirstNameRow(kBackgroundRows, inputs.nameBuffer, 0, VirtualNumberOf(inputs.position),
                      rule);
  }
}

void ApplyBgcgEvents(const RuleInputs& /*inputs*/, const CzHeader& header, CompositionRule& rule) {
  if (IsWide1280By720Or960(header)) ApplyRuleFields(kCanvasAtThreeQuarters, rule);
}

void ApplyBgcgCharacters(const RuleInputs& /*inputs*/, const CzHeader& /*header*/,
                         CompositionRule& rule) {
  ApplyRuleFields(kBgcgCharacterFields, rule);
}

void ApplyTallPictures(const RuleInputs& inputs, const CzHeader& /*header*/,
                       CompositionRule& rule) {
  ApplyTallSlice(VirtualNumberOf(inputs.position), rule);
}

void ApplyEventPictures(const RuleInputs& inputs, const CzHeader& header, CompositionRule& rule) {
  if (header.boundsWidth == 1280 && header.boundsHeight == 960) {
    ApplyRuleFields(kCanvasAtThreeQuarters, rule);
  }
  ApplyGroupRows(kEventGroups, inputs.nameBuffer, kEventRestOffset,
                 VirtualNumberOf(inputs.position), rule);
}

// Tried in this order; the first whose names and path fit is the only one.
constexpr RuleBranch kBranches[] = {
    {"cg*", kKindRowCharcg, ApplyCharacterPictures},
    {"bg*", kKindRowBgcg, ApplyBackgrounds},
    {"fg*", kKindRowBgcg, ApplyBgcgEvents},
    {"cg*", kKindRowBgcg, ApplyBgcgCharacters},  // a "charcg" path took the first already
    {"ta*", kKindRowBgcg, ApplyTallPictures},    // virtual entries 3 to 8
    {"fg*", kKindRowEventcg, ApplyEventPictures},
    {"lo*", kKindRowSyscg, ApplyNameRows<kLogoRows>},
    {"ti*", kKindRowSyscg, ApplyNameRows<kTitleRows>},
    {"s_*", kKindRowOthcg, ApplyNameRows<kPortraitRows>},
    {"sa*", kKindRowOthcg, ApplyNameRows<kSayuRows>},
};

}  // namespace

bool MatchRulesProfile0(const RuleInputs& inputs, TitleProfile profile, CompositionRule& rule) {
  return MatchRuleBranches(kBranches, inputs, profile, rule);
}

}  // namespace vesmar
