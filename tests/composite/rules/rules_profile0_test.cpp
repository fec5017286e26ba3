// The first title's rule tables, case by case from their rows: every branch,
// the key groups with listed and unlisted suffixes, the bounds and virtual
// number conditions, then the guard, the probes and first-branch-wins.
#include <gtest/gtest.h>

#include "composite/composition_rule.h"
#include "kit/rule_harness.h"

namespace vesmar {
namespace {

namespace rules = kit::rules;
using kit::OpenArchive;
using rules::Describe;
using rules::RuleCase;
using rules::RuleHeader;

// The matcher looks for the kind of archive, such as charcg, inside the path, and the folders
// around it play no part: cgak15 gets the same rule under d:/charcg/bgcg as under this path. The
// kind is needed as well as the name, since cgak15 under a voice folder gets no rule at all.
constexpr const char* kCharcg = "d:/novel/data/charcg";
constexpr const char* kBgcg = "d:/novel/data/bgcg";
constexpr const char* kEventcg = "d:/novel/data/eventcg";
constexpr const char* kSyscg = "d:/novel/data/syscg";
constexpr const char* kOthcg = "d:/novel/data/othcg";

// Expected texts are compared as a whole with what Describe writes, so order, spacing and the
// unreduced fractions count. Here 3/4 takes a width of 1280 to 960 and a height of 960 to 720,
// which is exactly the canvas. No offset appears in the text because none is set.
constexpr const char* kCanvas34 = "canvas 960x720; scaleX 3/4";

// An archive holding every probe entry of the title.
const OpenArchive& AllProbes() {
  // Built on the first call and kept until the program ends, so the tests can share the reference
  // without loading the archive again. It is const because a change made by one test would reach
  // the others. Each kind of picture has its own probe entry, cgak10a for charcg and bg001ks for
  // bgcg among them; dropping one from the list would turn the matching rows of that kind into
  // failures.
  static const OpenArchive archive(
      "all_probes.pak",
      rules::ArchiveBytes({"cgak10a", "fgay02b", "bg001ks", "s_ayu1", "title_bg", "other01"}));
  return archive;
}

// The caller owns the record and passes it in, so a test can look at the fields after a refusal as
// well as after a match. That matters because the return value and the fields are separate
// results: a row can match and still leave nothing set.
bool RunProfile0(const OpenArchive& archive, const std::string& name, const char* path,
                 const std::vector<std::uint8_t>& bytes, std::int32_t virtualNumber,
                 CompositionRule& rule) {
  // The matcher and the number 0 belong together. The number only selects which title's probe
  // entries are looked up, so another number with this matcher refuses names that otherwise fit,
  // as the last test of this file checks.
  return rules::RunRuleInto(MatchRulesProfile0, 0, archive, name, path, bytes, virtualNumber, rule);
}

// Empty on purpose: it only ties the test body to the four row tables below, and each row runs as
// a test of its own. The test names come from rules::CaseName, and GoogleTest demands that they
// differ within one table. Since bg012 stands in the Bgcg table four times with other bounds, the
// entry name alone could not serve as the test name.
class Profile0Rows : public ::testing::TestWithParam<RuleCase> {};

// A row reads: entry name, path, width, height, virtual number, whether a rule is found, and the
// expected text. A base is built from the stem, the group's digit and the listed suffix: cgay12an
// gives cgay1, then 0, then an, so cgay10an, while cgay17a falls into the other digit group and
// gives cgay13a. A base equal to the entry's own name is dropped, so cgay31b matches with an empty
// text. The tall pictures step by 960, a third of their height of 2880: virtual number 3 gives
// -1920, 4 gives -960 and 5 gives no offset.
TEST_P(Profile0Rows, GiveTheRowsFields) {
  // The shared check compares the match and the text, then hands back the record so that the
  // fields below can be read directly. They are checked for refused rows too, where they must be
  // just as untouched.
  const CompositionRule rule = rules::ExpectRowCase(MatchRulesProfile0, 0, AllProbes(), GetParam());
  // This title never touches the vertical scale, the fills or the depth.
  EXPECT_EQ(rule.scaleYNum, 0);
  // A scale of 0/0 means that none was set, which is not the same as an explicit 1/1. Both halves
  // are checked so that a row writing only one of them is noticed.
  EXPECT_EQ(rule.scaleYDen, 0);
  // The width stands for the whole rectangle here: a fill without width covers nothing, whatever
  // its colour and position say.
  EXPECT_EQ(rule.fillRects[0].width, 0);
  EXPECT_EQ(rule.fillRects[1].width, 0);
  // Zero is the state in which no depth is forced.
  EXPECT_EQ(rule.depthOverride, 0);
}

// Branch 1: character pictures. Bounds play no part here.
INSTANTIATE_TEST_SUITE_P(
    CharacterGroups, Profile0Rows,
    ::testing::Values(
        // cgak1?: offsetY 15 for every name of the group.
        RuleCase{"cgak15", kCharcg, 800, 600, 0, true, "base cgak10; offset 0,15"},
        RuleCase{"cgak15a", kCharcg, 800, 600, 0, true, "base cgak10a; offset 0,15"},
        RuleCase{"cgak10a", kCharcg, 800, 600, 0, true, "offset 0,15"},  // own base dropped
        RuleCase{"cgak15x", kCharcg, 800, 600, 0, true, "offset 0,15"},  // suffix not listed
        RuleCase{"cgak1", kCharcg, 800, 600, 0, true, "base cgak10; offset 0,15"},
        RuleCase{"CGAK15.cz", kCharcg, 800, 600, 0, true, "base cgak10; offset 0,15"},
        // cgay1[12] and cgay1[457]: offset 5 chooses the group.
        RuleCase{"cgay11", kCharcg, 800, 600, 0, true, "base cgay10"},
        RuleCase{"cgay12an", kCharcg, 800, 600, 0, true, "base cgay10an"},
        RuleCase{"cgay11bn", kCharcg, 800, 600, 0, true, "base cgay10bn"},
        RuleCase{"cgay12n", kCharcg, 800, 600, 0, true, "base cgay10n"},
        RuleCase{"cgay14", kCharcg, 800, 600, 0, true, "base cgay13"},
        RuleCase{"cgay17a", kCharcg, 800, 600, 0, true, "base cgay13a"},
        RuleCase{"cgay15b", kCharcg, 800, 600, 0, true, "base cgay13b"},
        RuleCase{"cgay16a", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgay13a", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgay11x", kCharcg, 800, 600, 0, false, ""},
        // cgay2? and cgay3?, with the rows that leave the stem.
        RuleCase{"cgay25an", kCharcg, 800, 600, 0, true, "base cgay22an"},
        RuleCase{"cgay2xb", kCharcg, 800, 600, 0, true, "base cgay20b"},
        RuleCase{"cgay21n", kCharcg, 800, 600, 0, true, "base cgay20n"},
        RuleCase{"cgay35b", kCharcg, 800, 600, 0, true, "base cgay31b"},
        RuleCase{"cgay34bn", kCharcg, 800, 600, 0, true, "base cgay31bn"},
        RuleCase{"cgay33", kCharcg, 800, 600, 0, true, "base cgay30"},
        RuleCase{"cgay33an", kCharcg, 800, 600, 0, false, ""},
        // Its own base: something was set, so the tail reports a match
        // although nothing is left once the base is dropped.
        RuleCase{"cgay31b", kCharcg, 800, 600, 0, true, ""},
        // cgkay groups: the key runs to offset 6, the suffix from offset 7.
        RuleCase{"cgkay15", kCharcg, 800, 600, 0, true, "base cgkay10"},
        RuleCase{"cgkay15n", kCharcg, 800, 600, 0, true, "base cgkay10n"},
        RuleCase{"cgkay2x", kCharcg, 800, 600, 0, true, "base cgkay20"},
        RuleCase{"cgkay23n", kCharcg, 800, 600, 0, true, "base cgkay20n"},
        RuleCase{"cgkay15a", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgkr15", kCharcg, 800, 600, 0, true, "base cgkr10"},
        RuleCase{"cgkr25n", kCharcg, 800, 600, 0, true, "base cgkr20n"},
        // cgmi: offsetY 10; cgmi1* never gets a base.
        RuleCase{"cgmi1", kCharcg, 800, 600, 0, true, "offset 0,10"},
        RuleCase{"cgmi15zz", kCharcg, 800, 600, 0, true, "offset 0,10"},
        RuleCase{"cgmi22b", kCharcg, 800, 600, 0, true, "base cgmi20b; offset 0,10"},
        RuleCase{"cgmi21n", kCharcg, 800, 600, 0, true, "base cgmi20n; offset 0,10"},
        RuleCase{"cgmi2", kCharcg, 800, 600, 0, true, "base cgmi20; offset 0,10"},
        // cgmk: canvas and offsetY for every name of the group.
        RuleCase{"cgmk15bn", kCharcg, 800, 600, 0, true,
                 "base cgmk12bn; canvas 960x720; offset 0,-65"},
        RuleCase{"cgmk13n", kCharcg, 800, 600, 0, true,
                 "base cgmk11n; canvas 960x720; offset 0,-65"},
        RuleCase{"cgmk11bc", kCharcg, 800, 600, 0, true,
                 "base cgmk10bc; canvas 960x720; offset 0,-65"},
        RuleCase{"cgmk15zz", kCharcg, 800, 600, 0, true, "canvas 960x720; offset 0,-65"},
        RuleCase{"cgmk24bc", kCharcg, 800, 600, 0, true,
                 "base cgmk20bc; canvas 960x720; offset 0,-60"},
        RuleCase{"cgmk20", kCharcg, 800, 600, 0, true, "canvas 960x720; offset 0,-60"},
        RuleCase{"cgny14bn", kCharcg, 800, 600, 0, true, "base cgny10bn"},
        RuleCase{"cgny23a", kCharcg, 800, 600, 0, true, "base cgny20a"},
        RuleCase{"cgny23c", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgsy11b", kCharcg, 800, 600, 0, true, "base cgsy10b"},
        RuleCase{"cgsy11n", kCharcg, 800, 600, 0, false, ""},
        // Names that fit no group.
        RuleCase{"cgsr15", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgam10", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgmk35", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgak", kCharcg, 800, 600, 0, false, ""}),
    rules::CaseName);

// Branches 2 to 5: the "bgcg" archive.
INSTANTIATE_TEST_SUITE_P(
    BgcgBranches, Profile0Rows,
    ::testing::Values(RuleCase{"bg012", kBgcg, 1280, 960, 0, true, kCanvas34},
                      RuleCase{"bg012", kBgcg, 1280, 720, 0, true, kCanvas34},
                      RuleCase{"bg112", kBgcg, 1280, 720, 0, true, "canvas 960x720; offset -160,0"},
                      RuleCase{"bg1", kBgcg, 1280, 960, 0, true, "canvas 960x720; offset -160,0"},
                      RuleCase{"bg212", kBgcg, 1280, 960, 0, false, ""},
                      RuleCase{"bg012", kBgcg, 1280, 800, 0, false, ""},
                      RuleCase{"bg012", kBgcg, 1024, 960, 0, false, ""},
                      RuleCase{"fg001", kBgcg, 1280, 720, 0, true, kCanvas34},
                      RuleCase{"fg001", kBgcg, 1280, 961, 0, false, ""},
                      RuleCase{"cgxx01", kBgcg, 640, 480, 0, true, "scaleX 3/4"},
                      // Branch 5 places the slices of the tall pictures by virtual number.
                      RuleCase{"tate_all", kBgcg, 1280, 2880, 3, true,
                               "canvas 960x720; scaleX 3/4; offset 0,-1920"},
                      RuleCase{"tate_all", kBgcg, 1280, 2880, 4, true,
                               "canvas 960x720; scaleX 3/4; offset 0,-960"},
                      RuleCase{"tate_all", kBgcg, 1280, 2880, 5, true, kCanvas34},
                      RuleCase{"tate_ally", kBgcg, 1280, 2880, 6, true,
                               "canvas 960x720; scaleX 3/4; offset 0,-1920"},
                      RuleCase{"tate_ally", kBgcg, 1280, 2880, 7, true,
                               "canvas 960x720; scaleX 3/4; offset 0,-960"},
                      RuleCase{"tate_ally", kBgcg, 1280, 2880, 8, true, kCanvas34},
                      RuleCase{"tate_all", kBgcg, 1280, 2880, 0, false, ""},
                      RuleCase{"tate_all", kBgcg, 1280, 2880, 9, false, ""},
                      RuleCase{"tate_all", kBgcg, 1280, 2880, 2, false, ""}),
    rules::CaseName);

// Branch 6: event pictures; placement and base are independent.
INSTANTIATE_TEST_SUITE_P(
    EventPictures, Profile0Rows,
    ::testing::Values(RuleCase{"fgay05c", kEventcg, 1280, 960, 0, true,
                               "base fgay05a; canvas 960x720; scaleX 3/4"},
                      RuleCase{"fgay05c", kEventcg, 1280, 720, 0, true, "base fgay05a"},
                      RuleCase{"fgay03b", kEventcg, 1280, 960, 0, true, kCanvas34},
                      RuleCase{"fgay03b", kEventcg, 1280, 720, 0, false, ""},
                      RuleCase{"fgay02a", kEventcg, 800, 600, 0, true, "base fgay02b"},
                      RuleCase{"fgay08c", kEventcg, 800, 600, 0, true, "base fgay08a"},
                      RuleCase{"fgay22c", kEventcg, 800, 600, 0, true, "base fgay22a"},
                      RuleCase{"fgay22b", kEventcg, 800, 600, 0, false, ""},
                      RuleCase{"fgay05bx", kEventcg, 800, 600, 0, false, ""},
                      RuleCase{"fgmi07e", kEventcg, 800, 600, 0, true, "base fgmi07b"},
                      RuleCase{"fgmi21b", kEventcg, 800, 600, 0, true, "base fgmi21a"},
                      RuleCase{"fgmk11c", kEventcg, 800, 600, 0, true, "base fgmk11a"},
                      RuleCase{"fgmk15b", kEventcg, 800, 600, 0, true, "base fgmk15a"},
                      RuleCase{"fgny031c", kEventcg, 800, 600, 0, true, "base fgny031a"},
                      RuleCase{"fgny04e", kEventcg, 800, 600, 0, true, "base fgny04a"},
                      RuleCase{"fgny08b", kEventcg, 800, 600, 0, true, "base fgny08a"},
                      RuleCase{"fgsr032c", kEventcg, 800, 600, 0, true, "base fgsr032a"},
                      RuleCase{"fgsr24c", kEventcg, 800, 600, 0, true, "base fgsr24a"},
                      RuleCase{"fgsr11b", kEventcg, 800, 600, 0, true, "base fgsr11a"},
                      RuleCase{"fgxx05b", kEventcg, 800, 600, 0, false, ""}),
    rules::CaseName);

// Branches 7 to 10: whole names, each with its canvas, scale and offsets.
INSTANTIATE_TEST_SUITE_P(
    WholeNames, Profile0Rows,
    ::testing::Values(
        RuleCase{"logo2", kSyscg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 300/185; offset -348,-136"},
        // Virtual entry 10's source is placed by name alone.
        RuleCase{"logo2", kSyscg, 800, 600, 10, true,
                 "canvas 960x720; scaleX 300/185; offset -348,-136"},
        RuleCase{"logo1", kSyscg, 800, 600, 0, false, ""},
        RuleCase{"title_bg", kSyscg, 800, 600, 0, true, kCanvas34},
        RuleCase{"title_logo", kSyscg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 740/714; offset 64,-24"},
        RuleCase{"title_bg2", kSyscg, 800, 600, 0, false, ""},
        RuleCase{"s_ayu1", kOthcg, 800, 600, 0, true, "canvas 960x720; scaleX 3/4; offset -30,122"},
        RuleCase{"s_ayu2", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 300/440; offset 10,2"},
        RuleCase{"s_mai1", kOthcg, 800, 600, 0, true, "canvas 960x720; scaleX 3/4; offset 0,15"},
        RuleCase{"s_mak2", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 304/400; offset -20,110"},
        RuleCase{"s_nay1", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 359/400; offset -48,4"},
        RuleCase{"s_sio1", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 336/400; offset -68,4"},
        RuleCase{"s_sio2", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 330/400; offset -62,26"},
        RuleCase{"s_op01", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 255/400; offset 108,4"},
        RuleCase{"s_op08", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 255/400; offset 108,4"},
        RuleCase{"s_op98", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 255/400; offset 108,4"},
        RuleCase{"s_op99", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 255/400; offset 108,4"},
        RuleCase{"s_op00", kOthcg, 800, 600, 0, false, ""},
        RuleCase{"s_op09", kOthcg, 800, 600, 0, false, ""},
        RuleCase{"s_op97", kOthcg, 800, 600, 0, false, ""},
        RuleCase{"s_op011", kOthcg, 800, 600, 0, false, ""},
        RuleCase{"sayu_01", kOthcg, 800, 600, 0, true, "canvas 960x720; scaleX 3/4; offset 0,36"},
        RuleCase{"sayu_010", kOthcg, 800, 600, 0, false, ""}),
    rules::CaseName);

// ---- Guard, probes and branch selection ------------------------------------

TEST(Profile0Guard, AHeaderOf15BytesNeverGetsARule) {
  // One record serves both calls, so the refusal and the match differ in nothing but the header
  // size.
  CompositionRule rule;
  // The name, the path and the probe all fit, so only the size of 15 can cause the refusal. A
  // character name is used because its branch ignores the bounds, which keeps them from being a
  // second reason.
  EXPECT_FALSE(RunProfile0(AllProbes(), "cgak15", kCharcg, RuleHeader(1280, 960, 15), 0, rule));
  // Refusing is not enough, the record has to stay empty too. This name would otherwise have left
  // a base and an offset of 15, so any text here would mean that the rows ran before the guard.
  EXPECT_EQ(Describe(rule), "");
  // The counterpart to the refusal: 16 is the smallest size that passes, which pins the limit from
  // both sides.
  EXPECT_TRUE(RunProfile0(AllProbes(), "cgak15", kCharcg, RuleHeader(1280, 960, 16), 0, rule));
}

TEST(Profile0Guard, DataThatIsNotCzOrTooShortGetsNoRule) {
  CompositionRule rule;
  // Starts from a valid header and changes a single byte of the mark at its front. With the mark
  // intact, bg012 at 1280 by 960 gets the 3/4 canvas placement, so the changed byte is the only
  // reason for the refusal.
  std::vector<std::uint8_t> notCz = RuleHeader(1280, 960);
  notCz[2] = '5';
  EXPECT_FALSE(RunProfile0(AllProbes(), "bg012", kBgcg, notCz, 0, rule));
  std::vector<std::uint8_t> cut = RuleHeader(1280, 960);
  // Keeps bytes 0 to 26 and passes the shorter size along. A bgcg name is needed here, since its
  // rows depend on the bounds and a matcher that did not check the size would read past the end of
  // the vector.
  cut.resize(27);  // the bounds are not all there
  EXPECT_FALSE(RunProfile0(AllProbes(), "bg012", kBgcg, cut, 0, rule));
  EXPECT_EQ(Describe(rule), "");
}

TEST(Profile0Probes, AMissingProbeMeansNoRuleEvenForAFittingName) {
  // Leaves out cgak10a, the character probe, and keeps bg001ks, so that one archive can show a
  // kind without its probe next to a kind that has it.
  const OpenArchive lacking("lacking.pak",
                            rules::ArchiveBytes({"fgay02b", "bg001ks", "s_ayu1", "title_bg"}));
  // An archive that failed to load would refuse the names as well, and the test would then pass
  // for the wrong reason. The assertion stops it before that can happen.
  ASSERT_TRUE(lacking.loaded);
  CompositionRule rule;
  EXPECT_FALSE(RunProfile0(lacking, "cgay10a", kCharcg, RuleHeader(1280, 960), 0, rule));
  EXPECT_EQ(Describe(rule), "");
  // The other kinds still have their probes.
  EXPECT_TRUE(RunProfile0(lacking, "bg012", kBgcg, RuleHeader(1280, 960), 0, rule));
}

TEST(Profile0Probes, AnArchiveWithoutNamesHasNoProbe) {
  // The entries are the same kind of probes as elsewhere, but the archive is written without their
  // names. A probe is found by name, so cgak10a being in the list does not help.
  const OpenArchive numbered("numbered.pak",
                             rules::ArchiveBytes({"cgak10a", "bg001ks"}, /*names=*/false));
  ASSERT_TRUE(numbered.loaded);
  CompositionRule rule;
  // With a named cgak10a this call would match, as the guard test shows with the same entry and
  // path, so the refusal comes from the lookup of the probe.
  EXPECT_FALSE(RunProfile0(numbered, "cgak15", kCharcg, RuleHeader(1280, 960), 0, rule));
}

TEST(Profile0Branches, ACharacterNameInACharcgAndBgcgPathTakesBranch1Only) {
  // The path holds two kinds at once, so the order of the branches decides and not the position in
  // the path. The bounds of 800 by 600 fit no bgcg placement, which leaves the names to tell the
  // branches apart.
  const char* both = "d:/charcg/bgcg";
  CompositionRule rule;
  EXPECT_TRUE(RunProfile0(AllProbes(), "cgak15", both, RuleHeader(800, 600), 0, rule));
  // The stem cgak1 with the digit 0 gives cgak10, and the group adds its offset of 15. A scale of
  // 3/4 in this text would mean that a bgcg branch had also written to the record.
  EXPECT_EQ(Describe(rule), "base cgak10; offset 0,15");
  // A name no group knows gets nothing, not branch 4's scale.
  EXPECT_FALSE(RunProfile0(AllProbes(), "cgxx01", both, RuleHeader(800, 600), 0, rule));
  // The record held a base and an offset after the first call, so the empty text also shows that
  // RunProfile0 starts from a cleared record and carries nothing over.
  EXPECT_EQ(Describe(rule), "");
}

TEST(Profile0Branches, TheFirstBranchTakenStaysEvenWhenItsProbeIsMissing) {
  // Branch 1 is taken by the path and fails its probe; branch 4 would have
  // given scale 3/4 and has its probe.
  const OpenArchive noCharacterProbe("no_character_probe.pak", rules::ArchiveBytes({"bg001ks"}));
  // Needed because both an unloaded archive and a missing probe end in a refusal.
  ASSERT_TRUE(noCharacterProbe.loaded);
  CompositionRule rule;
  // Once the path has chosen a branch, a failed probe ends the search. Trying the later branches
  // instead would give this picture the placement of another kind.
  EXPECT_FALSE(
      RunProfile0(noCharacterProbe, "cgxx01", "d:/charcg/bgcg", RuleHeader(800, 600), 0, rule));
  EXPECT_EQ(Describe(rule), "");
  // The control for the refusal above: same archive, name and bounds, with only charcg gone from
  // the path. The match proves that branch 4 and its probe work, so the refusal was due to branch
  // 1 taking the path.
  EXPECT_TRUE(RunProfile0(noCharacterProbe, "cgxx01", kBgcg, RuleHeader(800, 600), 0, rule));
  EXPECT_EQ(Describe(rule), "scaleX 3/4");
}

TEST(Profile0Branches, AnEventNameInABgcgAndEventcgPathIsABgcgPicture) {
  CompositionRule rule;
  // The bounds are chosen to tell the two branches apart. At 1280 by 720 the event row for fgay05c
  // gives only the base fgay05a, while the bgcg row gives a canvas and a scale without a base, so
  // the text shows which one ran. Although eventcg comes first in the path, bgcg wins by the order
  // of the branches.
  EXPECT_TRUE(
      RunProfile0(AllProbes(), "fgay05c", "d:/eventcg/bgcg", RuleHeader(1280, 720), 0, rule));
  EXPECT_EQ(Describe(rule), kCanvas34);  // branch 3: no base
}

TEST(Profile0Branches, NamesAndPathsOfNoBranchGetNoRule) {
  CompositionRule rule;
  // The name fits a character group, but no branch knows the kind of this path.
  EXPECT_FALSE(
      RunProfile0(AllProbes(), "cgak15", "d:/novel/data/voice", RuleHeader(800, 600), 0, rule));
  // Shares its tail with s_ayu1, which has a rule, so this checks that the start of the name
  // counts too.
  EXPECT_FALSE(RunProfile0(AllProbes(), "xx_ayu1", kOthcg, RuleHeader(800, 600), 0, rule));
  // A name of two characters is too short for any of the character groups. The virtual number 3,
  // which places a slice of tate_all under bgcg, must not bring a rule by itself.
  EXPECT_FALSE(RunProfile0(AllProbes(), "ta", kCharcg, RuleHeader(800, 600), 3, rule));
}

TEST(Profile0Branches, TheProfileArgumentChoosesTheProbeColumn) {
  // With the second title's column the character probe is "cghh01n".
  for (TitleProfile profile : {1, 7}) {
    // Calls the harness directly because RunProfile0 always passes 0. The archive holds cgak10a
    // but not cghh01n, so a match here would mean that the number was ignored and the first
    // title's probe was looked up after all.
    EXPECT_FALSE(rules::RunRuleOn(MatchRulesProfile0, profile, AllProbes().index,
                                  AllProbes().file.Get(), RuleHeader(800, 600), "cgak15", kCharcg,
                                  0)
                     .matched)
        << profile;
  }
}

}  // namespace
}  // namespace vesmar
