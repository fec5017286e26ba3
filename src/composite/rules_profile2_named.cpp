// The rows of the third title's name branches (othcg, syscg, battle, gm and pt
// archives): placement only, never a base. Rows of one branch are tried in
// order and the first that fits is used; choosing the branch is elsewhere.
#include <cstddef>
#include <iterator>

#include "composite/rules_profile2_tables.h"

namespace vesmar {
namespace {

// Supplies constant data that pairs a branch number and a name pattern with a placement: canvas,
// scale, offsets, fills or depth. Where the pattern alone is not enough, a row adds a condition
// built by one of three constexpr helpers, which fill the slots their kind uses and zero the
// others. Nothing here matches names or draws; the table and its length are exported together for
// the code that does.
constexpr NamedCondition CharAt(std::int32_t offset, const char* chars) {
  return {RowCondition::CharAtIn, offset, chars, 0, 0, 0};
}
// The slots are positional and share one integer type, so reordering the fields of NamedCondition
// could still compile while changing what the rows test.
constexpr NamedCondition BoundsAre(std::int32_t width, std::int32_t height) {
  return {RowCondition::Bounds, 0, nullptr, width, height, 0};
}
// The number is one from kVirtualEntries: 13 is "#tt_tta_bg02.bmp4d", whose source entry is
// tt_tta_bg06, hence the bg06 pattern beside it.
constexpr NamedCondition VirtualIs(std::int32_t number) {
  return {RowCondition::Virtual, 0, nullptr, 0, 0, number};
}

// All four bytes are equal, so the order of the colour channels does not matter.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

}  // namespace

extern const NamedRow kNamedRows[] = {
    {.branch = 4, .pattern = "fgsy05a_", .scale = {1920, 1856}, .depthOverride = 24},
    {.branch = 4, .pattern = "fgsy05b_", .scale = {1920, 4096}, .depthOverride = 24},

    {.branch = 5,
     .pattern = "ed05_bg00*",
     .canvas = {960, 960},
     .scale = {960, 1067},
     .offsetX = -7},
    {.branch = 5,
     .pattern = "ed05_bg02*",
     .canvas = {960, 960},
     .scale = {960, 1067},
     .offsetX = -7},
    {.branch = 5,
     .pattern = "ed05_bg03*",
     .canvas = {960, 960},
     .scale = {960, 1067},
     .offsetX = -7},
    {.branch = 5,
     .pattern = "ed05_bg01*",
     .canvas = {960, 840},
     .scale = {840, 934},
     .offsetX = -7},
    {.branch = 5,
     .pattern = "ed05_cut*",
     .canvas = {2526, 1920},
     .scale = {2526, 2816},
     .offsetY = 273},

    {.branch = 6,
     .pattern = "ef_mt_bg*",
     .canvas = {960, 132},
     .scale = {120, 1},
     .scaleY = {6, 5}},
    {.branch = 6,
     .pattern = "ef_mt_title*",
     .condition = CharAt(12, "013"),
     .canvas = {960, 132},
     .scale = {6, 5},
     .offsetX = 160},
    {.branch = 6,
     .pattern = "ef_mt_title*",
     .condition = CharAt(12, "2"),
     .canvas = {960, 132},
     .scale = {6, 5},
     .offsetX = 120},
    {.branch = 6, .pattern = "ef_mt_title*", .canvas = {960, 132}, .scale = {6, 5}},

    {.branch = 7,
     .pattern = "gs_an_yae30",
     .canvas = {960, 720},
     .scale = {5, 6},
     .offsetX = 140,
     .offsetY = 120},

    {.branch = 8, .pattern = "mg_tnr_*", .scale = {6, 5}},

    {.branch = 9, .pattern = "nyef_episode06b*", .scale = {6, 5}},
    {.branch = 9, .pattern = "nyef_kd17_06", .scale = {3, 4}},

    // One row with two patterns, titl??1* and titl??2*.
    {.branch = 10,
     .pattern = "titl??1*",
     .condition = BoundsAre(1280, 720),
     .canvas = {960, 720},
     .scale = {3, 4},
     .fill1 = {kWhite, 0, 428, 960, 292}},
    {.branch = 10,
     .pattern = "titl??2*",
     .condition = BoundsAre(1280, 720),
     .canvas = {960, 720},
     .scale = {3, 4},
     .fill1 = {kWhite, 0, 428, 960, 292}},
    {.branch = 10,
     .pattern = "titl??3*",
     .condition = BoundsAre(1280, 720),
     .canvas = {960, 720},
     .scale = {3, 4},
     .fill1 = {kWhite, 0, 540, 960, 180},
     .fill2 = {kWhite, 710, 500, 250, 40}},
    {.branch = 10,
     .pattern = "titl*",
     .condition = BoundsAre(1280, 720),
     .canvas = {960, 720},
     .scale = {3, 4}},
    {.branch = 10, .pattern = "titl*", .scale = {3, 4}},  // any other bounds

    {.branch = 11,
     .pattern = "tt_tta_bg06*",
     .condition = VirtualIs(13),
     .canvas = {540, 156},
     .scale = {538, 320},
     .offsetX = -11},
    {.branch = 11,
     .pattern = "tt_tta_bg06*",
     .canvas = {270, 102},
     .scale = {270, 320},
     .offsetX = -16,
     .offsetY = 4},  // any other virtual number

    {.branch = 12, .pattern = "bt_wp_icon*", .scale = {6, 5}},

    {.branch = 13, .pattern = "gm_cut_bg*", .scaleY = {6, 5}},
    {.branch = 13, .pattern = "gm_cut_face*", .scale = {6, 5}, .offsetX = -8},
    {.branch = 13, .pattern = "gm_cut_line*", .scale = {6, 5}, .offsetX = -8},

    {.branch = 14, .pattern = "pt_y*", .scale = {6, 5}},
};

// Taken from the array itself, so added rows are counted without an edit here; `extern` gives the
// constant external linkage, which a namespace-scope const otherwise lacks.
extern const std::size_t kNamedRowCount = std::size(kNamedRows);

}  // namespace vesmar
