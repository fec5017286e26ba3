// The third title's name branches (othcg, syscg, battle, gm and pt archives)
// and their rows: placement only, never a base. Rows of one branch are tried
// in order and the first that fits is used; choosing the branch is elsewhere.
#include <cstddef>
#include <iterator>

#include "composite/name_pattern.h"
#include "composite/rules/rules_profile2_tables.h"
#include "composite/title_profile.h"

namespace vesmar {
namespace {

enum class RowCondition : std::uint8_t {
  Always,
  CharAtIn,  // nameBuffer[offset] is one of `chars`
  Bounds,    // boundsWidth == width and boundsHeight == height
  Virtual,   // the virtual number equals `number`
};

struct NamedCondition {
  RowCondition kind = RowCondition::Always;
  std::int32_t offset = 0;
  const char* chars = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t number = 0;
};

// One row of a name branch: it fits when its pattern fits the name and its
// condition holds; it then assigns `fields` and, when not 0, the depth.
struct NamedRow {
  const char* pattern;
  NamedCondition condition;
  RuleFields fields;
  std::int16_t depthOverride;  // 0: left alone
};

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

// A branch's handler: the first of `kRows` that fits; a name that fits none
// gets nothing.
template <const auto& kRows>
void ApplyNamedRows(const RuleInputs& inputs, const CzHeader& header, CompositionRule& rule) {
  const std::int32_t virtualNumber = VirtualNumberOf(inputs.position);
  for (const NamedRow& row : kRows) {
    if (!MatchNamePattern(inputs.nameBuffer, row.pattern)) continue;
    if (!ConditionHolds(row.condition, inputs.nameBuffer, header, virtualNumber)) continue;
    ApplyRuleFields(row.fields, rule);
    if (row.depthOverride != 0) rule.depthOverride = row.depthOverride;
    return;
  }
}

constexpr NamedCondition Always() {
  return {};
}
constexpr NamedCondition CharAt(std::int32_t offset, const char* chars) {
  return {RowCondition::CharAtIn, offset, chars, 0, 0, 0};
}
constexpr NamedCondition BoundsAre(std::int32_t width, std::int32_t height) {
  return {RowCondition::Bounds, 0, nullptr, width, height, 0};
}
constexpr NamedCondition VirtualIs(std::int32_t number) {
  return {RowCondition::Virtual, 0, nullptr, 0, 0, number};
}

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::int16_t kOwnDepth = 0;

// Each branch's rows: name, condition, what the row assigns, output depth.

constexpr NamedRow kFgsyRows[] = {
    {"fgsy05a_", Always(), Fields().ScaleX(1920, 1856), 24},
    {"fgsy05b_", Always(), Fields().ScaleX(1920, 4096), 24},
};

constexpr NamedRow kEd05Rows[] = {
    {"ed05_bg00*", Always(), Fields().Canvas(960, 960).ScaleX(960, 1067).OffsetX(-7), kOwnDepth},
    {"ed05_bg02*", Always(), Fields().Canvas(960, 960).ScaleX(960, 1067).OffsetX(-7), kOwnDepth},
    {"ed05_bg03*", Always(), Fields().Canvas(960, 960).ScaleX(960, 1067).OffsetX(-7), kOwnDepth},
    {"ed05_bg01*", Always(), Fields().Canvas(960, 840).ScaleX(840, 934).OffsetX(-7), kOwnDepth},
    {"ed05_cut*", Always(), Fields().Canvas(2526, 1920).ScaleX(2526, 2816).OffsetY(273), kOwnDepth},
};

constexpr NamedRow kEfMtRows[] = {
    {"ef_mt_bg*", Always(), Fields().Canvas(960, 132).ScaleX(120, 1).ScaleY(6, 5), kOwnDepth},
    {"ef_mt_title*", CharAt(12, "013"), Fields().Canvas(960, 132).ScaleX(6, 5).OffsetX(160),
     kOwnDepth},
    {"ef_mt_title*", CharAt(12, "2"), Fields().Canvas(960, 132).ScaleX(6, 5).OffsetX(120),
     kOwnDepth},
    {"ef_mt_title*", Always(), Fields().Canvas(960, 132).ScaleX(6, 5), kOwnDepth},
};

constexpr NamedRow kGsAnRows[] = {
    {"gs_an_yae30", Always(), Fields().Canvas(960, 720).ScaleX(5, 6).OffsetX(140).OffsetY(120),
     kOwnDepth},
};

constexpr NamedRow kMgTnrRows[] = {
    {"mg_tnr_*", Always(), Fields().ScaleX(6, 5), kOwnDepth},
};

constexpr NamedRow kNyefRows[] = {
    {"nyef_episode06b*", Always(), Fields().ScaleX(6, 5), kOwnDepth},
    {"nyef_kd17_06", Always(), Fields().ScaleX(3, 4), kOwnDepth},
};

constexpr NamedRow kTitleRows[] = {
    // One row with two patterns, titl??1* and titl??2*.
    {"titl??1*", BoundsAre(1280, 720),
     Fields().Canvas(960, 720).ScaleX(3, 4).Fill1(kWhite, 0, 428, 960, 292), kOwnDepth},
    {"titl??2*", BoundsAre(1280, 720),
     Fields().Canvas(960, 720).ScaleX(3, 4).Fill1(kWhite, 0, 428, 960, 292), kOwnDepth},
    {"titl??3*", BoundsAre(1280, 720),
     Fields()
         .Canvas(960, 720)
         .ScaleX(3, 4)
         .Fill1(kWhite, 0, 540, 960, 180)
         .Fill2(kWhite, 710, 500, 250, 40),
     kOwnDepth},
    {"titl*", BoundsAre(1280, 720), Fields().Canvas(960, 720).ScaleX(3, 4), kOwnDepth},
    {"titl*", Always(), Fields().ScaleX(3, 4), kOwnDepth},  // any other bounds
};

constexpr NamedRow kTtTtaRows[] = {
    {"tt_tta_bg06*", VirtualIs(13), Fields().Canvas(540, 156).ScaleX(538, 320).OffsetX(-11),
     kOwnDepth},
    {"tt_tta_bg06*", Always(),  // any other virtual number
     Fields().Canvas(270, 102).ScaleX(270, 320).OffsetX(-16).OffsetY(4), kOwnDepth},
};

constexpr NamedRow kBtWpRows[] = {
    {"bt_wp_icon*", Always(), Fields().ScaleX(6, 5), kOwnDepth},
};

constexpr NamedRow kGmCutRows[] = {
    {"gm_cut_bg*", Always(), Fields().ScaleY(6, 5), kOwnDepth},
    {"gm_cut_face*", Always(), Fields().ScaleX(6, 5).OffsetX(-8), kOwnDepth},
    {"gm_cut_line*", Always(), Fields().ScaleX(6, 5).OffsetX(-8), kOwnDepth},
};

constexpr NamedRow kPtYRows[] = {
    {"pt_y*", Always(), Fields().ScaleX(6, 5), kOwnDepth},
};

}  // namespace

extern constinit const RuleBranch kNameBranches[] = {
    {"fgsy*", kKindRowOthcg, ApplyNamedRows<kFgsyRows>},
    {"ed05*", kKindRowOthcg, ApplyNamedRows<kEd05Rows>},
    {"ef_m*", kKindRowOthcg, ApplyNamedRows<kEfMtRows>},
    {"gs_a*", kKindRowOthcg, ApplyNamedRows<kGsAnRows>},
    {"mg_t*", kKindRowOthcg, ApplyNamedRows<kMgTnrRows>},
    {"nyef*", kKindRowOthcg, ApplyNamedRows<kNyefRows>},
    {"titl*", kKindRowSyscg, ApplyNamedRows<kTitleRows>},
    {"tt_t*", kKindRowSyscg, ApplyNamedRows<kTtTtaRows>},
    {"bt_w*", kKindRowBattle, ApplyNamedRows<kBtWpRows>},
    {"gm_c*", kKindRowGm, ApplyNamedRows<kGmCutRows>},
    {"pt_y*", kKindRowPt, ApplyNamedRows<kPtYRows>},
};

extern constinit const std::size_t kNameBranchCount = std::size(kNameBranches);

}  // namespace vesmar
