// The third title's numbered archives name their entries by number, so the
// base of a character or event picture is chosen from ranges and cycles of
// numbers. The tables are data, checked at compile time for order and reach;
// one evaluator reads both. Placement is not decided here.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "composite/rules/rules_profile2_tables.h"

namespace vesmar {
namespace {

// Turns an entry number into the number of its base picture, then into a five-digit name.
// NumberedBase looks through a table's exceptions, then its rows, and EvaluateRow works out the
// base from the row that holds the number. The static_asserts prove the row properties that
// EvaluateRow relies on without testing them again, so a changed row must still compile through
// them. kNone is kNoBase narrowed to fit the 16-bit lists; it has to widen back to the same value,
// because callers compare the result with kNoBase.
constexpr std::int16_t kNone = static_cast<std::int16_t>(kNoBase);

// Row spellings: each helper reads as the rule it stands for.
constexpr RowBaseRule NoBase() {
  return {};
}
constexpr RowBaseRule Base(std::int32_t b) {
  return {BaseRule::Fixed, b, 0, 0, -1, nullptr, 0};
}
// a + (N - s) mod k
constexpr RowBaseRule Cycle(std::int32_t a, std::int32_t s, std::int32_t k) {
  // The -1 is a phase that never occurs, since N - s is not negative in a checked row, so no
  // number of the cycle is left out. Cycle(43, 43, 9) gives 51 for N = 186: 143 mod 9 is 8.
  return {BaseRule::Cycle, a, s, k, -1, nullptr, 0};
}
// a + (N - s) mod k, except none where (N - s) mod k is `phase`
constexpr RowBaseRule CycleNoneAt(std::int32_t a, std::int32_t s, std::int32_t k,
                                  std::int32_t phase) {
  // With (1585, 1585, 7, 6), 1591 has phase 6 and gets no base, while 1592 is back at phase 0 and
  // gets 1585.
  return {BaseRule::Cycle, a, s, k, phase, nullptr, 0};
}
// N - d
constexpr RowBaseRule Minus(std::int32_t d) {
  return {BaseRule::Minus, d, 0, 0, -1, nullptr, 0};
}
// Goes by the parity of N itself, not by its distance from the start of the row. The odd base
// travels in the field that holds the cycle length for other rules, so LargestBaseOf and
// EvaluateRow must both read it from there.
constexpr RowBaseRule EvenOdd(std::int32_t even, std::int32_t odd) {
  return {BaseRule::EvenOdd, even, 0, odd, -1, nullptr, 0};
}
// a cycle of the listed bases, N = s giving the first
template <std::size_t K>
constexpr RowBaseRule Sequence(std::int32_t s, const std::int16_t (&values)[K]) {
  // Keeps a pointer to the list, not a copy, so the list must be a constant with static storage.
  // The length comes from the array type and follows any edit to the list.
  return {BaseRule::Sequence, 0, s, 0, -1, values, static_cast<std::int32_t>(K)};
}
// the listed bases in order, one per N of the range
template <std::size_t K>
constexpr RowBaseRule InOrder(const std::int16_t (&values)[K]) {
  // There is no start number here: EvaluateRow counts from the first N of the row, so moving the
  // row's start shifts every base in it.
  return {BaseRule::InOrder, 0, 0, 0, -1, values, static_cast<std::int32_t>(K)};
}

// C8: the cycle of eight that several character ranges share (202 is not
// among them; 210 stands in its place).
constexpr std::int16_t kC8[] = {198, 199, 200, 201, 210, 203, 204, 205};

// Not a plain cycle: 219 and 220 share 210, 222 and 223 share 204, and 224 and 225 share 205. The
// kC8 cycle starts afresh at 226.
constexpr std::int16_t k217To225[] = {200, 201, 210, 210, 203, 204, 204, 205, 205};
constexpr std::int16_t k285To292[] = {200, 201, 210, 203, 204, 204, 205, 205};
// The gaps are part of the period: 312, 315 and 319 get no base, and 323 begins the second round
// with none again.
constexpr std::int16_t kElevenFrom312[] = {kNone, 201,   210, kNone, 203, 204,
                                           205,   kNone, 198, 199,   200};
constexpr std::int16_t k345To349[] = {201, 210, 203, 204, 205};
constexpr std::int16_t k563To565[] = {kNone, 563, kNone};
// 656 to 659 and 661 give their own number, 660 and 666 give 598, and 662 to 664 go back to 656 to
// 658.
constexpr std::int16_t k654To667[] = {kNone, kNone, 656, 657, 658,   659, 598,
                                      661,   656,   657, 658, kNone, 598, kNone};
// A mix of own numbers and earlier ones: 993 gives 870 and 995 gives 995. From 1000 on the same
// eight repeat, so 1000 gives 992.
constexpr std::int16_t kEightFrom992[] = {992, 870, 871, 995, 873, 997, 998, 999};
constexpr std::int16_t k1734To1747[] = {1726, 1728, 1729, 1730, 1731, 1732, 1726,
                                        1727, 1728, 1730, 1731, 1732, 1726, 1728};
constexpr std::int16_t kFiveFrom1748[] = {1730, 1732, 1726, 1728, 1729};
constexpr std::int16_t kSixFrom1759[] = {1731, 1732, 1726, 1728, 1729, 1730};
constexpr std::int16_t k1773To1776[] = {1733, 1726, 1728, 1731};
constexpr std::int16_t kSixFrom1777[] = {1732, 1726, 1727, 1728, 1729, 1730};
constexpr std::int16_t k1790To1792[] = {1733, 1726, 1728};
constexpr std::int16_t kFourFrom1793[] = {1732, 1726, 1728, 1731};
constexpr std::int16_t kThreeFrom1808[] = {1732, 1726, 1728};

// Numbered character pictures, N from 1 to 1892 without gaps.
constexpr NumberedRow kCharacterRows[] = {
    {1, 20, Cycle(1, 1, 2)},
    {21, 21, NoBase()},
    {22, 22, Base(2)},
    {23, 42, NoBase()},
    {43, 186, Cycle(43, 43, 9)},
    {187, 194, Cycle(187, 187, 2)},
    {195, 196, NoBase()},
    {197, 197, Base(196)},
    {198, 216, Sequence(198, kC8)},
    {217, 225, InOrder(k217To225)},
    {226, 284, Sequence(226, kC8)},
    {285, 292, InOrder(k285To292)},
    {293, 311, Sequence(293, kC8)},
    {312, 344, Sequence(312, kElevenFrom312)},
    {345, 349, InOrder(k345To349)},
    {350, 365, Cycle(350, 350, 4)},
    {366, 366, NoBase()},
    {367, 536, Cycle(367, 367, 12)},
    {537, 548, Minus(170)},
    {549, 552, Cycle(367, 549, 2)},
    {553, 562, Minus(184)},
    {563, 565, InOrder(k563To565)},
    {566, 593, EvenOdd(566, 567)},  // exceptions: 577, 579
    {594, 653, Cycle(594, 594, 6)},
    {654, 667, InOrder(k654To667)},
    {668, 719, Cycle(668, 668, 4)},
    {720, 723, Base(720)},
    // 724 and 725 alternating, the alternation starting again with 724 at
    // 729, 742 and 747; exceptions below.
    {724, 728, Cycle(724, 724, 2)},
    {729, 741, Cycle(724, 729, 2)},
    {742, 746, Cycle(724, 742, 2)},
    {747, 771, Cycle(724, 747, 2)},
    {772, 775, Base(772)},
    {776, 782, Base(776)},
    {783, 842, Cycle(783, 783, 4)},
    {843, 866, Cycle(843, 843, 4)},
    {867, 868, NoBase()},
    {869, 987, Cycle(869, 869, 7)},
    {988, 991, NoBase()},
    {992, 1015, Sequence(992, kEightFrom992)},
    {1016, 1019, NoBase()},
    {1020, 1094, Cycle(1020, 1020, 5)},
    {1095, 1096, Base(1095)},
    {1097, 1188, Cycle(1097, 1097, 23)},
    {1189, 1214, NoBase()},
    {1215, 1375, Cycle(1097, 1215, 23)},
    {1376, 1401, NoBase()},
    {1402, 1562, Cycle(1097, 1402, 23)},
    {1563, 1567, NoBase()},
    {1568, 1569, Base(1568)},
    {1570, 1584, NoBase()},
    {1585, 1717, CycleNoneAt(1585, 1585, 7, 6)},
    {1718, 1725, EvenOdd(1718, kNoBase)},
    {1726, 1733, NoBase()},
    {1734, 1747, InOrder(k1734To1747)},
    {1748, 1758, Sequence(1748, kFiveFrom1748)},
    {1759, 1772, Sequence(1759, kSixFrom1759)},
    {1773, 1776, InOrder(k1773To1776)},
    {1777, 1789, Sequence(1777, kSixFrom1777)},
    {1790, 1792, InOrder(k1790To1792)},
    {1793, 1807, Sequence(1793, kFourFrom1793)},
    {1808, 1814, Sequence(1808, kThreeFrom1808)},
    {1815, 1816, Base(1733)},
    {1817, 1821, Base(1817)},
    {1822, 1835, Cycle(1822, 1822, 2)},
    {1836, 1836, NoBase()},
    {1837, 1838, Base(1837)},
    {1839, 1840, NoBase()},
    {1841, 1845, Base(1841)},
    {1846, 1887, Cycle(1846, 1846, 3)},
    {1888, 1892, Base(1888)},
};

// These win over the rows that cover the same numbers. The row would give 577 the base 567, but it
// gets 566; 728 would get 724, but gets none. RowIsSound does not look at these entries, so their
// ranges and bases need checking by hand.
constexpr NumberedException kCharacterExceptions[] = {
    {577, 577, 566}, {579, 579, 566},     {728, 728, kNoBase}, {741, 741, kNoBase}, {746, 746, 746},
    {763, 763, 746}, {764, 766, kNoBase}, {767, 770, 767},     {771, 771, kNoBase},
};

// Numbered event pictures: every N not listed gets no base.
constexpr NumberedRow kEventRows[] = {
    // 3 to 99
    {3, 4, Base(2)},
    {6, 8, Base(5)},
    {10, 11, Base(9)},
    {13, 14, Base(12)},
    {16, 17, Base(15)},
    {19, 19, Base(18)},
    {21, 22, Base(20)},
    {24, 26, Base(23)},
    {28, 28, Base(27)},
    {30, 30, Base(29)},
    {32, 34, Base(31)},
    {36, 38, Base(35)},
    {40, 41, Base(39)},
    {43, 44, Base(42)},
    {47, 48, Base(46)},
    {50, 50, Base(49)},
    {52, 54, Base(51)},
    {58, 60, Base(57)},
    {63, 67, Base(62)},
    {69, 74, Base(68)},
    {80, 81, Base(79)},
    {85, 85, Base(83)},
    {86, 86, Base(84)},
    {87, 87, Base(83)},
    {88, 88, Base(84)},
    {90, 90, Base(89)},
    {92, 93, Base(91)},
    {95, 96, Base(94)},
    {98, 99, Base(97)},
    // 100 to 199
    {100, 100, Base(97)},
    {104, 104, Base(103)},
    {109, 109, Base(108)},
    {111, 111, Base(110)},
    {115, 116, Base(114)},
    {118, 121, Base(117)},
    {123, 124, Base(122)},
    {126, 126, Base(125)},
    {128, 128, Base(127)},
    {129, 129, Base(130)},
    {131, 132, Base(130)},
    {134, 136, Base(133)},
    {138, 139, Base(137)},
    {141, 142, Base(140)},
    {145, 145, Base(144)},
    {147, 147, Base(146)},
    {149, 149, Base(148)},
    {151, 153, Base(150)},
    {157, 157, Base(158)},
    {160, 161, Base(159)},
    {165, 165, Base(164)},
    {168, 170, Base(167)},
    {175, 175, Base(174)},
    {177, 177, Base(178)},
    {184, 184, Base(183)},
    {187, 187, Base(186)},
    {189, 190, Base(188)},
    {193, 193, Base(192)},
    {198, 198, Base(197)},
    // 200 to 312
    {200, 201, Base(199)},
    {209, 210, Base(208)},
    {213, 213, Base(212)},
    {216, 217, Base(215)},
    {219, 219, Base(218)},
    {223, 225, Base(222)},
    {227, 227, Base(228)},
    {230, 230, Base(229)},
    {233, 233, Base(234)},
    {235, 235, Base(234)},
    {237, 237, Base(236)},
    {240, 241, Base(239)},
    {244, 244, Base(243)},
    {246, 246, Base(245)},
    {247, 247, Base(248)},
    {249, 251, Base(250)},
    {254, 255, Base(253)},
    {259, 260, Base(258)},
    {263, 265, Base(262)},
    {269, 272, Base(268)},
    {275, 275, Base(274)},
    {278, 280, Base(277)},
    {283, 283, Base(285)},
    {286, 286, Base(285)},
    {287, 289, Base(284)},
    {291, 292, Base(290)},
    {294, 294, Base(293)},
    {296, 296, Base(295)},
    {298, 298, Base(297)},
    {301, 301, Base(299)},
    {304, 304, Base(303)},
    {305, 307, Base(306)},
    {311, 312, Base(310)},
};

struct WideRange {
  std::int32_t first;
  std::int32_t last;
};
// Both ends are included, so 772 to 782 keep the normal width. This is independent of the base:
// 867 and 868 have no base and are still wide. ApplyCharacterBranch uses it to widen the canvas
// from 960 to 1080.
constexpr WideRange kWideCharacterCanvas[] = {{724, 771}, {783, 868}};

// ---- Compile-time checks of the transcription ------------------------------

constexpr std::int32_t LargestBaseOf(const NumberedRow& row) {
  // An upper bound, not always a base in use: the row 1585 to 1717 yields 1591 here, though that
  // phase is the one without a base.
  const RowBaseRule& b = row.base;
  switch (b.rule) {
    case BaseRule::None:
      return kNoBase;
    case BaseRule::Fixed:
      return b.a;
    case BaseRule::Cycle:
      return b.a + b.k - 1;
    case BaseRule::Minus:
      // The difference grows with N, so the end of the row gives the largest base: 548 - 170 =
      // 378.
      return row.last - b.a;
    case BaseRule::EvenOdd:
      return b.a > b.k ? b.a : b.k;
    case BaseRule::Sequence:
    case BaseRule::InOrder: {
      // Starting from kNoBase lets a list made up only of kNone report no base.
      std::int32_t largest = kNoBase;
      for (std::int32_t i = 0; i < b.count; ++i) {
        if (b.values[i] > largest) largest = b.values[i];
      }
      return largest;
    }
  }
  return kNoBase;
}

// Holds the conditions under which EvaluateRow can divide and index without checks of its own. A
// new rule that does either needs its case here, or the default accepts it unchecked.
constexpr bool RowIsSound(const NumberedRow& row) {
  const RowBaseRule& b = row.base;
  if (row.first < 1 || row.last < row.first) return false;
  // Above this limit FiveDigitName returns null, and SetBase would store that as the name, since
  // it tests only for kNoBase.
  if (LargestBaseOf(row) > kLargestNumberedBase) return false;
  switch (b.rule) {
    case BaseRule::Cycle:
      // A cycle length of 0 would divide by zero. A start after the row's first N would make the
      // remainder negative and give bases below the cycle.
      return b.k > 0 && b.s <= row.first && b.nonePhase < b.k;
    case BaseRule::Minus:
      // The smallest base comes from the first N and must still be a valid number: 537 - 170 =
      // 367.
      return row.first - b.a >= 1;
    case BaseRule::Sequence:
      // A start after the first N would index before the list. The length is free, as the
      // remainder wraps round.
      return b.count > 0 && b.s <= row.first;
    case BaseRule::InOrder:
      // One entry for each N: 285 to 292 needs exactly eight. A shorter list would be read past
      // its end.
      return b.count == row.last - row.first + 1;
    default:
      return true;
  }
}

template <std::size_t K>
constexpr bool RowsAreSound(const NumberedRow (&rows)[K], bool contiguous) {
  for (std::size_t i = 0; i < K; ++i) {
    if (!RowIsSound(rows[i])) return false;
    // Strictly rising rows cannot overlap, so the first row that holds N is the only one.
    if (i > 0 && rows[i].first <= rows[i - 1].last) return false;
    if (i > 0 && contiguous && rows[i].first != rows[i - 1].last + 1) return false;
  }
  return true;
}

// Together with the two checks on the ends, this gives each N from 1 to 1892 exactly one character
// row. The event table is checked without contiguity because its gaps carry meaning: 5 is the base
// of 6 to 8 and has no row.
static_assert(RowsAreSound(kCharacterRows, true));
static_assert(kCharacterRows[0].first == 1);
static_assert(kCharacterRows[std::size(kCharacterRows) - 1].last == 1892);
static_assert(RowsAreSound(kEventRows, false));

// Expects n to lie within the row; NumberedBase makes sure of that before the call.
std::int32_t EvaluateRow(const NumberedRow& row, std::int32_t n) {
  const RowBaseRule& b = row.base;
  switch (b.rule) {
    case BaseRule::None:
      return kNoBase;
    case BaseRule::Fixed:
      return b.a;
    case BaseRule::Cycle: {
      // In the row Cycle(1097, 1215, 23), N = 1240 has phase 25 mod 23 = 2 and gives 1099.
      const std::int32_t phase = (n - b.s) % b.k;  // n >= s: checked above
      return phase == b.nonePhase ? kNoBase : b.a + phase;
    }
    case BaseRule::Minus:
      return n - b.a;
    case BaseRule::EvenOdd:
      return n % 2 == 0 ? b.a : b.k;
    case BaseRule::Sequence:
      // For N = 216 in the row from 198, 18 mod 8 is 2, which picks 200. A kNone entry comes back
      // as kNoBase.
      return b.values[(n - b.s) % b.count];
    case BaseRule::InOrder:
      return b.values[n - row.first];
  }
  return kNoBase;
}

// "%05d" of every base, built once at compile time.
struct FiveDigitNames {
  // Slot 0 is kept so that a number is its own index. Six characters hold five digits and the
  // terminator.
  char text[kLargestNumberedBase + 1][6];
};

constexpr FiveDigitNames MakeFiveDigitNames() {
  FiveDigitNames names{};
  for (std::int32_t n = 0; n <= kLargestNumberedBase; ++n) {
    std::int32_t value = n;
    // Fills from the right, taking the last digit each time; 378 runs out after three steps and
    // the rest become zeros, giving 00378.
    for (std::int32_t digit = 4; digit >= 0; --digit) {
      names.text[n][digit] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    names.text[n][5] = '\0';
  }
  return names;
}

// Lives as long as the program, so the pointers FiveDigitName returns stay valid and need no
// freeing.
constexpr FiveDigitNames kFiveDigitNames = MakeFiveDigitNames();

}  // namespace

// A const at namespace scope is local to its file by default; extern makes it visible to the rule
// function. constinit demands constant initialization, so the table is ready before any startup
// code runs.
extern constinit const NumberedTable kCharacterBaseTable = {
    kCharacterRows, std::size(kCharacterRows), kCharacterExceptions,
    std::size(kCharacterExceptions)};
// The null exception list is never read, because its count is 0.
extern constinit const NumberedTable kEventBaseTable = {kEventRows, std::size(kEventRows), nullptr,
                                                        0};

// Any n that no entry covers, including 0, negative numbers and those past the end of the table,
// gets kNoBase.
std::int32_t NumberedBase(const NumberedTable& table, std::int32_t n) {
  for (std::size_t i = 0; i < table.exceptionCount; ++i) {
    const NumberedException& e = table.exceptions[i];
    // Final even when the exception's base is kNoBase: 741 stops here with none instead of going
    // on to the 724 of its row.
    if (n >= e.first && n <= e.last) return e.base;
  }
  for (std::size_t i = 0; i < table.rowCount; ++i) {
    const NumberedRow& row = table.rows[i];
    if (n >= row.first && n <= row.last) return EvaluateRow(row, n);
  }
  return kNoBase;
}

bool HasWideCharacterCanvas(std::int32_t n) {
  for (const WideRange& range : kWideCharacterCanvas) {
    if (n >= range.first && n <= range.last) return true;
  }
  return false;
}

const char* FiveDigitName(std::int32_t number) {
  // Refuses 0 although the table has text for it, and keeps kNoBase or an oversized number from
  // indexing outside the table if it is within neither bound.
  if (number < 1 || number > kLargestNumberedBase) return nullptr;
  return kFiveDigitNames.text[number];
}

}  // namespace vesmar
