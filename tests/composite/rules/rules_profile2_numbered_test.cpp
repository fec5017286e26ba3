// The third title's numbered archives (character, background, event): branch
// choice by exact entry count and path, placements, and the base chosen by
// entry number at range ends, cycle wraps and exceptions. Expected bases are
// worked out by hand from the title's tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "kit/entry_positions.h"
#include "kit/rule_harness.h"
#include "kit/test_names.h"

namespace vesmar::profile2_test {

using kit::rules::CountOnlyIndex;
using kit::rules::ExpectRule;
using kit::rules::RuleCase;
using kit::rules::RuleOutcome;
using kit::rules::RuleRequest;
using kit::rules::RunRule;
namespace {

// A numbered branch is taken when the path contains its word and the archive has its exact entry
// count: 1910 for character, 266 for background and 325 for event pictures. The tests imitate such
// archives with an index that carries just the count, then run a request and compare match, base
// and placement. Parameter tables walk the number ranges, and single tests cover what else changes
// the outcome: the spelling of the name, bounds, tail, virtual number, cut entries and values
// already in the rule.
constexpr const char* kCharPath = "c:/game/charcg";
constexpr const char* kBgPath = "c:/game/bgcg";
constexpr const char* kEventPath = "c:/game/eventcg";

// Turns a table number into the base name the rules report: 2 becomes "00002", and 0, which means
// no base, becomes an empty string. The width is a minimum, so a longer number would not be cut.
std::string Five(int base) {
  if (base == 0) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%05d", base);
  return text;
}

// ---- Character pictures: base by number ------------------------------------

struct CharacterCase {
  // Requested as a plain decimal name. 0 and 1893 are included to step outside the table at both
  // ends.
  int n;
  int base;   // 0: none
  bool wide;  // canvas 1080 wide
};
// GoogleTest finds this through the type's namespace, so it has to stay beside the struct. A
// failure then reads N=52 and not a dump of bytes.
void PrintTo(const CharacterCase& c, std::ostream* os) {
  *os << "N=" << c.n;
}

// Carries no state; a case is a number, its expected base and whether its canvas is the wide one.
class CharacterBaseTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterBaseTest, BaseAndCanvasFollowTheNumber) {
  const CharacterCase& c = GetParam();
  // Only the entry count matters to this branch, so no file is needed. The request leaves the
  // bounds at the harness defaults, which fit the character branch.
  const PakIndex index = CountOnlyIndex(1910);
  const RuleOutcome got =
      RunRule(MatchRulesProfile2, 2, {.name = std::to_string(c.n), .path = kCharPath}, index);
  EXPECT_TRUE(got.matched);  // the placement alone is a match
  // The base and the placement are checked together because they vary separately: a number without
  // a base still gets the full placement, and the offset stays -169 on both canvas widths.
  ExpectRule(got, Five(c.base),
             {.canvasWidth = c.wide ? 1080 : 960, .canvasHeight = 720, .offsetX = -169});
}

// The cases sit on both sides of the range ends and cycle wraps, where a shift by one would show.
// For 186, (186 - 43) mod 9 = 8 gives 43 + 8 = 51. For 202, the fifth place of the list of eight
// holds 210, not 202. For 1188, (1188 - 1097) mod 23 = 22 gives 1119. For 1716, (1716 - 1585) mod
// 7 = 5 gives 1590, and 1717 lands on the empty seventh place. Several numbers, such as 549 and
// 577, break the pattern around them and must be kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CharacterBaseTest,
    ::testing::Values(
        // 1 + (N - 1) mod 2, then the lone rows
        CharacterCase{1, 1, false}, CharacterCase{2, 2, false}, CharacterCase{19, 1, false},
        CharacterCase{20, 2, false}, CharacterCase{21, 0, false}, CharacterCase{22, 2, false},
        CharacterCase{23, 0, false}, CharacterCase{42, 0, false},
        // 43 + (N - 43) mod 9: under a plain decimal name the base 00043 stays
        CharacterCase{43, 43, false}, CharacterCase{51, 51, false}, CharacterCase{52, 43, false},
        CharacterCase{186, 51, false}, CharacterCase{187, 187, false},
        CharacterCase{194, 188, false}, CharacterCase{195, 0, false}, CharacterCase{196, 0, false},
        CharacterCase{197, 196, false},
        // C8 (198, 199, 200, 201, 210, 203, 204, 205) and the lists between
        CharacterCase{198, 198, false}, CharacterCase{202, 210, false},
        CharacterCase{205, 205, false}, CharacterCase{206, 198, false},
        CharacterCase{216, 200, false}, CharacterCase{217, 200, false},
        CharacterCase{220, 210, false}, CharacterCase{225, 205, false},
        CharacterCase{226, 198, false}, CharacterCase{284, 200, false},
        CharacterCase{285, 200, false}, CharacterCase{292, 205, false},
        CharacterCase{293, 198, false}, CharacterCase{311, 200, false},
        // cycle of eleven from 312, starting with none
        CharacterCase{312, 0, false}, CharacterCase{313, 201, false},
        CharacterCase{320, 198, false}, CharacterCase{322, 200, false},
        CharacterCase{323, 0, false}, CharacterCase{344, 200, false},
        CharacterCase{345, 201, false}, CharacterCase{349, 205, false},
        CharacterCase{350, 350, false}, CharacterCase{354, 350, false},
        CharacterCase{365, 353, false}, CharacterCase{366, 0, false},
        // 367 + (N - 367) mod 12, then N - 170, N - 184
        CharacterCase{367, 367, false}, CharacterCase{378, 378, false},
        CharacterCase{379, 367, false}, CharacterCase{535, 367, false},
        CharacterCase{536, 368, false}, CharacterCase{537, 367, false},
        CharacterCase{548, 378, false}, CharacterCase{549, 367, false},
        CharacterCase{552, 368, false}, CharacterCase{553, 369, false},
        CharacterCase{562, 378, false}, CharacterCase{563, 0, false},
        CharacterCase{564, 563, false}, CharacterCase{565, 0, false},
        // even/odd with the exceptions 577 and 579
        CharacterCase{566, 566, false}, CharacterCase{567, 567, false},
        CharacterCase{576, 566, false}, CharacterCase{577, 566, false},
        CharacterCase{579, 566, false}, CharacterCase{581, 567, false},
        CharacterCase{593, 567, false}, CharacterCase{594, 594, false},
        CharacterCase{600, 594, false}, CharacterCase{653, 599, false},
        CharacterCase{654, 0, false}, CharacterCase{655, 0, false}, CharacterCase{656, 656, false},
        CharacterCase{660, 598, false}, CharacterCase{661, 661, false},
        CharacterCase{662, 656, false}, CharacterCase{665, 0, false},
        CharacterCase{666, 598, false}, CharacterCase{667, 0, false},
        CharacterCase{668, 668, false}, CharacterCase{719, 671, false},
        CharacterCase{720, 720, false}, CharacterCase{723, 720, false},
        // 724/725 alternating with restarts and exceptions; canvas 1080 wide
        CharacterCase{724, 724, true}, CharacterCase{727, 725, true}, CharacterCase{728, 0, true},
        CharacterCase{729, 724, true}, CharacterCase{740, 725, true}, CharacterCase{741, 0, true},
        CharacterCase{742, 724, true}, CharacterCase{745, 725, true}, CharacterCase{746, 746, true},
        CharacterCase{747, 724, true}, CharacterCase{750, 725, true}, CharacterCase{762, 725, true},
        CharacterCase{763, 746, true}, CharacterCase{764, 0, true}, CharacterCase{766, 0, true},
        CharacterCase{767, 767, true}, CharacterCase{770, 767, true}, CharacterCase{771, 0, true},
        CharacterCase{772, 772, false}, CharacterCase{775, 772, false},
        CharacterCase{776, 776, false}, CharacterCase{782, 776, false},
        CharacterCase{783, 783, true}, CharacterCase{842, 786, true}, CharacterCase{843, 843, true},
        CharacterCase{866, 846, true}, CharacterCase{867, 0, true}, CharacterCase{868, 0, true},
        CharacterCase{869, 869, false}, CharacterCase{987, 875, false},
        CharacterCase{988, 0, false}, CharacterCase{991, 0, false},
        // cycle of eight from 992
        CharacterCase{992, 992, false}, CharacterCase{993, 870, false},
        CharacterCase{999, 999, false}, CharacterCase{1000, 992, false},
        CharacterCase{1015, 999, false}, CharacterCase{1016, 0, false},
        CharacterCase{1019, 0, false}, CharacterCase{1020, 1020, false},
        CharacterCase{1094, 1024, false}, CharacterCase{1095, 1095, false},
        CharacterCase{1096, 1095, false},
        // three runs of the same cycle of 23
        CharacterCase{1097, 1097, false}, CharacterCase{1119, 1119, false},
        CharacterCase{1120, 1097, false}, CharacterCase{1188, 1119, false},
        CharacterCase{1189, 0, false}, CharacterCase{1214, 0, false},
        CharacterCase{1215, 1097, false}, CharacterCase{1375, 1119, false},
        CharacterCase{1376, 0, false}, CharacterCase{1401, 0, false},
        CharacterCase{1402, 1097, false}, CharacterCase{1562, 1119, false},
        CharacterCase{1563, 0, false}, CharacterCase{1568, 1568, false},
        CharacterCase{1569, 1568, false}, CharacterCase{1570, 0, false},
        CharacterCase{1584, 0, false},
        // cycle of seven with none at its seventh place
        CharacterCase{1585, 1585, false}, CharacterCase{1590, 1590, false},
        CharacterCase{1591, 0, false}, CharacterCase{1592, 1585, false},
        CharacterCase{1716, 1590, false}, CharacterCase{1717, 0, false},
        CharacterCase{1718, 1718, false}, CharacterCase{1719, 0, false},
        CharacterCase{1724, 1718, false}, CharacterCase{1725, 0, false},
        CharacterCase{1726, 0, false}, CharacterCase{1733, 0, false},
        // the lists and short cycles of 1726 to 1733
        CharacterCase{1734, 1726, false}, CharacterCase{1741, 1727, false},
        CharacterCase{1747, 1728, false}, CharacterCase{1748, 1730, false},
        CharacterCase{1752, 1729, false}, CharacterCase{1753, 1730, false},
        CharacterCase{1758, 1730, false}, CharacterCase{1759, 1731, false},
        CharacterCase{1765, 1731, false}, CharacterCase{1772, 1732, false},
        CharacterCase{1773, 1733, false}, CharacterCase{1776, 1731, false},
        CharacterCase{1777, 1732, false}, CharacterCase{1779, 1727, false},
        CharacterCase{1783, 1732, false}, CharacterCase{1789, 1732, false},
        CharacterCase{1790, 1733, false}, CharacterCase{1792, 1728, false},
        CharacterCase{1793, 1732, false}, CharacterCase{1797, 1732, false},
        CharacterCase{1807, 1728, false}, CharacterCase{1808, 1732, false},
        CharacterCase{1811, 1732, false}, CharacterCase{1814, 1732, false},
        CharacterCase{1815, 1733, false}, CharacterCase{1816, 1733, false},
        CharacterCase{1817, 1817, false}, CharacterCase{1821, 1817, false},
        CharacterCase{1822, 1822, false}, CharacterCase{1835, 1823, false},
        CharacterCase{1836, 0, false}, CharacterCase{1837, 1837, false},
        CharacterCase{1838, 1837, false}, CharacterCase{1839, 0, false},
        CharacterCase{1840, 0, false}, CharacterCase{1841, 1841, false},
        CharacterCase{1845, 1841, false}, CharacterCase{1846, 1846, false},
        CharacterCase{1849, 1846, false}, CharacterCase{1887, 1848, false},
        CharacterCase{1888, 1888, false}, CharacterCase{1892, 1888, false},
        // past either end of the table
        CharacterCase{1893, 0, false}, CharacterCase{0, 0, false}),
    kit::NamedBy([](const CharacterCase& c) { return kit::NameOf("N", c.n); }));

TEST(Profile2Character, NameThatIsNoNumberGetsThePlacementOnly) {
  const PakIndex index = CountOnlyIndex(1910);
  // A name counts as a number only as a whole: 12a must not be read as 12, which would bring in
  // base 2. The ten-digit name also has to end without a base.
  for (const char* name : {"cgak10a", "", "12a", "1000000001"}) {
    const RuleOutcome got =
        RunRule(MatchRulesProfile2, 2, {.name = name, .path = kCharPath}, index);
    EXPECT_TRUE(got.matched) << name;
    ExpectRule(got, "", {.canvasWidth = 960, .canvasHeight = 720, .offsetX = -169});
  }
}

// The offset is the tail value minus 820, the height this branch demands, so 850 gives 30. The
// base is worked out separately: 1000 is eight past 992, one full cycle, and returns to 992.
TEST(Profile2Character, TailSetsOffsetYAsSignedDifference) {
  const PakIndex index = CountOnlyIndex(1910);
  RuleOutcome got =
      RunRule(MatchRulesProfile2, 2, {.name = "1000", .path = kCharPath, .tail = 850}, index);
  EXPECT_TRUE(got.matched);
  ExpectRule(got, "00992",
             {.canvasWidth = 960, .canvasHeight = 720, .offsetX = -169, .offsetY = 30});
  got = RunRule(MatchRulesProfile2, 2, {.name = "1000", .path = kCharPath, .tail = 0}, index);
  // A tail of zero is still a tail and pushes the offset below zero. The subtraction has to be
  // signed, or this would wrap to a huge positive value.
  EXPECT_EQ(got.rule.offsetY, -820);
  got = RunRule(MatchRulesProfile2, 2, {.name = "1000", .path = kCharPath, .tail = 0xFFFF}, index);
  // The tail is read as unsigned: 0xFFFF counts as 65535 and gives 64715. Read as -1 it would give
  // -821.
  EXPECT_EQ(got.rule.offsetY, 0xFFFF - 820);
}

TEST(Profile2Character, WithoutTailOffsetYIsLeftAsItWas) {
  const PakIndex index = CountOnlyIndex(1910);
  // The rule starts with offsetY 7. Starting from zero, a branch that wrongly cleared the field
  // would look the same as one that left it alone.
  const RuleOutcome got = RunRule(MatchRulesProfile2, 2, {.name = "1000", .path = kCharPath}, index,
                                  kInvalidFile, {.offsetY = 7});
  EXPECT_EQ(got.rule.offsetY, 7);
}

// The header announces a tail; the entry is cut at each length around its end
// and the extension's. Only a whole tail sets offsetY; without a whole
// extension there is no rule at all.
TEST(Profile2Character, OnlyAWholeTailSetsOffsetY) {
  const PakIndex index = CountOnlyIndex(1910);
  const struct {
    // How many bytes of the entry remain. The header still announces the tail, so the rules have
    // to compare what is announced with what is really there.
    std::size_t keep;
    std::int32_t canvasWidth;  // 960 once the branch applies
    // 7 is the value put in beforehand and means untouched; 30 is 850 - 820. The steps fall at 28,
    // where the extension is complete, and at 36, where the tail is.
    std::int32_t offsetY;
  } cases[] = {{15, 0, 7}, {27, 0, 7}, {28, 960, 7}, {29, 960, 7}, {35, 960, 7}, {36, 960, 30}};
  for (const auto& k : cases) {
    // The starting 7 separates the two outcomes: at 28 to 35 bytes the placement is set but
    // offsetY keeps 7, and below 28 the canvas stays at 0 as well.
    const RuleOutcome got = RunRule(
        MatchRulesProfile2, 2, {.name = "1000", .path = kCharPath, .tail = 850, .keep = k.keep},
        index, kInvalidFile, {.offsetY = 7});
    EXPECT_EQ(got.rule.canvasWidth, k.canvasWidth) << k.keep;
    EXPECT_EQ(got.rule.offsetY, k.offsetY) << k.keep;
  }
}

TEST(Profile2Character, OtherBoundsEndTheBranchWithNothingSet) {
  const PakIndex index = CountOnlyIndex(1910);
  // Each pair misses 1280x820 in its own way: by height, by one row, by one column, and with the
  // two sides swapped. The first pair spells out its type so that the bare braces after it can
  // take the same one.
  for (auto [w, h] : {std::pair<int, int>{1280, 720}, {1280, 821}, {1279, 820}, {820, 1280}}) {
    // The number has a base and a whole tail is present, so base, canvas and offset would all show
    // up if the branch went on after rejecting the bounds.
    const RuleOutcome got = RunRule(MatchRulesProfile2, 2,
                                    {.name = "1000",
                                     .path = kCharPath,
                                     .boundsWidth = static_cast<std::uint16_t>(w),
                                     .boundsHeight = static_cast<std::uint16_t>(h),
                                     .tail = 850},
                                    index);
    EXPECT_FALSE(got.matched) << w << "x" << h;
    ExpectRule(got, "", {});
  }
}

// The base is dropped when its five-digit text equals the requested name, so the comparison is of
// text and not of value. "00043" loses its base, while "43" keeps "00043" although both mean 43.
TEST(Profile2Character, OwnNumberInFiveDigitsDropsTheBase) {
  const PakIndex index = CountOnlyIndex(1910);
  struct Case {
    const char* name;
    const char* base;
  };
  // 01843 is the control: it is also written in five digits, but its base is another entry, 01841,
  // and therefore stays.
  for (const Case& c :
       {Case{"00043", ""}, Case{"43", "00043"}, Case{"01841", ""}, Case{"1841", "01841"},
        Case{"01843", "01841"}, Case{"00656", ""}, Case{"00772", ""}}) {
    const RuleOutcome got =
        RunRule(MatchRulesProfile2, 2, {.name = c.name, .path = kCharPath}, index);
    EXPECT_TRUE(got.matched) << c.name;  // the placement keeps the match
    // Only the base is compared, because the placement is the same with or without it and is what
    // keeps the request a match.
    EXPECT_EQ(got.base, c.base) << c.name;
  }
}

// One number can appear with several virtual numbers, so both are needed to identify a case; a
// base of 0 again means none.
struct VirtualCase {
  int n;
  int virtualNumber;
  int base;
};
// Prints both values, since 535 occurs three times and the number alone would not tell which case
// failed.
void PrintTo(const VirtualCase& c, std::ostream* os) {
  *os << "N=" << c.n << " virtual " << c.virtualNumber;
}

class CharacterVirtualTest : public ::testing::TestWithParam<VirtualCase> {};

// Virtual number 15 replaces the table's base with 378 inside a range of numbers. Outside it, and
// for other virtual numbers, the table still decides.
TEST_P(CharacterVirtualTest, FifteenUsesBase378OverItsRange) {
  const VirtualCase& c = GetParam();
  const PakIndex index = CountOnlyIndex(1910);
  // The name is written in five digits here, unlike in the plain number test, so the rule that
  // drops an entry's own number applies as well.
  const RuleOutcome got =
      RunRule(MatchRulesProfile2, 2,
              {.name = Five(c.n), .path = kCharPath, .virtualNumber = c.virtualNumber}, index);
  EXPECT_TRUE(got.matched);
  EXPECT_EQ(got.base, Five(c.base)) << c.n;
}

// 367 and 565 get the replacement while 366 and 568 do not, which brackets the range. The
// replacement goes through the own-number check too: 378 with virtual number 15 ends with no base.
INSTANTIATE_TEST_SUITE_P(Ranges, CharacterVirtualTest,
                         ::testing::Values(VirtualCase{535, 15, 378}, VirtualCase{535, 0, 367},
                                           VirtualCase{535, 14, 367}, VirtualCase{367, 15, 378},
                                           VirtualCase{565, 15, 378},  // the table alone gives none
                                           VirtualCase{366, 15, 0}, VirtualCase{568, 15, 566},
                                           VirtualCase{378, 15, 0}),
                         kit::NamedBy([](const VirtualCase& c) {
                           // GoogleTest requires distinct names within a suite, so the virtual
                           // number has to be part of the name; 535 alone would appear three
                           // times.
                           return kit::NameOf("N", c.n, "_virtual_", c.virtualNumber);
                         }));  // "00378" is its own base

// ---- Background pictures --------------------------------------------------

class BackgroundRows : public ::testing::TestWithParam<RuleCase> {};

// Placement by bounds and number; no base is ever set.
TEST_P(BackgroundRows, PlacementByBoundsAndNumber) {
  // An index with 266 entries is enough to reach this branch, and the invalid file handle shows
  // that nothing has to be read from the archive for these rows.
  kit::rules::ExpectRowCase(MatchRulesProfile2, 2, CountOnlyIndex(266), kInvalidFile, GetParam());
}

// A negative canvas width asks for the mirrored picture. The offset of 134 and 135 centres the
// unscaled picture: 1280 - 960 = 320, half of it on each side. Bounds and number act separately:
// with 800x600 the placement is gone, yet 134 still gets its offset and counts as a match. 150
// then sets just the vertical scale, which is not a match although the field stays set. Virtual
// number 14 does nothing without fitting bounds.
INSTANTIATE_TEST_SUITE_P(
    Rows, BackgroundRows,
    ::testing::Values(
        RuleCase{"00252", kBgPath, 1280, 720, 14, true, "canvas -960x720; scaleX 3/4"},
        RuleCase{"252", kBgPath, 1280, 720, 0, true, "canvas 960x720; scaleX 3/4"},
        RuleCase{"252", kBgPath, 1280, 960, 0, true, "canvas 960x720; scaleX 3/4"},
        // virtual 14 ends the branch before the numbered rows
        RuleCase{"134", kBgPath, 1280, 960, 14, true, "canvas -960x720; scaleX 3/4"},
        RuleCase{"134", kBgPath, 1280, 720, 0, true, "canvas 960x720; offset -160,0"},
        RuleCase{"135", kBgPath, 1280, 720, 0, true, "canvas 960x720; offset -160,0"},
        RuleCase{"150", kBgPath, 1280, 1440, 0, true, "canvas 960x1440; scaleX 3/4; scaleY 1/1"},
        RuleCase{"136", kBgPath, 1280, 720, 0, true, "canvas 960x720; scaleX 3/4; scaleY 1/1"},
        RuleCase{"226", kBgPath, 1280, 720, 0, true, "canvas 960x720; scaleX 3/4; scaleY 1/1"},
        // other bounds: the numbered rows alone
        RuleCase{"134", kBgPath, 800, 600, 0, true, "offset -160,0"},
        RuleCase{"150", kBgPath, 800, 600, 0, false, "scaleY 1/1"},
        RuleCase{"252", kBgPath, 800, 600, 14, false, ""},
        RuleCase{"1440", kBgPath, 1280, 1441, 0, false, ""}),
    kit::rules::CaseName);

// ---- Event pictures --------------------------------------------------------

struct EventCase {
  // Turned into a plain decimal name, which is why 306 can keep itself as its base.
  int n;
  int base;
};
// Labels a failing case by its number; it must stay in the struct's namespace to be found.
void PrintTo(const EventCase& c, std::ostream* os) {
  *os << "N=" << c.n;
}

class EventBaseTest : public ::testing::TestWithParam<EventCase> {};

// The bounds are fixed at 1280x960, so the placement is the same for each case and a match is
// certain even where no base exists. Only the base varies with the number.
TEST_P(EventBaseTest, BaseFromTheRanges) {
  const EventCase& c = GetParam();
  const PakIndex index = CountOnlyIndex(325);
  const RuleOutcome got = RunRule(
      MatchRulesProfile2, 2,
      {.name = std::to_string(c.n), .path = kEventPath, .boundsWidth = 1280, .boundsHeight = 960},
      index);
  EXPECT_TRUE(got.matched);
  // Both sides follow from the 3/4 scale: 1280 becomes 960 and 960 becomes 720.
  ExpectRule(got, Five(c.base),
             {.scaleXNum = 3, .scaleXDen = 4, .canvasWidth = 960, .canvasHeight = 720});
}

// A base is not always an earlier entry: 129 uses 130, 157 uses 158 and 283 uses 285, so code must
// not assume that it comes first. From 85 to 88 the base alternates between 83 and 84, but 99 and
// 100 share 97. Numbers used as a base, such as 130 and 284, mostly have none themselves; 306 is
// listed as its own.
INSTANTIATE_TEST_SUITE_P(
    Ranges, EventBaseTest,
    ::testing::Values(EventCase{1, 0}, EventCase{2, 0}, EventCase{3, 2}, EventCase{4, 2},
                      EventCase{5, 0}, EventCase{19, 18}, EventCase{74, 68}, EventCase{75, 0},
                      EventCase{85, 83}, EventCase{86, 84}, EventCase{87, 83}, EventCase{88, 84},
                      EventCase{99, 97}, EventCase{100, 97}, EventCase{101, 0}, EventCase{129, 130},
                      EventCase{130, 0}, EventCase{132, 130}, EventCase{157, 158},
                      EventCase{198, 197}, EventCase{199, 0}, EventCase{200, 199},
                      EventCase{221, 0}, EventCase{283, 285}, EventCase{284, 0},
                      EventCase{286, 285}, EventCase{287, 284}, EventCase{289, 284},
                      EventCase{305, 306}, EventCase{306, 306}, EventCase{307, 306},
                      EventCase{311, 310}, EventCase{312, 310}, EventCase{313, 0},
                      EventCase{325, 0}),
    kit::NamedBy([](const EventCase& c) { return kit::NameOf("N", c.n); }));

// The canvas height is not simply the scaled picture: 1920 * 3/4 = 1440, while the canvas is 1600
// high. Number 9 has no base, so the match comes from the placement.
TEST(Profile2Event, PlacementByBounds) {
  const PakIndex index = CountOnlyIndex(325);
  RuleOutcome got =
      RunRule(MatchRulesProfile2, 2,
              {.name = "9", .path = kEventPath, .boundsWidth = 1280, .boundsHeight = 1920}, index);
  EXPECT_TRUE(got.matched);
  ExpectRule(got, "", {.scaleXNum = 3, .scaleXDen = 4, .canvasWidth = 960, .canvasHeight = 1600});

  // Other bounds: the base alone, or nothing.
  got = RunRule(MatchRulesProfile2, 2,
                {.name = "4", .path = kEventPath, .boundsWidth = 800, .boundsHeight = 600}, index);
  // With these bounds no placement is set, so the base alone makes this a match. Number 2 below
  // has neither and is not one.
  EXPECT_TRUE(got.matched);
  ExpectRule(got, "00002", {});
  got = RunRule(MatchRulesProfile2, 2,
                {.name = "2", .path = kEventPath, .boundsWidth = 800, .boundsHeight = 600}, index);
  EXPECT_FALSE(got.matched);
  ExpectRule(got, "", {});

  // A listed N that is its own base keeps it only under a plain decimal name.
  got = RunRule(MatchRulesProfile2, 2,
                {.name = "00306", .path = kEventPath, .boundsWidth = 1280, .boundsHeight = 960},
                index);
  EXPECT_TRUE(got.matched);
  // The name equals the base text, so the base is dropped, and the request still matches because
  // its bounds give a placement.
  EXPECT_EQ(got.base, "");

  // 221 sets scale 3/4 whatever its bounds.
  got =
      RunRule(MatchRulesProfile2, 2,
              {.name = "221", .path = kEventPath, .boundsWidth = 800, .boundsHeight = 600}, index);
  EXPECT_TRUE(got.matched);
  // The bounds are the ones that left number 2 without a match, so this scale can only come from
  // the number. No canvas is set with it.
  ExpectRule(got, "", {.scaleXNum = 3, .scaleXDen = 4});
}

// ---- Choosing a numbered branch -------------------------------------------

struct ArchiveCase {
  // Compared as it stands, so the lower-case words have to appear in it; a path may hold the words
  // of two branches.
  const char* path;
  std::uint32_t entryCount;
  bool numbered;  // whether a numbered branch takes "4" (bounds 1280x820)
  // An empty text stands for no base. The harness reports the base as a string, so the comparison
  // is by content.
  const char* base;
};
void PrintTo(const ArchiveCase& c, std::ostream* os) {
  *os << c.path << " " << c.entryCount;
}

class NumberedArchiveTest : public ::testing::TestWithParam<ArchiveCase> {};

// The request is always number 4, so entry count and path are the only things that decide. Its
// base is 1 + (4 - 1) mod 2 = 2.
TEST_P(NumberedArchiveTest, ExactCountAndPathTogether) {
  const ArchiveCase& c = GetParam();
  const PakIndex index = CountOnlyIndex(c.entryCount);
  const RuleOutcome got = RunRule(MatchRulesProfile2, 2, {.name = "4", .path = c.path}, index);
  EXPECT_EQ(got.matched, c.numbered) << c.path << " " << c.entryCount;
  EXPECT_EQ(got.base, c.base);
}

// Counts one below and one above 1910 are refused, so there is no tolerance. Number 4 has base 2
// in the event table too, so the base alone does not say which branch answered; the entry count
// does.
INSTANTIATE_TEST_SUITE_P(
    Archives, NumberedArchiveTest,
    ::testing::Values(
        ArchiveCase{kCharPath, 1910, true, "00002"}, ArchiveCase{kCharPath, 1909, false, ""},
        ArchiveCase{kCharPath, 1911, false, ""}, ArchiveCase{"c:/game/data", 1910, false, ""},
        // the event count with a character path is no archive of either
        ArchiveCase{kCharPath, 325, false, ""}, ArchiveCase{kEventPath, 1910, false, ""},
        ArchiveCase{kEventPath, 326, false, ""}, ArchiveCase{kBgPath, 265, false, ""},
        // the first branch whose count and path fit wins
        ArchiveCase{"c:/eventcg/charcg", 1910, true, "00002"},
        ArchiveCase{"c:/bgcg/charcg", 1910, true, "00002"},
        // upper case never reaches the rules: the path is lower-cased first
        ArchiveCase{"c:/game/CHARCG", 1910, false, ""}),
    kit::NamedBy([](const ArchiveCase& c) { return kit::NameOf(c.path, "_of_", c.entryCount); }));

// The path contains both words, but 325 entries rule out the character branch, so the search goes
// on to the event branch. With bounds of 800x600 the character branch would have set nothing, so
// the base shows that the event branch answered.
TEST(Profile2Event, ChosenByCountAndPathEvenBesideACharacterPath) {
  const PakIndex index = CountOnlyIndex(325);
  const RuleOutcome got = RunRule(
      MatchRulesProfile2, 2,
      {.name = "4", .path = "c:/charcg/eventcg", .boundsWidth = 800, .boundsHeight = 600}, index);
  EXPECT_TRUE(got.matched);
  EXPECT_EQ(got.base, "00002");
}

// ---- The guard -------------------------------------------------------------

TEST(Profile2Guard, NotACzImageOrAShortHeaderSetsNothing) {
  const PakIndex index = CountOnlyIndex(1910);
  // A complete header with the bounds the character branch wants. The checks below each spoil one
  // thing about it.
  std::vector<std::uint8_t> bytes = kit::rules::RuleHeader(1280, 820);
  // The rest of the array is filled with zeros by the initialiser, so a rule that looks at a fixed
  // offset past a short name reads zero and not leftovers.
  char nameBuffer[kNameBufferSize] = "1000";
  const std::string path = kCharPath;
  // The inputs hold bare pointers into the index, bytes, path and name buffer, so these must
  // outlive each call below.
  RuleInputs inputs{
      kInvalidFile, &index,     bytes.data(),        static_cast<std::uint32_t>(bytes.size()),
      path.c_str(), nameBuffer, kit::kPlacedPosition};
  CompositionRule rule;
  // The control: the unspoiled inputs have to match first, or the refusals below could have some
  // other cause and would prove nothing.
  ASSERT_TRUE(MatchRulesProfile2(inputs, 2, rule));

  std::vector<std::uint8_t> notCz = bytes;
  // Changing the first byte is enough for the entry to be refused. The copy has the same length,
  // so entrySize stays valid when the pointer is swapped.
  notCz[0] = 'X';
  inputs.entryBytes = notCz.data();
  // The successful call above filled the rule. Without this reset its values would still be there
  // and the check for an empty rule would fail.
  rule = {};
  EXPECT_FALSE(MatchRulesProfile2(inputs, 2, rule));
  ExpectRule({false, rule, ""}, "", {});

  std::vector<std::uint8_t> shortHeader = bytes;
  // Only the length stated in the header changes; the bytes after it are still present. The
  // refusal therefore comes from what the header says and not from the size of the entry.
  shortHeader[4] = 15;  // headerLength 15
  inputs.entryBytes = shortHeader.data();
  rule = {};
  EXPECT_FALSE(MatchRulesProfile2(inputs, 2, rule));
  ExpectRule({false, rule, ""}, "", {});

  inputs.entryBytes = bytes.data();
  // The buffer is whole again and only the stated size is cut, one byte below the 28 at which the
  // branch applies in the tail test. The rules must go by entrySize and not read further.
  inputs.entrySize = 27;  // too short to hold the bounds
  rule = {};
  EXPECT_FALSE(MatchRulesProfile2(inputs, 2, rule));
}

// Neither the path nor the count fits a branch, so this profile sets nothing. The match is judged
// from the rule as it stands at the end, so a canvas that was already there is reported as a match
// and passed on unchanged.
TEST(Profile2Guard, TailStillJudgesWhatEarlierProfilesLeft) {
  const PakIndex index = CountOnlyIndex(1);
  const RuleOutcome got = RunRule(MatchRulesProfile2, 2, {.name = "x", .path = "c:/none"}, index,
                                  kInvalidFile, {.canvasWidth = 640, .canvasHeight = 480});
  EXPECT_TRUE(got.matched);
  ExpectRule(got, "", {.canvasWidth = 640, .canvasHeight = 480});
}

}  // namespace
}  // namespace vesmar::profile2_test
