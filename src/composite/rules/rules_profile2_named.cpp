// The rows of the third title's name branches (othcg, syscg, battle, gm and pt
// archives): placement only, never a base. Rows of one branch are tried in
// order and the first that fits is used; choosing the branch is elsewhere.
#include <cstddef>
#include <iterator>

#include "composite/rules/rules_profile2_tables.h"

namespace vesmar {
namespace {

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

}  // namespace

// branch, name, condition, what the row assigns, output depth
extern constinit const NamedRow kNamedRows[] = {
    {4, "fgsy05a_", Always(), Fields().ScaleX(1920, 1856), 24},
    {4, "fgsy05b_", Always(), Fields().ScaleX(1920, 4096), 24},

    {5, "ed05_bg00*", Always(), Fields().Canvas(960, 960).ScaleX(960, 1067).OffsetX(-7), kOwnDepth},
    {5, "ed05_bg02*", Always(), Fields().Canvas(960, 960).ScaleX(960, 1067).OffsetX(-7), kOwnDepth},
    {5, "ed05_bg03*", Always(), Fields().Canvas(960, 960).ScaleX(960, 1067).OffsetX(-7), kOwnDepth},
    {5, "ed05_bg01*", Always(), Fields().Canvas(960, 840).ScaleX(840, 934).OffsetX(-7), kOwnDepth},
    {5, "ed05_cut*", Always(), Fields().Canvas(2526, 1920).ScaleX(2526, 2816).OffsetY(273),
     kOwnDepth},

    {6, "ef_mt_bg*", Always(), Fields().Canvas(960, 132).ScaleX(120, 1).ScaleY(6, 5), kOwnDepth},
    {6, "ef_mt_title*", CharAt(12, "013"), Fields().Canvas(960, 132).ScaleX(6, 5).OffsetX(160),
     kOwnDepth},
    {6, "ef_mt_title*", CharAt(12, "2"), Fields().Canvas(960, 132).ScaleX(6, 5).OffsetX(120),
     kOwnDepth},
    {6, "ef_mt_title*", Always(), Fields().Canvas(960, 132).ScaleX(6, 5), kOwnDepth},

    {7, "gs_an_yae30", Always(), Fields().Canvas(960, 720).ScaleX(5, 6).OffsetX(140).OffsetY(120),
     kOwnDepth},

    {8, "mg_tnr_*", Always(), Fields().ScaleX(6, 5), kOwnDepth},

    {9, "nyef_episode06b*", Always(), Fields().ScaleX(6, 5), kOwnDepth},
    {9, "nyef_kd17_06", Always(), Fields().ScaleX(3, 4), kOwnDepth},

    // One row with two patterns, titl??1* and titl??2*.
    {10, "titl??1*", BoundsAre(1280, 720),
     Fields().Canvas(960, 720).ScaleX(3, 4).Fill1(kWhite, 0, 428, 960, 292), kOwnDepth},
    {10, "titl??2*", BoundsAre(1280, 720),
     Fields().Canvas(960, 720).ScaleX(3, 4).Fill1(kWhite, 0, 428, 960, 292), kOwnDepth},
    {10, "titl??3*", BoundsAre(1280, 720),
     Fields()
         .Canvas(960, 720)
         .ScaleX(3, 4)
         .Fill1(kWhite, 0, 540, 960, 180)
         .Fill2(kWhite, 710, 500, 250, 40),
     kOwnDepth},
    {10, "titl*", BoundsAre(1280, 720), Fields().Canvas(960, 720).ScaleX(3, 4), kOwnDepth},
    {10, "titl*", Always(), Fields().ScaleX(3, 4), kOwnDepth},  // any other bounds

    {11, "tt_tta_bg06*", VirtualIs(13), Fields().Canvas(540, 156).ScaleX(538, 320).OffsetX(-11),
     kOwnDepth},
    {11, "tt_tta_bg06*", Always(),  // any other virtual number
     Fields().Canvas(270, 102).ScaleX(270, 320).OffsetX(-16).OffsetY(4), kOwnDepth},

    {12, "bt_wp_icon*", Always(), Fields().ScaleX(6, 5), kOwnDepth},

    {13, "gm_cut_bg*", Always(), Fields().ScaleY(6, 5), kOwnDepth},
    {13, "gm_cut_face*", Always(), Fields().ScaleX(6, 5).OffsetX(-8), kOwnDepth},
    {13, "gm_cut_line*", Always(), Fields().ScaleX(6, 5).OffsetX(-8), kOwnDepth},

    {14, "pt_y*", Always(), Fields().ScaleX(6, 5), kOwnDepth},
};

extern constinit const std::size_t kNamedRowCount = std::size(kNamedRows);

}  // namespace vesmar
