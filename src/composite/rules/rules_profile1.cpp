// The second title's composition rules: nine branches chosen by the start of
// the name and the archive kind, each a placement by the image's bounds and
// rows by name, as constant data. Also places virtual entries 9 and 10. The
// output depth is never set here.
#include <cstddef>
#include <cstdint>
#include <span>

#include "composite/composition_rule.h"
#include "composite/name_pattern.h"
#include "composite/rules/rule_rows.h"
#include "composite/title_profile.h"

namespace vesmar {
namespace {

constexpr RuleFields kCanvasAtThreeQuarters = Fields().Canvas(960, 720).ScaleX(3, 4);

// ---- Character pictures ----------------------------------------------------

// Placement by boundsWidth alone.
struct WidthPlacement {
  std::uint16_t boundsWidth;
  RuleFields fields;
};
constexpr WidthPlacement kCharacterPlacements[] = {
    {1016, Fields().Canvas(960, 720).OffsetX(-28)},
    {1280, Fields().Canvas(960, 720).OffsetX(-160)},
};

// A stem choice: names it takes (either pattern; none listed means every
// name of the group), then the suffix from offset 6 that picks the base. The
// first choice whose name and a suffix fit gives the base.
struct StemChoice {
  const char* names[2];
  SuffixBase suffixes[15];  // in test order; "" is the name ending at offset 6
};

// A key group: the names it takes, the placement they all get whether or not
// a base is found, and its stem choices. The groups do not overlap.
struct CharacterGroup {
  const char* names[2];
  RuleFields placement;
  StemChoice choices[2];
};

constexpr std::size_t kSuffixOffset = 6;

constexpr CharacterGroup kCharacterGroups[] = {
    {{"cghh0*"},
     Fields().AddOffsetX(1),
     {{{"cghh0?n"}, {{"*", "cghh01n"}}},  // the whole name cghh0?n
      {{"cghh0*"}, {{"*", "cghh01"}}}}},  // any other name
    {{"cghi1[>0]*"},
     {},
     {{{}, {{"", "cghi10"}, {"n*", "cghi10n"}, {"tn*", "cghi10tn"}, {"t*", "cghi10t"}}}}},
    {{"cghi2[1-5]*"},
     {},
     {{{}, {{"", "cghi20"}, {"n*", "cghi20n"}, {"tn*", "cghi20tn"}, {"t*", "cghi20t"}}}}},
    {{"cghr1*"},
     Fields().AddOffsetX(2),
     {{{"cghr1[^05]*"},
       {{"", "cghr10"}, {"n*", "cghr10n"}, {"sn*", "cghr10sn"}, {"s*", "cghr10s"}}}}},
    {{"cghr2[1-4]*"},
     {},
     {{{}, {{"", "cghr20"}, {"n*", "cghr20n"}, {"sn*", "cghr20sn"}, {"s*", "cghr20s"}}}}},
    {{"cghr2[>5]*"},
     {},
     {{{}, {{"", "cghr25"}, {"n*", "cghr25n"}, {"sn*", "cghr25sn"}, {"s*", "cghr25s"}}}}},
    {{"cgka1*"},
     Fields().AddOffsetX(-5),
     {{{"cgka13*", "cgka1[>4]*"},
       {{"", "cgka10"}, {"n*", "cgka10n"}, {"sn*", "cgka10sn"}, {"s*", "cgka10s"}}},
      {{"cgka1[24]*"},
       {{"", "cgka11"}, {"n*", "cgka11n"}, {"sn*", "cgka11sn"}, {"s*", "cgka11s"}}}}},
    {{"cgka2[>0]*"},
     Fields().AddOffsetX(-1),
     {{{}, {{"", "cgka20"}, {"n*", "cgka20n"}, {"sn*", "cgka20sn"}, {"s*", "cgka20s"}}}}},
    {{"cgkn*"},
     Fields().AddOffsetX(1),
     // Every name except cgkn01*.
     {{{"cgkn[^0]*", "cgkn0[^1]*"},
       {{"", "cgkn01"},
        {"n*", "cgkn01n"},
        {"bn*", "cgkn01bn"},
        {"b*", "cgkn01b"},
        {"pn*", "cgkn01pn"},
        {"p*", "cgkn01p"}}}}},
    {{"cgks1[^0]*"}, {}, {{{}, {{"", "cgks10"}, {"n*", "cgks10n"}}}}},
    {{"cgmc1[>0]*"}, {}, {{{}, {{"", "cgmc10"}, {"n*", "cgmc10n"}}}}},
    {{"cgmc2[>0]*"}, {}, {{{}, {{"", "cgmc20"}, {"n*", "cgmc20n"}}}}},
    {{"cgmc4*"}, Fields().AddOffsetX(1), {}},  // no base
    {{"cgmc5*"}, Fields().AddOffsetX(1), {{{"cgmc5[>0]*"}, {{"", "cgmc50"}, {"n*", "cgmc50n"}}}}},
    {{"cgmg1*"},
     Fields().AddOffsetX(3),
     {{{"cgmg1[>0]*"},
       {{"", "cgmg10"}, {"n*", "cgmg10n"}, {"sn*", "cgmg10sn"}, {"s*", "cgmg10s"}}}}},
    {{"cgmg2*"},
     Fields().AddOffsetX(3),
     {{{"cgmg2[>1]*"}, {{"sn*", "cgmg21sn"}, {"s*", "cgmg21s"}}}}},  // sn*, s* only
    {{"cgmg3*"},
     Fields().AddOffsetX(1),
     {{{"cgmg3[1235]*"},
       {{"", "cgmg30"}, {"n*", "cgmg30n"}, {"sn*", "cgmg30sn"}, {"s*", "cgmg30s"}}},
      {{"cgmg36*"}, {{"", "cgmg34"}, {"n*", "cgmg34n"}}}}},
    {{"cgmz1[1456]*", "cgmz1[>8]*"},
     {},
     {{{},
       {{"", "cgmz10"},
        {"n*", "cgmz10n"},
        {"sn*", "cgmz10sn"},
        {"s*", "cgmz10s"},
        {"pn*", "cgmz10pn"},
        {"p*", "cgmz10p"}}}}},
    {{"cgmz18*"}, {}, {{{}, {{"", "cgmg17"}, {"n*", "cgmg17n"}}}}},
    {{"cgmz2*"},
     Fields().AddOffsetX(-1),
     {{{"cgmz2[>0]*"},
       {{"", "cgmz20"},
        {"n*", "cgmz20n"},
        {"sn*", "cgmz20sn"},
        {"s*", "cgmz20s"},
        {"pn*", "cgmz20pn"},
        {"p*", "cgmz20p"}}}}},
    {{"cgmz31*"},
     {},
     {{{}, {{"kn*", "cgmz30kn"}, {"k*", "cgmz30k"}, {"hn*", "cgmz30hn"}, {"h*", "cgmz30h"}}}}},
    {{"cgmz3[>2]*"},
     {},
     {{{},
       {{"", "cgmz31"},
        {"n*", "cgmz31n"},
        {"kn*", "cgmz30kn"},
        {"k*", "cgmz30k"},
        {"hn*", "cgmz30hn"},
        {"h*", "cgmz30h"}}}}},
    {{"cgpo*"},
     Fields().ScaleX(368, 400).AddOffsetX(42).AddOffsetY(95),
     {{{"cgpo20h*"}, {{"*", "cgpo10h"}}}, {{"cgpo20t*"}, {{"*", "cgpo10t"}}}}},
    {{"cgur*"},
     Fields().AddOffsetX(1),
     {{{"cgur0[^1]*", "cgur1[^1]*"},
       {{"", "cgur01"},
        {"n*", "cgur01n"},
        {"cn*", "cgur01cn"},
        {"c*", "cgur01c"},
        {"dn*", "cgur01dn"},
        {"d*", "cgur01d"},
        {"en*", "cgur01en"},
        {"e*", "cgur01e"},
        {"on*", "cgur01on"},
        {"o*", "cgur01o"},
        {"sn*", "cgur01sn"},
        {"s*", "cgur01s"},
        {"tn*", "cgur01tn"},
        {"t*", "cgur01t"}}},
      {{"cgur13a"}, {{"*", "cgur04a"}}}}},  // after these, the whole name cgur13a
    {{"cgyk1[^0]*"},
     {},
     {{{}, {{"", "cgyk10"}, {"n*", "cgyk10n"}, {"sn*", "cgyk10sn"}, {"s*", "cgyk10s"}}}}},
    {{"cgyk3*"},
     {},
     {{{"cgyk31"}, {{"*", "cgyk30"}}},      // the whole name cgyk31
      {{"cgyk31n"}, {{"*", "cgyk30n"}}}}},  // the whole name cgyk31n
    // cgmz12*, cgmz13*, cgmz17* and cgmz32* fit no group: the branch
    // placement is all they get.
};

bool FitsAny(const char* const (&names)[2], const char* nameBuffer) {
  for (const char* pattern : names) {
    if (pattern != nullptr && MatchNamePattern(nameBuffer, pattern)) return true;
  }
  return false;
}

void ApplyCharacterGroup(const char* nameBuffer, CompositionRule& rule) {
  for (const CharacterGroup& group : kCharacterGroups) {
    if (!FitsAny(group.names, nameBuffer)) continue;
    ApplyRuleFields(group.placement, rule);
    for (const StemChoice& choice : group.choices) {
      const bool everyName = choice.names[0] == nullptr && choice.names[1] == nullptr;
      if (choice.suffixes[0].suffix == nullptr) break;  // no more choices
      if (!everyName && !FitsAny(choice.names, nameBuffer)) continue;
      const char* base = FirstSuffixBase(choice.suffixes, nameBuffer, kSuffixOffset);
      if (base != nullptr) {
        rule.baseName = base;
        return;
      }
    }
    return;  // the groups do not overlap
  }
}

void ApplyCharacterBranch(const CzHeader& header, const char* nameBuffer, CompositionRule& rule) {
  for (const WidthPlacement& placement : kCharacterPlacements) {
    if (placement.boundsWidth == header.boundsWidth) ApplyRuleFields(placement.fields, rule);
  }
  ApplyCharacterGroup(nameBuffer, rule);
}

// ---- Backgrounds -----------------------------------------------------------
// Placement for 1280 x 720 or 1280 x 960: kCanvasAtThreeQuarters. Then the
// first row that fits.

constexpr NameRow kBackgroundRows[] = {
    {{"bg007n1o"}, "bg007n1c"},
    {{"bg007n2o"}, "bg007n2c"},
    {{"bg007yo"}, "bg007yc"},
    {{"bg010b"}, "bg010"},
    {{"bg011n1"}, "bg011n2"},
    {{"bg013m"}, "bg013"},
    {{"bg016n3"}, "bg016n2"},
    {{"bg021*", "bg022*", "bg023*", "bg024*"}, "bg016n2", Fields().ScaleY(1, 1)},
    {{"bg025fo"}, "bg025f"},
    {{"bg025o"}, "bg025"},
    {{"bg025so"}, "bg025s"},
    // Any other name as virtual entry 9 (source "bg008"); replaces the
    // placement's scale.
    {{"*"},
     nullptr,
     Fields()
         .Canvas(960, 720)
         .ScaleX(970, 1280)
         .OffsetX(-12)
         .OffsetY(129)
         .Fill1(0xFF000000, 0, 0, 960, 120)
         .Fill2(0xFF000000, 0, 600, 960, 120),
     9},
};

// ---- Event pictures --------------------------------------------------------
// Placement as for backgrounds; the base by the rest of the name from offset
// 4, within the group of offsets 2 and 3.

constexpr NameRow kEventRowsKa[] = {
    {{"02*"}, "fgka02a"}, {{"08*"}, "fgka08a"}, {{"10*"}, "fgka10a"}, {{"15*"}, "fgka15a"},
    {{"18*"}, "fgka18a"}, {{"21*"}, "fgka21a"}, {{"22*"}, "fgka22a"},
};
constexpr NameRow kEventRowsKn[] = {
    {{"01*"}, "fgkn01a"}, {{"08*"}, "fgkn08a"}, {{"09*"}, "fgkn09a"},
    {{"11*"}, "fgkn11a"}, {{"18*"}, "fgkn18b"},
};
constexpr NameRow kEventRowsMg[] = {
    {{"02*"}, "fgmg02a"}, {{"03*"}, "fgmg03a"}, {{"13*"}, "fgmg13a"}, {{"17*"}, "fgmg17a"},
    {{"18*"}, "fgmg18a"}, {{"20*"}, "fgmg20a"}, {{"21*"}, "fgmg21a"},
};
constexpr NameRow kEventRowsMz[] = {
    {{"02*"}, "fgmz02a"},
    {{"14*"}, "fgmz14a"},
    // The whole names fgmz16 and fgmz16a: no base, white bands.
    {{"16", "16a"},
     nullptr,
     Fields().OffsetY(30).Fill1(0xFFFFFFFF, 0, 0, 960, 22).Fill2(0xFFFFFFFF, 0, 562, 960, 158)},
    {{"16c8*"}, "fgmz16c"},
    {{"16c9*"}, "fgmz16c"},
    {{"23*"}, "fgmz23a"},
    {{"25*"}, "fgmz25a"},
};
constexpr NameGroup kEventGroups[] = {
    {"fgka*", kEventRowsKa},
    {"fgkn*", kEventRowsKn},
    {"fgmg*", kEventRowsMg},
    {"fgmz*", kEventRowsMz},
};
constexpr std::size_t kEventRestOffset = 4;

// ---- Other and system pictures, no placement step -------------------------

constexpr NameRow kDayRows[] = {
    {{"day_*"},
     nullptr,
     Fields().Canvas(960, 720).OffsetX(-160).Fill1(0xFFFFFFFF, 780, 520, 300, 200)},
};
constexpr NameRow kKdayRows[] = {
    {{"kday*"}, nullptr, Fields().Canvas(960, 720).OffsetX(-160)},
};
constexpr NameRow kScenarioRows[] = {
    {{"scenario_bg"}, nullptr, Fields().Canvas(960, 720).OffsetX(-160)},
    {{"scenario_bg_hat"}, "scenario_bg", Fields().Canvas(960, 720).OffsetX(-160)},
};
constexpr NameRow kTitleRows[] = {
    {{"title[1-4]*"},
     nullptr,
     Fields()
         .Canvas(960, 720)
         .ScaleX(3, 4)
         .OffsetY(22)
         .Fill1(0x00000000, 0, 0, 960, 45)
         .Fill2(0x00000000, 0, 390, 960, 330)},
};
constexpr NameRow kLogoRows[] = {
    // Virtual entry 10 (source "logo2"); asked for directly it gets nothing.
    {{"lo*"}, nullptr, Fields().Canvas(135, 105).ScaleX(900, 1280).OffsetX(-545).OffsetY(-285), 10},
};

// ---- The branches ----------------------------------------------------------

void ApplyCharacterPictures(const RuleInputs& inputs, const CzHeader& header,
                            CompositionRule& rule) {
  ApplyCharacterBranch(header, inputs.nameBuffer, rule);
}

void ApplyBackgrounds(const RuleInputs& inputs, const CzHeader& header, CompositionRule& rule) {
  if (IsWide1280By720Or960(header)) ApplyRuleFields(kCanvasAtThreeQuarters, rule);
  ApplyFirstNameRow(kBackgroundRows, inputs.nameBuffer, 0, VirtualNumberOf(inputs.position), rule);
}

void ApplyDayEvents(const RuleInputs& /*inputs*/, const CzHeader& header, CompositionRule& rule) {
  if (header.boundsWidth == 1280 && header.boundsHeight == 960) {
    ApplyRuleFields(kCanvasAtThreeQuarters, rule);
  }
}

void ApplyEventPictures(const RuleInputs& inputs, const CzHeader& header, CompositionRule& rule) {
  if (IsWide1280By720Or960(header)) ApplyRuleFields(kCanvasAtThreeQuarters, rule);
  ApplyGroupRows(kEventGroups, inputs.nameBuffer, kEventRestOffset,
                 VirtualNumberOf(inputs.position), rule);
}

// Tried in this order; the first whose names and path fit is the only one.
constexpr RuleBranch kBranches[] = {
    {"cg*", kKindRowCharcg, ApplyCharacterPictures},
    {"bg*", kKindRowBgcg, ApplyBackgrounds},
    {"d_*", kKindRowEventcg, ApplyDayEvents},
    {"fg*", kKindRowEventcg, ApplyEventPictures},
    {"day_*", kKindRowOthcg, ApplyNameRows<kDayRows>},
    {"kday*", kKindRowOthcg, ApplyNameRows<kKdayRows>},
    {"sc*", kKindRowSyscg, ApplyNameRows<kScenarioRows>},
    {"ti*", kKindRowSyscg, ApplyNameRows<kTitleRows>},
    {"lo*", kKindRowSyscg, ApplyNameRows<kLogoRows>},  // the logo of virtual entry 10
};

}  // namespace

bool MatchRulesProfile1(const RuleInputs& inputs, TitleProfile profile, CompositionRule& rule) {
  return MatchRuleBranches(kBranches, inputs, profile, rule);
}

}  // namespace vesmar
