// The third title's name branches (othcg, syscg, battle, gm, pt): rows tried in
// order, conditions on a name character, the bounds and the virtual number,
// probe entries looked up in a real archive built by the kit, and that a taken
// branch, numbered or named, ends the search whatever it then finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/open_archive.h"
#include "kit/pak_writer.h"
#include "kit/rule_harness.h"

namespace vesmar::profile2_test {

using kit::OpenArchive;
using kit::rules::ArchiveBytes;
using kit::rules::ExpectRule;
using kit::rules::RuleCase;
using kit::rules::RuleOutcome;
using kit::rules::RuleRequest;
using kit::rules::RunRule;
namespace {

// Requests pair a name with one of these paths, because a named branch needs both to fit: pt_y01
// matches under kPtPath but not under kOthPath. The row tests run such requests against one shared
// archive holding the probe entries and compare the match flag and the resulting rule with a short
// text. The later tests build their own archives to show what happens when a probe is missing, is
// spelled differently or has no name, and when a numbered branch gets in first.
constexpr const char* kOthPath = "c:/game/othcg";
constexpr const char* kSysPath = "c:/game/syscg";
constexpr const char* kBattlePath = "c:/game/battle";
constexpr const char* kGmPath = "c:/game/gm";
constexpr const char* kPtPath = "c:/game/pt";

// A width of 1280 at 3/4 gives the 960 of the canvas. The fill starts at row 428 and is 292 high,
// so it ends exactly at the bottom edge, 720.
constexpr const char* kTitleCard = "canvas 960x720; scaleX 3/4; fill1 0xFFFFFFFF 0,428 960x292";
constexpr const char* kEnding = "canvas 960x960; scaleX 960/1067; offset -7,0";
constexpr const char* kEndingCut = "canvas 2526x1920; scaleX 2526/2816; offset 0,273";
constexpr const char* kTitleStrip = "canvas 960x132; scaleX 6/5";
constexpr const char* kTitleStripRight = "canvas 960x132; scaleX 6/5; offset 160,0";
constexpr const char* kTabSmall = "canvas 270x102; scaleX 270/320; offset -16,4";

// Every probe of the third title, between ordinary entries.
const std::vector<std::string> kAllProbes = {
    "aa", "ed01_umb", "tt_tta_bg06", "bt_acc_icon000", "pt_cgkd40", "gm_ba_ball00", "zz"};

// Built on the first call and then shared by the row tests, which only read it. The first call
// comes from a test body, after kAllProbes has been initialised; calling this from another static
// initialiser would lose that guarantee.
const OpenArchive& AllProbes() {
  static const OpenArchive archive("all_probes.pak", ArchiveBytes(kAllProbes));
  return archive;
}

// Holds no state of its own. Name, path, bounds, virtual number, expected match and expected rule
// come from the RuleCase, so new rows need no new code.
class Profile2NamedRows : public ::testing::TestWithParam<RuleCase> {};

// These branches never name a base.
TEST_P(Profile2NamedRows, FirstFittingRowOfTheBranch) {
  // The whole archive goes in, not just an entry count, because these branches look for a probe
  // entry by name before they set anything.
  kit::rules::ExpectRowCase(MatchRulesProfile2, 2, AllProbes(), GetParam());
}

// The letter before the underscore picks the divisor, 1856 for a and 4096 for b. The last two rows
// show that the name must fit in full: one character more or one fewer gives no match.
INSTANTIATE_TEST_SUITE_P(Branch4, Profile2NamedRows,
                         ::testing::Values(RuleCase{"fgsy05a_", kOthPath, 1280, 720, 0, true,
                                                    "scaleX 1920/1856; depth 24"},
                                           RuleCase{"fgsy05b_", kOthPath, 1280, 720, 0, true,
                                                    "scaleX 1920/4096; depth 24"},
                                           RuleCase{"fgsy05a_x", kOthPath, 1280, 720, 0, false, ""},
                                           RuleCase{"fgsy05a", kOthPath, 1280, 720, 0, false, ""}),
                         kit::rules::CaseName);

// The bounds are zero here, so the name alone has to decide. ed05_bg02x and ed05_cutx show that
// text after the tested part is accepted, while ed05_bg01 has a canvas and scale of its own and
// ed05_bg04 fits no row.
INSTANTIATE_TEST_SUITE_P(
    Branch5, Profile2NamedRows,
    ::testing::Values(RuleCase{"ed05_bg00", kOthPath, 0, 0, 0, true, kEnding},
                      RuleCase{"ed05_bg02x", kOthPath, 0, 0, 0, true, kEnding},
                      RuleCase{"ed05_bg03", kOthPath, 0, 0, 0, true, kEnding},
                      RuleCase{"ed05_bg01", kOthPath, 0, 0, 0, true,
                               "canvas 960x840; scaleX 840/934; offset -7,0"},
                      RuleCase{"ed05_cut01", kOthPath, 0, 0, 0, true, kEndingCut},
                      RuleCase{"ed05_cutx", kOthPath, 0, 0, 0, true, kEndingCut},
                      RuleCase{"ed05_bg04", kOthPath, 0, 0, 0, false, ""}),
    kit::rules::CaseName);

// In the first row the bounds fill the strip exactly: 8 * 120 = 960 wide and 110 * 6/5 = 132 high.
// For the titles, the character at offset 12 picks the shift: 0, 1 and 3 give 160, 2 gives 120,
// and x gives none. In ef_mt_title23 that character is the 3; reading offset 11 would find the 2
// and give 120.
INSTANTIATE_TEST_SUITE_P(
    Branch6, Profile2NamedRows,
    ::testing::Values(RuleCase{"ef_mt_bg01", kOthPath, 8, 110, 0, true,
                               "canvas 960x132; scaleX 120/1; scaleY 6/5"},
                      RuleCase{"ef_mt_title00", kOthPath, 0, 0, 0, true, kTitleStripRight},
                      RuleCase{"ef_mt_title01", kOthPath, 0, 0, 0, true, kTitleStripRight},
                      // offset 12 decides, not 11
                      RuleCase{"ef_mt_title23", kOthPath, 0, 0, 0, true, kTitleStripRight},
                      RuleCase{"ef_mt_title02", kOthPath, 0, 0, 0, true,
                               "canvas 960x132; scaleX 6/5; offset 120,0"},
                      RuleCase{"ef_mt_title_x", kOthPath, 0, 0, 0, true, kTitleStrip},
                      // offset 12 past the end holds the zero filling: no offset either
                      RuleCase{"ef_mt_title", kOthPath, 0, 0, 0, true, kTitleStrip},
                      RuleCase{"ef_mt_x", kOthPath, 0, 0, 0, false, ""}),
    kit::rules::CaseName);

// gs_an_yae30 and nyef_kd17_06 must end where they do, since one more letter loses the match.
// mg_tnr is the opposite case: the bare stem is not enough and mg_tnr_01 is.
INSTANTIATE_TEST_SUITE_P(
    Branches7To9, Profile2NamedRows,
    ::testing::Values(RuleCase{"gs_an_yae30", kOthPath, 0, 0, 0, true,
                               "canvas 960x720; scaleX 5/6; offset 140,120"},
                      RuleCase{"gs_an_yae30a", kOthPath, 0, 0, 0, false, ""},
                      RuleCase{"mg_tnr_01", kOthPath, 0, 0, 0, true, "scaleX 6/5"},
                      RuleCase{"mg_tnr", kOthPath, 0, 0, 0, false, ""},
                      RuleCase{"nyef_episode06b01", kOthPath, 0, 0, 0, true, "scaleX 6/5"},
                      RuleCase{"nyef_kd17_06", kOthPath, 0, 0, 0, true, "scaleX 3/4"},
                      RuleCase{"nyef_kd17_06b", kOthPath, 0, 0, 0, false, ""}),
    kit::rules::CaseName);

// titlxx1 gets the same card as title01, so the characters at offsets 4 and 5 do not count, while
// the last digit does. For title03 the two fills meet: the second covers rows 500 to 540 and ends
// at column 710 + 250 = 960, and the first runs from 540 to 720. The canvas and fills need bounds
// of exactly 1280x720; a height of 721 leaves just the scale.
INSTANTIATE_TEST_SUITE_P(
    Branch10, Profile2NamedRows,
    ::testing::Values(RuleCase{"title01", kSysPath, 1280, 720, 0, true, kTitleCard},
                      RuleCase{"title02", kSysPath, 1280, 720, 0, true, kTitleCard},
                      RuleCase{"titlxx1", kSysPath, 1280, 720, 0, true, kTitleCard},
                      RuleCase{"title03", kSysPath, 1280, 720, 0, true,
                               "canvas 960x720; scaleX 3/4; fill1 0xFFFFFFFF 0,540 960x180; "
                               "fill2 0xFFFFFFFF 710,500 250x40"},
                      RuleCase{"title04", kSysPath, 1280, 720, 0, true,
                               "canvas 960x720; scaleX 3/4"},
                      RuleCase{"title01", kSysPath, 1024, 768, 0, true, "scaleX 3/4"},
                      RuleCase{"title03", kSysPath, 1280, 721, 0, true, "scaleX 3/4"}),
    kit::rules::CaseName);

// Virtual number 13 swaps the canvas of tt_tta_bg06, and 14 falls back to the row used for 0. The
// closing rows cross names and paths to show that a fitting name does not help under the wrong
// path.
INSTANTIATE_TEST_SUITE_P(
    Branches11To14, Profile2NamedRows,
    ::testing::Values(RuleCase{"tt_tta_bg06", kSysPath, 0, 0, 0, true, kTabSmall},
                      RuleCase{"tt_tta_bg06", kSysPath, 0, 0, 13, true,
                               "canvas 540x156; scaleX 538/320; offset -11,0"},
                      RuleCase{"tt_tta_bg06", kSysPath, 0, 0, 14, true, kTabSmall},
                      RuleCase{"tt_ttb_bg06", kSysPath, 0, 0, 13, false, ""},
                      RuleCase{"bt_wp_icon01", kBattlePath, 0, 0, 0, true, "scaleX 6/5"},
                      RuleCase{"bt_wx", kBattlePath, 0, 0, 0, false, ""},
                      // only the vertical scale: no match, yet the field is left set
                      RuleCase{"gm_cut_bg01", kGmPath, 0, 0, 0, false, "scaleY 6/5"},
                      RuleCase{"gm_cut_face01", kGmPath, 0, 0, 0, true, "scaleX 6/5; offset -8,0"},
                      RuleCase{"gm_cut_line", kGmPath, 0, 0, 0, true, "scaleX 6/5; offset -8,0"},
                      RuleCase{"pt_y01", kPtPath, 0, 0, 0, true, "scaleX 6/5"},
                      // "pt" is a short substring: a directory called script is enough
                      RuleCase{"pt_y01", "c:/script/othcg", 0, 0, 0, true, "scaleX 6/5"},
                      // the name fits, the path names another kind
                      RuleCase{"pt_y01", kOthPath, 0, 0, 0, false, ""},
                      RuleCase{"title01", kOthPath, 1280, 720, 0, false, ""},
                      RuleCase{"ed05_bg00", kSysPath, 0, 0, 0, false, ""}),
    kit::rules::CaseName);

TEST(Profile2Probe, MissingProbeSetsNothing) {
  // Each kind's probe is missing; the others' probes are there.
  struct Case {
    const char* name;
    const char* path;
    // Left out of the archive by the loop below. It is the probe the branch looks for, which need
    // not be the requested name.
    const char* missing;
  };
  // title01 and tt_tta_bg06 both depend on the tt_tta_bg06 entry, so one missing probe switches
  // off both syscg rows. In the second case the probe is also the requested name.
  for (const Case& c :
       {Case{"ed05_bg00", kOthPath, "ed01_umb"}, Case{"tt_tta_bg06", kSysPath, "tt_tta_bg06"},
        Case{"title01", kSysPath, "tt_tta_bg06"},
        Case{"bt_wp_icon01", kBattlePath, "bt_acc_icon000"},
        Case{"gm_cut_face01", kGmPath, "gm_ba_ball00"}, Case{"pt_y01", kPtPath, "pt_cgkd40"}}) {
    // Rebuilt for each case, so exactly one probe is absent at a time and a branch that consulted
    // another kind's probe would still match.
    std::vector<std::string> names;
    for (const std::string& probe : kAllProbes) {
      if (probe != c.missing) names.push_back(probe);
    }
    const OpenArchive archive("probes.pak", ArchiveBytes(names));
    // The bounds are those title01 needs. With zero bounds it would miss its card row anyway, and
    // the absent probe would not be the plain cause.
    const RuleOutcome got =
        RunRule(MatchRulesProfile2, 2,
                {.name = c.name, .path = c.path, .boundsWidth = 1280, .boundsHeight = 720},
                archive.index, archive.file.Get());
    EXPECT_FALSE(got.matched) << c.name;
    // A false result is not enough here: a non-match can still leave fields set, as gm_cut_bg01
    // does, so the rule is compared with an untouched one too.
    ExpectRule(got, "", {});
  }
}

TEST(Profile2Probe, ProbeNameIsMatchedWithoutExtensionOrCase) {
  // The stored name differs from ed01_umb in case and has an extension, yet it still has to enable
  // the othcg branch for mg_tnr_01.
  const OpenArchive archive("probes.pak", ArchiveBytes({"ED01_UMB.cz3"}));
  const RuleOutcome got = RunRule(MatchRulesProfile2, 2, {.name = "mg_tnr_01", .path = kOthPath},
                                  archive.index, archive.file.Get());
  EXPECT_TRUE(got.matched);
  ExpectRule(got, "", {.scaleXNum = 6, .scaleXDen = 5});
}

TEST(Profile2Probe, ArchiveWithoutNamesHasNoProbes) {
  // The same entries are written without their names. A probe is found by name, so the request
  // that matches in the test above finds nothing here.
  const OpenArchive archive("probes.pak", ArchiveBytes(kAllProbes, false));
  const RuleOutcome got = RunRule(MatchRulesProfile2, 2, {.name = "mg_tnr_01", .path = kOthPath},
                                  archive.index, archive.file.Get());
  EXPECT_FALSE(got.matched);
}

// A numbered branch, once its count and path fit, is the only one tried.
TEST(Profile2FirstBranch, NumberedBranchEndsTheSearchEvenWhenItSetsNothing) {
  // 1910 entries satisfy the character branch's count. Renaming one entry adds the syscg probe
  // without changing that count, so the named branch could match if the search ever reached it.
  kit::PakPlan plan = kit::ManyEntries(1910, true);
  plan.entries[5].name = "tt_tta_bg06";
  const OpenArchive archive("charcg.pak", kit::BuildPak(plan));
  // The path fits both branches, but the bounds suit only title01: the character branch wants a
  // height of 820. It takes the request, sets nothing, and the title card must not be tried.
  const RuleRequest request{
      .name = "title01", .path = "c:/charcg/syscg", .boundsWidth = 1280, .boundsHeight = 720};
  RuleOutcome got = RunRule(MatchRulesProfile2, 2, request, archive.index, archive.file.Get());
  EXPECT_FALSE(got.matched);
  ExpectRule(got, "", {});

  // The same request in a path that is not a character archive's.
  RuleRequest syscg = request;
  syscg.path = "c:/game/syscg";
  got = RunRule(MatchRulesProfile2, 2, syscg, archive.index, archive.file.Get());
  EXPECT_TRUE(got.matched);
  EXPECT_EQ(got.rule.canvasWidth, 960);
  // 428 is the top of the title card's fill, which shows that the named branch produced this rule.
  // The archive is the same as before, so the path alone made the difference.
  EXPECT_EQ(got.rule.fillRects[0].y, 428);

  // With the character bounds the numbered placement applies to any name.
  RuleRequest character = request;
  // This request keeps the path that fits both branches. The height now suits the character
  // branch, and since title01 is not a number it gets the placement without a base.
  character.boundsHeight = 820;
  got = RunRule(MatchRulesProfile2, 2, character, archive.index, archive.file.Get());
  EXPECT_TRUE(got.matched);
  ExpectRule(got, "", {.canvasWidth = 960, .canvasHeight = 720, .offsetX = -169});
}

}  // namespace
}  // namespace vesmar::profile2_test
