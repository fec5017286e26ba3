// The texts the rules read: lower-casing of A-Z only (in names only where a
// letter is a character of its own), the cut at the last '.', the zero-filled
// name buffer and paths kept whole at any length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "composite/name_pattern.h"
#include "composite/text_buffers.h"

namespace {

using vesmar::kNameBufferSize;

TEST(FillNameBuffer, LowerCasesAndCutsAtTheLastDotKeepingWhatFollows) {
  char buffer[kNameBufferSize];
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_TRUE(vesmar::FillNameBuffer("FgAy05C.Part.CZ", buffer));
  const char expected[] = "fgay05c.part\0cz";
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
  for (std::size_t i = sizeof expected; i < kNameBufferSize; ++i) ASSERT_EQ(buffer[i], 0) << i;
}

TEST(FillNameBuffer, OnlyAsciiLettersAreFolded) {
  char buffer[kNameBufferSize];
  ASSERT_TRUE(vesmar::FillNameBuffer("A_Z@[\xC4\xE4]", buffer));
  EXPECT_STREQ(buffer, "a_z@[\xC4\xE4]");
}

// The trail byte of katakana A (83 41) is no letter to the patterns; the
// letters after it, and after half-width katakana, are.
TEST(FillNameBuffer, TrailBytesAreNotFolded) {
  char buffer[kNameBufferSize];
  ASSERT_TRUE(vesmar::FillNameBuffer("BG\x83\x41X\xB1Y.CZ", buffer));
  const char expected[] = "bg\x83\x41x\xB1y\0cz";
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
  EXPECT_FALSE(vesmar::MatchNamePattern(buffer, "bg?ax?y"));
  EXPECT_TRUE(vesmar::MatchNamePattern(buffer, "bg?Ax?y"));
}

// Paths are not code page 932 text in every host (UTF-8 in the W exports and
// on Linux), so every A-Z in them is folded, after any byte.
TEST(RulePathText, EveryLetterOfAPathIsFolded) {
  // 日本語 in UTF-8: read as code page 932, its last byte, 0x9E, would lead
  // a character with the 'E' after it.
  EXPECT_EQ(vesmar::RulePathText("/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
                                 "EventCG.pak"),
            "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
            "eventcg");
}

TEST(FillNameBuffer, NameWithoutDotIsKeptWhole) {
  char buffer[kNameBufferSize];
  ASSERT_TRUE(vesmar::FillNameBuffer("00252", buffer));
  EXPECT_STREQ(buffer, "00252");
}

TEST(FillNameBuffer, NamesThatDoNotFitAreRefusedNotCut) {
  char buffer[kNameBufferSize];
  const std::string longest(kNameBufferSize - 1, 'a');
  ASSERT_TRUE(vesmar::FillNameBuffer(longest.c_str(), buffer));
  EXPECT_EQ(std::string(buffer), longest);
  const std::string tooLong(kNameBufferSize, 'a');
  EXPECT_FALSE(vesmar::FillNameBuffer(tooLong.c_str(), buffer));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_FALSE(vesmar::FillNameBuffer(nullptr, buffer));
}

TEST(RulePathText, WholePathLowerCasedAndCutAtTheLastDot) {
  EXPECT_EQ(vesmar::RulePathText("C:\\Game.V2\\EventCG.PAK"), "c:\\game.v2\\eventcg");
  EXPECT_EQ(vesmar::RulePathText("C:\\Game.V2\\EventCG"), "c:\\game");
  EXPECT_EQ(vesmar::RulePathText(nullptr), "");
  const std::string longPath = std::string(400, 'D') + "\\SYSCG.pak";
  EXPECT_EQ(vesmar::RulePathText(longPath.c_str()), std::string(400, 'd') + "\\syscg");
}

TEST(EqualIgnoringCase, ComparesAsTheLookupDoes) {
  EXPECT_TRUE(vesmar::EqualIgnoringCase("\x83\x41#KURO", "\x83\x41#kuro"));
  EXPECT_FALSE(vesmar::EqualIgnoringCase("\x83\x41#kuro", "\x83\x61#kuro"));
}

TEST(EqualIgnoringCase, WholeStringsOnly) {
  EXPECT_TRUE(vesmar::EqualIgnoringCase("#KURO.bmp4D", "#kuro.bmp4d"));
  EXPECT_FALSE(vesmar::EqualIgnoringCase("#kuro.bmp4", "#kuro.bmp4d"));
  EXPECT_FALSE(vesmar::EqualIgnoringCase("#kuro.bmp4dx", "#kuro.bmp4d"));
  EXPECT_FALSE(vesmar::EqualIgnoringCase(nullptr, "#kuro.bmp4d"));
}

}  // namespace
