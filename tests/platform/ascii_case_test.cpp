// The one case folding: A-Z and nothing else, over every byte value.
#include <gtest/gtest.h>

#include "platform/ascii_case.h"

namespace vesmar {
namespace {

TEST(FoldAsciiLetter, ChangesOnlyTheTwentySixCapitals) {
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    const char want = (value >= 'A' && value <= 'Z') ? static_cast<char>(value + 32) : c;
    EXPECT_EQ(FoldAsciiLetter(c), want) << value;
  }
}

TEST(EqualAsciiFolded, ComparesWholeTextsFolded) {
  EXPECT_TRUE(EqualAsciiFolded("BG001.Cz", "bg001.cZ"));
  EXPECT_TRUE(EqualAsciiFolded("", ""));
  EXPECT_FALSE(EqualAsciiFolded("bg001", "bg001.cz"));
  EXPECT_FALSE(EqualAsciiFolded("bg001", "bg00"));
  // Shift-JIS bytes and the six characters between the two alphabets are
  // never folded into letters.
  EXPECT_FALSE(EqualAsciiFolded("\x82\x60", "\x82\x80"));
  EXPECT_FALSE(EqualAsciiFolded("[", "{"));
  EXPECT_FALSE(EqualAsciiFolded("@", "`"));
}

}  // namespace
}  // namespace vesmar
