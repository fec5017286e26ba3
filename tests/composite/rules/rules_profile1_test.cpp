// The second title's rule tables, case by case from their rows: the bounds
// placements, key groups whose own placements add to them, stem choices and
// suffixes in test order, virtual entries 9 and 10, then guard and probes.
#include <gtest/gtest.h>

#include "composite/compose_entry.h"
#include "composite/composition_rule.h"
#include "kit/entry_positions.h"
#include "kit/rule_harness.h"

namespace vesmar {
namespace {

namespace rules = kit::rules;
using kit::OpenArchive;
using rules::Describe;
using rules::RuleCase;
using rules::RuleHeader;

// The drive and folder differ from the first title's and hold a space, which makes no difference:
// only the kind inside the path is looked for.
constexpr const char* kCharcg = "e:/other title/charcg";
constexpr const char* kBgcg = "e:/other title/bgcg";
constexpr const char* kEventcg = "e:/other title/eventcg";
constexpr const char* kSyscg = "e:/other title/syscg";
constexpr const char* kOthcg = "e:/other title/othcg";

// The same placement text as in the first title's tests, because 1280 by 960 at 3/4 is again
// exactly the canvas of 960 by 720.
constexpr const char* kCanvas34 = "canvas 960x720; scaleX 3/4";
// The two fills are bands across the full canvas width. The first covers rows 0 to 119, the second
// starts at 600 and ends at 720, the canvas height, which leaves 480 rows between them. The scale
// stays written as 970/1280 because the fraction is not reduced, so a row storing 97/128 would
// fail the comparison.
constexpr const char* kVirtual9 =
    "canvas 960x720; scaleX 970/1280; offset -12,129; fill1 0xFF000000 0,0 960x120; "
    "fill2 0xFF000000 0,600 960x120";
// The bands cover rows 0 to 21 and 562 to 719, since 562 plus 158 is 720, and leave 540 rows
// between them. No canvas or scale stands here because the text is for bounds that bring no
// placement; with 1280 by 960 the same bands follow the canvas and the 3/4 scale.
constexpr const char* kWhiteBands =
    "offset 0,30; fill1 0xFFFFFFFF 0,0 960x22; fill2 0xFFFFFFFF 0,562 960x158";

const OpenArchive& AllProbes() {
  // Loaded once and shared by the tests, like any function-local static. The list must stay
  // without the first title's own probes such as title_bg or bg001ks: the lookup test at the end
  // counts on the first title refusing this archive, and adding title_bg would hand logo2 to the
  // first title.
  static const OpenArchive archive("all_probes.pak",
                                   rules::ArchiveBytes({"cghh01n", "d_dash01", "bg003_1", "aug_01",
                                                        "scenario_bg_hat", "other01"}));
  return archive;
}

// Returns whether a rule was found and leaves the fields in the caller's record, so that tests can
// check both. The order is name, then path, which is the reverse of the order in RuleInputs.
bool RunProfile1(const OpenArchive& archive, const std::string& name, const char* path,
                 const std::vector<std::uint8_t>& bytes, std::int32_t virtualNumber,
                 CompositionRule& rule) {
  // The matcher brings this title's rows and the number 1 its probe entries. Both have to change
  // together, because the rows are only reached once the probe of their kind is found.
  return rules::RunRuleInto(MatchRulesProfile1, 1, archive, name, path, bytes, virtualNumber, rule);
}

// Carries no state; it joins the test body to the four tables below. Several entries stand in a
// table more than once with other bounds or virtual numbers, bg008 five times, so the names from
// rules::CaseName must not rest on the entry name alone, as GoogleTest refuses duplicates.
class Profile1Rows : public ::testing::TestWithParam<RuleCase> {};

// The offsets in the character rows are sums. A width of 1280 places the picture at -160 and cgka1
// adds -5, so cgka13 ends at -165. A width of 1016 places it at -28, which gives cgka10 -33 and,
// with the 42 of its own group, cgpo99 14. The height has no say, and 1017 brings no placement.
// Suffixes are tested in order and only the listed part is kept: cghi13tn gives cghi10tn, cghi13ts
// gives cghi10t and cghi19nx gives cghi10n.
TEST_P(Profile1Rows, GiveTheRowsFields) {
  // The returned record is not needed here. This title's rows do write fills and the vertical
  // scale, so there are no fields that must stay empty for all of them, and the text comparison
  // covers what each row sets.
  rules::ExpectRowCase(MatchRulesProfile1, 1, AllProbes(), GetParam());
}

// Branch 1: the width placement, then the group's own placement added to it.
INSTANTIATE_TEST_SUITE_P(CharacterPlacements, Profile1Rows,
                         ::testing::Values(RuleCase{"cgka13", kCharcg, 1280, 960, 0, true,
                                                    "base cgka10; canvas 960x720; offset -165,0"},
                                           RuleCase{"cgka10", kCharcg, 1016, 720, 0, true,
                                                    "canvas 960x720; offset -33,0"},
                                           RuleCase{"cgpo99", kCharcg, 1016, 1, 0, true,
                                                    "canvas 960x720; scaleX 368/400; offset 14,95"},
                                           RuleCase{"cgxx01", kCharcg, 1280, 0, 0, true,
                                                    "canvas 960x720; offset -160,0"},
                                           RuleCase{"cgxx01", kCharcg, 1017, 720, 0, false, ""},
                                           RuleCase{"cgka11", kCharcg, 800, 600, 0, true,
                                                    "offset -5,0"}),
                         rules::CaseName);

// Branch 1 rows, with bounds that bring no placement.
INSTANTIATE_TEST_SUITE_P(
    CharacterGroups, Profile1Rows,
    ::testing::Values(
        // cghh0*: only the whole name cghh0?n selects "cghh01n".
        RuleCase{"cghh05", kCharcg, 800, 600, 0, true, "base cghh01; offset 1,0"},
        RuleCase{"cghh05n", kCharcg, 800, 600, 0, true, "base cghh01n; offset 1,0"},
        RuleCase{"cghh05nn", kCharcg, 800, 600, 0, true, "base cghh01; offset 1,0"},
        RuleCase{"cghh01", kCharcg, 800, 600, 0, true, "offset 1,0"},  // own base dropped
        // Offset 6 sees what the cut left behind: "cghh0" then 'n'.
        RuleCase{"cghh0.n", kCharcg, 800, 600, 0, true, "base cghh01n; offset 1,0"},
        // cghi: [>0] and [1-5] at offset 5, then (end), n*, tn*, t*.
        RuleCase{"cghi13", kCharcg, 800, 600, 0, true, "base cghi10"},
        RuleCase{"cghi13tn", kCharcg, 800, 600, 0, true, "base cghi10tn"},
        RuleCase{"cghi19nx", kCharcg, 800, 600, 0, true, "base cghi10n"},
        RuleCase{"cghi1a", kCharcg, 800, 600, 0, true, "base cghi10"},
        RuleCase{"cghi13ts", kCharcg, 800, 600, 0, true, "base cghi10t"},
        RuleCase{"cghi13x", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cghi10", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cghi1\xe9", kCharcg, 800, 600, 0, false, ""},  // a negative byte
        RuleCase{"cghi25t", kCharcg, 800, 600, 0, true, "base cghi20t"},
        RuleCase{"cghi26", kCharcg, 800, 600, 0, false, ""},
        // cghr.
        RuleCase{"cghr13s", kCharcg, 800, 600, 0, true, "base cghr10s; offset 2,0"},
        RuleCase{"cghr15s", kCharcg, 800, 600, 0, true, "offset 2,0"},
        RuleCase{"cghr10", kCharcg, 800, 600, 0, true, "offset 2,0"},
        RuleCase{"cghr19sn", kCharcg, 800, 600, 0, true, "base cghr10sn; offset 2,0"},
        RuleCase{"cghr23n", kCharcg, 800, 600, 0, true, "base cghr20n"},
        RuleCase{"cghr24", kCharcg, 800, 600, 0, true, "base cghr20"},
        RuleCase{"cghr25", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cghr25", kCharcg, 1280, 600, 0, true, "canvas 960x720; offset -160,0"},
        RuleCase{"cghr26sn", kCharcg, 800, 600, 0, true, "base cghr25sn"},
        RuleCase{"cghr2a", kCharcg, 800, 600, 0, true, "base cghr25"},
        // cgka: two stems, and the digits that fit neither.
        RuleCase{"cgka15sn", kCharcg, 800, 600, 0, true, "base cgka10sn; offset -5,0"},
        RuleCase{"cgka1zs", kCharcg, 800, 600, 0, true, "base cgka10s; offset -5,0"},
        RuleCase{"cgka12n", kCharcg, 800, 600, 0, true, "base cgka11n; offset -5,0"},
        RuleCase{"cgka14", kCharcg, 800, 600, 0, true, "base cgka11; offset -5,0"},
        RuleCase{"cgka10", kCharcg, 800, 600, 0, true, "offset -5,0"},
        RuleCase{"cgka25s", kCharcg, 800, 600, 0, true, "base cgka20s; offset -1,0"},
        RuleCase{"cgka20", kCharcg, 800, 600, 0, false, ""},
        // cgkn*: every name but cgkn01* gets a base.
        RuleCase{"cgkn05b", kCharcg, 800, 600, 0, true, "base cgkn01b; offset 1,0"},
        RuleCase{"cgkn11pn", kCharcg, 800, 600, 0, true, "base cgkn01pn; offset 1,0"},
        RuleCase{"cgkn02bn", kCharcg, 800, 600, 0, true, "base cgkn01bn; offset 1,0"},
        RuleCase{"cgkn0", kCharcg, 800, 600, 0, true, "base cgkn01; offset 1,0"},
        RuleCase{"cgkn01b", kCharcg, 800, 600, 0, true, "offset 1,0"},
        RuleCase{"cgkn05x", kCharcg, 800, 600, 0, true, "offset 1,0"},
        // cgks, cgmc.
        RuleCase{"cgks11n", kCharcg, 800, 600, 0, true, "base cgks10n"},
        RuleCase{"cgks10", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgmc15", kCharcg, 800, 600, 0, true, "base cgmc10"},
        RuleCase{"cgmc25n", kCharcg, 800, 600, 0, true, "base cgmc20n"},
        RuleCase{"cgmc20", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgmc41n", kCharcg, 800, 600, 0, true, "offset 1,0"},
        RuleCase{"cgmc55", kCharcg, 800, 600, 0, true, "base cgmc50; offset 1,0"},
        RuleCase{"cgmc50", kCharcg, 800, 600, 0, true, "offset 1,0"},
        RuleCase{"cgmc3", kCharcg, 800, 600, 0, false, ""},
        // cgmg.
        RuleCase{"cgmg11", kCharcg, 800, 600, 0, true, "base cgmg10; offset 3,0"},
        RuleCase{"cgmg10", kCharcg, 800, 600, 0, true, "offset 3,0"},
        RuleCase{"cgmg25s", kCharcg, 800, 600, 0, true, "base cgmg21s; offset 3,0"},
        RuleCase{"cgmg25sn", kCharcg, 800, 600, 0, true, "base cgmg21sn; offset 3,0"},
        RuleCase{"cgmg25", kCharcg, 800, 600, 0, true, "offset 3,0"},  // sn*, s* only
        RuleCase{"cgmg21s", kCharcg, 800, 600, 0, true, "offset 3,0"},
        RuleCase{"cgmg33n", kCharcg, 800, 600, 0, true, "base cgmg30n; offset 1,0"},
        RuleCase{"cgmg35sn", kCharcg, 800, 600, 0, true, "base cgmg30sn; offset 1,0"},
        RuleCase{"cgmg36n", kCharcg, 800, 600, 0, true, "base cgmg34n; offset 1,0"},
        RuleCase{"cgmg36s", kCharcg, 800, 600, 0, true, "offset 1,0"},
        RuleCase{"cgmg34", kCharcg, 800, 600, 0, true, "offset 1,0"},
        // cgmz.
        RuleCase{"cgmz14sn", kCharcg, 800, 600, 0, true, "base cgmz10sn"},
        RuleCase{"cgmz19p", kCharcg, 800, 600, 0, true, "base cgmz10p"},
        RuleCase{"cgmz1a", kCharcg, 800, 600, 0, true, "base cgmz10"},
        RuleCase{"cgmz18n", kCharcg, 800, 600, 0, true, "base cgmg17n"},
        RuleCase{"cgmz18", kCharcg, 800, 600, 0, true, "base cgmg17"},
        RuleCase{"cgmz18s", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgmz12", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgmz17", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgmz25pn", kCharcg, 800, 600, 0, true, "base cgmz20pn; offset -1,0"},
        RuleCase{"cgmz20", kCharcg, 800, 600, 0, true, "offset -1,0"},
        RuleCase{"cgmz31", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgmz31k", kCharcg, 800, 600, 0, true, "base cgmz30k"},
        RuleCase{"cgmz31hn", kCharcg, 800, 600, 0, true, "base cgmz30hn"},
        RuleCase{"cgmz33", kCharcg, 800, 600, 0, true, "base cgmz31"},
        RuleCase{"cgmz3zn", kCharcg, 800, 600, 0, true, "base cgmz31n"},
        RuleCase{"cgmz33h", kCharcg, 800, 600, 0, true, "base cgmz30h"},
        RuleCase{"cgmz32", kCharcg, 800, 600, 0, false, ""},
        // cgpo: a scale and two added offsets for every name of the group.
        RuleCase{"cgpo99", kCharcg, 800, 600, 0, true, "scaleX 368/400; offset 42,95"},
        RuleCase{"cgpo20h1", kCharcg, 800, 600, 0, true,
                 "base cgpo10h; scaleX 368/400; offset 42,95"},
        RuleCase{"cgpo20t", kCharcg, 800, 600, 0, true,
                 "base cgpo10t; scaleX 368/400; offset 42,95"},
        // cgur: fourteen suffixes, then the whole name cgur13a.
        RuleCase{"cgur13a", kCharcg, 800, 600, 0, true, "base cgur04a; offset 1,0"},
        RuleCase{"cgur11", kCharcg, 800, 600, 0, true, "offset 1,0"},
        RuleCase{"cgur05do", kCharcg, 800, 600, 0, true, "base cgur01d; offset 1,0"},
        RuleCase{"cgur02on", kCharcg, 800, 600, 0, true, "base cgur01on; offset 1,0"},
        RuleCase{"cgur12t", kCharcg, 800, 600, 0, true, "base cgur01t; offset 1,0"},
        RuleCase{"cgur03en", kCharcg, 800, 600, 0, true, "base cgur01en; offset 1,0"},
        RuleCase{"cgur03c", kCharcg, 800, 600, 0, true, "base cgur01c; offset 1,0"},
        RuleCase{"cgur03", kCharcg, 800, 600, 0, true, "base cgur01; offset 1,0"},
        RuleCase{"cgur21", kCharcg, 800, 600, 0, true, "offset 1,0"},
        // cgyk.
        RuleCase{"cgyk15", kCharcg, 800, 600, 0, true, "base cgyk10"},
        RuleCase{"cgyk12s", kCharcg, 800, 600, 0, true, "base cgyk10s"},
        RuleCase{"cgyk10", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgyk31", kCharcg, 800, 600, 0, true, "base cgyk30"},
        RuleCase{"cgyk31n", kCharcg, 800, 600, 0, true, "base cgyk30n"},
        RuleCase{"cgyk31s", kCharcg, 800, 600, 0, false, ""},
        RuleCase{"cgzz", kCharcg, 800, 600, 0, false, ""}),
    rules::CaseName);

// Branches 2 to 4: backgrounds and event pictures.
INSTANTIATE_TEST_SUITE_P(
    BackgroundsAndEvents, Profile1Rows,
    ::testing::Values(
        RuleCase{"bg021x", kBgcg, 1280, 720, 0, true,
                 "base bg016n2; canvas 960x720; scaleX 3/4; scaleY 1/1"},
        RuleCase{"bg024", kBgcg, 800, 600, 0, true, "base bg016n2; scaleY 1/1"},
        RuleCase{"bg020", kBgcg, 800, 600, 0, false, ""},
        RuleCase{"bg007n1o", kBgcg, 800, 600, 0, true, "base bg007n1c"},
        RuleCase{"bg007n2o", kBgcg, 800, 600, 0, true, "base bg007n2c"},
        RuleCase{"bg007yo", kBgcg, 800, 600, 0, true, "base bg007yc"},
        RuleCase{"bg010b", kBgcg, 1280, 960, 0, true, "base bg010; canvas 960x720; scaleX 3/4"},
        RuleCase{"bg011n1", kBgcg, 800, 600, 0, true, "base bg011n2"},
        RuleCase{"bg013m", kBgcg, 800, 600, 0, true, "base bg013"},
        RuleCase{"bg016n3", kBgcg, 800, 600, 0, true, "base bg016n2"},
        RuleCase{"bg025fo", kBgcg, 800, 600, 0, true, "base bg025f"},
        RuleCase{"bg025o", kBgcg, 800, 600, 0, true, "base bg025"},
        RuleCase{"bg025so", kBgcg, 800, 600, 0, true, "base bg025s"},
        RuleCase{"bg025sox", kBgcg, 800, 600, 0, false, ""},
        // Virtual entry 9 replaces the placement's scale; elsewhere the
        // placement alone.
        RuleCase{"bg008", kBgcg, 1280, 960, 9, true, kVirtual9},
        RuleCase{"bg008", kBgcg, 800, 600, 9, true, kVirtual9},
        RuleCase{"bg008", kBgcg, 1280, 960, 0, true, kCanvas34},
        RuleCase{"bg008", kBgcg, 1280, 960, 10, true, kCanvas34},
        RuleCase{"bg008", kBgcg, 800, 600, 0, false, ""},
        RuleCase{"bg010b", kBgcg, 800, 600, 9, true, "base bg010"},  // an earlier row fits
        // Branch 3: 1280 x 960 only.
        RuleCase{"d_002", kEventcg, 1280, 720, 0, false, ""},
        RuleCase{"d_002", kEventcg, 1280, 960, 0, true, kCanvas34},
        // Branch 4.
        RuleCase{"fgmz16", kEventcg, 1280, 960, 0, true,
                 "canvas 960x720; scaleX 3/4; offset 0,30; fill1 0xFFFFFFFF 0,0 960x22; "
                 "fill2 0xFFFFFFFF 0,562 960x158"},
        RuleCase{"fgmz16a", kEventcg, 800, 600, 0, true, kWhiteBands},
        RuleCase{"fgmz16b", kEventcg, 1280, 960, 0, true, kCanvas34},
        RuleCase{"fgmz16b", kEventcg, 800, 600, 0, false, ""},
        RuleCase{"fgmz16c8x", kEventcg, 800, 600, 0, true, "base fgmz16c"},
        RuleCase{"fgmz16c9", kEventcg, 800, 600, 0, true, "base fgmz16c"},
        RuleCase{"fgmz25b", kEventcg, 800, 600, 0, true, "base fgmz25a"},
        RuleCase{"fgka02a", kEventcg, 1280, 720, 0, true, kCanvas34},  // own base dropped
        // Its own base and nothing else: the tail still reports a match.
        RuleCase{"fgka02a", kEventcg, 800, 600, 0, true, ""},
        RuleCase{"fgka22c", kEventcg, 800, 600, 0, true, "base fgka22a"},
        RuleCase{"fgkn18", kEventcg, 800, 600, 0, true, "base fgkn18b"},
        RuleCase{"fgkn01c", kEventcg, 800, 600, 0, true, "base fgkn01a"},
        RuleCase{"fgmg21b", kEventcg, 800, 600, 0, true, "base fgmg21a"},
        RuleCase{"fgmg13", kEventcg, 800, 600, 0, true, "base fgmg13a"},
        RuleCase{"fgmg14", kEventcg, 800, 600, 0, false, ""},
        RuleCase{"fgay05c", kEventcg, 800, 600, 0, false, ""}),
    rules::CaseName);

// Branches 5 to 9.
INSTANTIATE_TEST_SUITE_P(
    OtherAndSystem, Profile1Rows,
    ::testing::Values(
        RuleCase{"day_01", kOthcg, 800, 600, 0, true,
                 "canvas 960x720; offset -160,0; fill1 0xFFFFFFFF 780,520 300x200"},
        RuleCase{"day01", kOthcg, 800, 600, 0, false, ""},
        RuleCase{"kday3", kOthcg, 800, 600, 0, true, "canvas 960x720; offset -160,0"},
        RuleCase{"scenario_bg", kSyscg, 800, 600, 0, true, "canvas 960x720; offset -160,0"},
        RuleCase{"scenario_bg_hat", kSyscg, 800, 600, 0, true,
                 "base scenario_bg; canvas 960x720; offset -160,0"},
        RuleCase{"scenario_bg2", kSyscg, 800, 600, 0, false, ""},
        RuleCase{"title3x", kSyscg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 3/4; offset 0,22; fill1 0x00000000 0,0 960x45; "
                 "fill2 0x00000000 0,390 960x330"},
        RuleCase{"title1", kSyscg, 800, 600, 0, true,
                 "canvas 960x720; scaleX 3/4; offset 0,22; fill1 0x00000000 0,0 960x45; "
                 "fill2 0x00000000 0,390 960x330"},
        RuleCase{"title5", kSyscg, 800, 600, 0, false, ""},
        RuleCase{"title0", kSyscg, 800, 600, 0, false, ""},
        RuleCase{"logo2", kSyscg, 800, 600, 10, true,
                 "canvas 135x105; scaleX 900/1280; offset -545,-285"},
        RuleCase{"logo2", kSyscg, 800, 600, 0, false, ""},
        RuleCase{"logo2", kSyscg, 800, 600, 9, false, ""}),
    rules::CaseName);

// ---- Guard, probes and branch selection ------------------------------------

TEST(Profile1Guard, AHeaderOf15BytesNeverGetsARule) {
  // Starts empty, so any text found after the call was written by the call.
  CompositionRule rule;
  // The probe is present and cgka13 would match at this width, which leaves the header size of 15
  // as the only reason to refuse.
  EXPECT_FALSE(RunProfile1(AllProbes(), "cgka13", kCharcg, RuleHeader(1280, 960, 15), 0, rule));
  // The width placement is applied before the name groups are looked at, so the guard has to come
  // before both. If it came later, a canvas and an offset of -160 would be left in the record of a
  // picture that has no rule.
  EXPECT_EQ(Describe(rule), "");
}

TEST(Profile1Probes, ACharacterArchiveWithoutItsProbeGetsNoRuleWhateverTheName) {
  // Everything but the character probe cghh01n and the neutral other01 is kept, so that the last
  // check of this test can still find the event probe.
  const OpenArchive lacking(
      "lacking.pak", rules::ArchiveBytes({"d_dash01", "bg003_1", "aug_01", "scenario_bg_hat"}));
  // Without this check a failed load would look the same as a missing probe, and the loop below
  // would pass without testing anything.
  ASSERT_TRUE(lacking.loaded);
  CompositionRule rule;
  // One name each from three groups with different kinds of result: two stems with an added
  // offset, a scale for the whole group, and a group whose base depends on the whole name. None of
  // them may get past the missing probe.
  for (const char* name : {"cgka13", "cgpo99", "cghh05"}) {
    // A width of 1280 gives a placement even to names of no group, as the cgxx01 row shows. Using
    // it here proves that the probe also stands before the width placement and not just before the
    // groups.
    EXPECT_FALSE(RunProfile1(lacking, name, kCharcg, RuleHeader(1280, 960), 0, rule)) << name;
    // A refusal that still left the canvas or the -160 behind would be caught here, and the name
    // in the message tells which entry did it.
    EXPECT_EQ(Describe(rule), "") << name;
  }
  // The control: d_dash01 is still in the archive, so an event picture of 1280 by 960 gets its
  // placement. The refusals above are therefore tied to the character kind and not to the archive
  // as a whole.
  EXPECT_TRUE(RunProfile1(lacking, "d_002", kEventcg, RuleHeader(1280, 960), 0, rule));
}

TEST(Profile1Probes, TheVirtualEntriesNeedTheirKindsProbesToo) {
  // Keeps the character probe and leaves out bg003_1 and scenario_bg_hat, the entries that the
  // bgcg and syscg kinds depend on. A probe of another kind must not stand in for them.
  const OpenArchive lacking("lacking.pak", rules::ArchiveBytes({"cghh01n", "other01"}));
  ASSERT_TRUE(lacking.loaded);
  CompositionRule rule;
  // With its probe this call gives the two black bands of virtual entry 9. The bounds would also
  // fit the plain 3/4 placement, so the refusal shows that neither way round the probe exists.
  EXPECT_FALSE(RunProfile1(lacking, "bg008", kBgcg, RuleHeader(1280, 960), 9, rule));
  // The row for logo2 goes by name and virtual number, and its bounds are not what is missing
  // here: the same 800 by 600 matches in the table above.
  EXPECT_FALSE(RunProfile1(lacking, "logo2", kSyscg, RuleHeader(800, 600), 10, rule));
}

TEST(Profile1Branches, ACharacterNameInACharcgAndEventcgPathTakesBranch1) {
  CompositionRule rule;
  EXPECT_TRUE(
      RunProfile1(AllProbes(), "cgka13", "e:/charcg/eventcg", RuleHeader(1280, 960), 0, rule));
  // The -165 is the proof that branch 1 ran in full: -160 from the width of 1280 and -5 from the
  // cgka1 group, with the base cgka10 built from the stem.
  EXPECT_EQ(Describe(rule), "base cgka10; canvas 960x720; offset -165,0");
}

TEST(Profile1Branches, TheKindIsFoundAnywhereInThePath) {
  CompositionRule rule;
  // The kind stands in the middle of the path with another folder after it, so a comparison with
  // only the last folder would miss it.
  EXPECT_TRUE(RunProfile1(AllProbes(), "kday1", "e:/othcg/pack", RuleHeader(800, 600), 0, rule));
  // The same entry under another kind gets nothing, which shows that the name by itself does not
  // select a row.
  EXPECT_FALSE(RunProfile1(AllProbes(), "kday1", "e:/syscg/pack", RuleHeader(800, 600), 0, rule));
}

TEST(Profile1Rules, FieldsTheRowsDoNotNameKeepTheirValues) {
  // The pipeline does not reset the record between titles; a row assigns
  // only what it names, and an added offset builds on what is there.
  CompositionRule rule;
  // The cgpo rows set no depth, so this value has to come out unchanged.
  rule.depthOverride = 24;
  // Not zero, so that adding can be told from assigning: the group's 95 must lead to 100, while an
  // assignment would leave 95.
  rule.offsetY = 5;
  // RuleInputs holds only a pointer to these bytes, so the buffer has to live until the matcher
  // has returned. The same goes for the header bytes below.
  rules::NameBuffer name("cgpo99");
  // These bounds bring no width placement. With 1280 or 1016 a canvas and a further offset would
  // join in and hide what the group itself does.
  const std::vector<std::uint8_t> bytes = RuleHeader(800, 600);
  // Built by hand because this test needs its prepared record to reach the matcher as it is, and
  // RunProfile1 starts from a cleared one. The members are filled by position: file, index, data,
  // size, path, name, virtual position, with the path ahead of the name.
  const RuleInputs inputs{AllProbes().file.Get(),
                          &AllProbes().index,
                          bytes.data(),
                          static_cast<std::uint32_t>(bytes.size()),
                          kCharcg,
                          name.bytes,
                          kit::VirtualPosition(0)};
  // The number 1 must agree with the matcher, otherwise the probe of another title would be looked
  // up and the call would refuse.
  EXPECT_TRUE(MatchRulesProfile1(inputs, 1, rule));
  // The scale is assigned, the horizontal offset goes from 0 to 42, the vertical one from 5 to
  // 100, and the depth of 24 is left alone. Code that reuses a record must therefore clear it
  // first if it wants the rule alone.
  EXPECT_EQ(Describe(rule), "scaleX 368/400; offset 42,100; depth 24");
}

// The lookup asks the first title before this one: its branches take the
// same names and paths, and only its missing probes let this title's rows in.
bool FindRule(const OpenArchive& archive, const char* name, const char* path,
              std::int32_t virtualNumber, CompositionRule& rule) {
  // Local to the call, like the header bytes. That is enough because the lookup is finished before
  // this function returns, and the caller gets only the record and the result.
  rules::NameBuffer buffer(name);
  // The bounds are fixed at 1280 by 960 since the tests below do not turn on them: virtual entry 9
  // gives the same fields for other bounds, and logo2 is placed without them.
  const std::vector<std::uint8_t> bytes = RuleHeader(1280, 960);
  const RuleInputs inputs{archive.file.Get(),
                          &archive.index,
                          bytes.data(),
                          static_cast<std::uint32_t>(bytes.size()),
                          path,
                          buffer.bytes,
                          kit::VirtualPosition(virtualNumber)};
  // No title number is passed, as the lookup goes through the titles itself and supplies each with
  // its own. That makes it the right call for checking the order of the titles, which the direct
  // matcher calls cannot show.
  return FindCompositionRule(inputs, rule);
}

TEST(Profile1Lookup, VirtualEntries9And10PassTheFirstTitlesBranches) {
  CompositionRule rule;
  // The archive has no bg001ks, so the first title refuses the bgcg path and the search goes on to
  // this title, whose row for virtual entry 9 then applies.
  EXPECT_TRUE(FindRule(AllProbes(), "bg008", kBgcg, 9, rule));
  EXPECT_EQ(Describe(rule), kVirtual9);
  EXPECT_TRUE(FindRule(AllProbes(), "logo2", kSyscg, 10, rule));
  // The same record held two fills after the first lookup, and none are left in this text. The
  // lookup thus begins with a cleared record, even though a matcher by itself keeps what it finds.
  EXPECT_EQ(Describe(rule), "canvas 135x105; scaleX 900/1280; offset -545,-285");
}

TEST(Profile1Lookup, AnArchiveWithTheFirstTitlesProbeGetsTheFirstTitlesLogo) {
  // Holds the syscg probes of both titles, so both could answer for logo2 and only the order in
  // which they are asked decides.
  const OpenArchive both("both_titles.pak", rules::ArchiveBytes({"title_bg", "scenario_bg_hat"}));
  CompositionRule rule;
  EXPECT_TRUE(FindRule(both, "logo2", kSyscg, 10, rule));
  // This is the first title's row, which takes logo2 by name whatever the virtual number is. The
  // second title would have given a canvas of 135 by 105, so a change in the order of the titles
  // shows up here at once.
  EXPECT_EQ(Describe(rule), "canvas 960x720; scaleX 300/185; offset -348,-136");
}

}  // namespace
}  // namespace vesmar
