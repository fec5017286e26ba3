// The one case folding of names: A-Z and nothing else, over every byte
// value; and only where the letter is a character of its own, never the
// trail byte of a double-byte character.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/name_case.h"

namespace vesmar {
namespace {

TEST(FoldAsciiLetter, ChangesOnlyTheTwentySixCapitals) {
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    const char want = (value >= 'A' && value <= 'Z') ? static_cast<char>(value + 32) : c;
    EXPECT_EQ(FoldAsciiLetter(c), want) << value;
  }
}

TEST(EqualNamesFolded, ComparesWholeTextsFolded) {
  EXPECT_TRUE(EqualNamesFolded("BG001.Cz", "bg001.cZ"));
  EXPECT_TRUE(EqualNamesFolded("", ""));
  EXPECT_FALSE(EqualNamesFolded("bg001", "bg001.cz"));
  EXPECT_FALSE(EqualNamesFolded("bg001", "bg00"));
  // Shift-JIS bytes and the six characters between the two alphabets are
  // never folded into letters.
  EXPECT_FALSE(EqualNamesFolded("\x82\x60", "\x82\x80"));
  EXPECT_FALSE(EqualNamesFolded("[", "{"));
  EXPECT_FALSE(EqualNamesFolded("@", "`"));
}

// After any byte but a lead byte, a letter folds; after a lead byte it is
// that character's trail and must be equal.
TEST(EqualNamesFolded, ALetterFoldsUnlessALeadByteComesBefore) {
  for (int value = 0; value < 256; ++value) {
    const bool lead = (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<char>(value)), lead) << value;
    const std::string upper{static_cast<char>(value), 'A'};
    const std::string lower{static_cast<char>(value), 'a'};
    EXPECT_EQ(EqualNamesFolded(upper, lower), !lead) << value;
    EXPECT_EQ(EqualNamesFolded(lower, upper), !lead) << value;
  }
}

struct PairCase {
  const char* name;
  std::string a;
  std::string b;
  bool equal;
};

void PrintTo(const PairCase& c, std::ostream* out) {
  *out << c.name;
}

class NamePairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(NamePairs, CompareByCharacters) {
  const PairCase& c = GetParam();
  EXPECT_EQ(EqualNamesFolded(c.a, c.b), c.equal);
  EXPECT_EQ(EqualNamesFolded(c.b, c.a), c.equal);
}

const std::string kA = "\x83\x41";  // katakana A; its trail byte is 'A'

INSTANTIATE_TEST_SUITE_P(
    Cp932, NamePairs,
    ::testing::Values(
        PairCase{"KatakanaAAndDi", kA, "\x83\x61", false},
        PairCase{"CommaAndParallel", "\x81\x41.DATA", "\x81\x61.data", false},
        PairCase{"LettersAfterADoubleByteCharacter", kA + "bc", kA + "BC", true},
        PairCase{"LettersAfterHalfWidthKatakana", std::string("\xB1") + "bc",
                 std::string("\xB1") + "BC", true},
        PairCase{"AsciiStartThenJapanese", std::string("BG") + kA, std::string("bg") + kA, true},
        PairCase{"AsciiStartThenJapaneseTwin", std::string("BG") + kA, "bg\x83\x61", false},
        // 83 83 is one character, so the 'A' after it stands alone...
        PairCase{"LeadByteAsTrail", std::string("\x83\x83") + "A", std::string("\x83\x83") + "a",
                 true},
        // ...but after 83 83 83 it is the trail of the second one.
        PairCase{"WalkedFromTheFirstByte", std::string("\x83\x83") + kA, "\x83\x83\x83\x61", false},
        PairCase{"LoneLeadAtTheEnd", "x\x83", "X\x83", true},
        PairCase{"PairInAnEmptyRow", "\x85\x41", "\x85\x61", false},
        PairCase{"LeadAgainstLetter", kA, "aA", false}),
    [](const ::testing::TestParamInfo<PairCase>& param) { return std::string(param.param.name); });

TEST(FoldNameCase, FoldsOnlyTheNamesOwnLetters) {
  std::string name =
      "AB\x83\x41"
      "CD\xB1"
      "E\x83\x83"
      "F\x83";
  FoldNameCase(name.data(), name.size());
  EXPECT_EQ(name,
            "ab\x83\x41"
            "cd\xB1"
            "e\x83\x83"
            "f\x83");
}

// The comparison and the fold are one rule: equal folded texts, and only
// those, compare equal.
TEST(FoldNameCase, AgreesWithTheComparison) {
  static const char kBytes[] = {'A',    'a',    'Z',    'z',    '.',    '[',    '{',    '\x81',
                                '\x83', '\x9F', '\xA0', '\xB1', '\xE0', '\xFC', '\xFD', '\x41'};
  std::mt19937 random(3);
  for (int round = 0; round < 20000; ++round) {
    std::string a(random() % 7, ' ');
    for (char& c : a) c = kBytes[random() % sizeof kBytes];
    std::string b = a;
    for (char& c : b) {
      if (random() % 3 == 0) c = kBytes[random() % sizeof kBytes];
    }
    std::string foldedA = a;
    std::string foldedB = b;
    FoldNameCase(foldedA.data(), foldedA.size());
    FoldNameCase(foldedB.data(), foldedB.size());
    ASSERT_EQ(EqualNamesFolded(a, b), foldedA == foldedB) << a << " / " << b;
  }
}

}  // namespace
}  // namespace vesmar
