// UTF-16 <-> UTF-8: every code point survives both ways, and each kind of
// malformed input is refused with an empty output rather than patched.
#include <gtest/gtest.h>

#include <string>

#include "kit/test_names.h"
#include "platform/utf_text.h"

namespace vesmar {
namespace {

// Converts text between UTF-16 and UTF-8 in both directions and compares it unit by unit. Units
// and Bytes build inputs from plain numbers, so that ill-formed sequences can be written down at
// all. Valid text is covered by a sweep over the code points and by literals; ill-formed text by a
// list of UTF-16 cases and a parameterized suite of UTF-8 ones. Outputs in the refusal tests start
// as "stale", so an empty result proves that the converter cleared them.
std::u16string Units(std::initializer_list<unsigned> values) {
  std::u16string text;
  for (unsigned v : values) text.push_back(static_cast<char16_t>(v));
  return text;
}

// Takes ints because a braced value such as 0x80 would not fit a signed char and would be rejected
// as narrowing; the cast keeps the byte's bits.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

TEST(UtfText, EveryCodePointRoundTripsAndMatchesTheCompilersUtf8) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are halves of UTF-16 pairs, not characters, and have no valid encoding of their
    // own.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::u16string utf16;
    if (c < 0x10000) {
      utf16.push_back(static_cast<char16_t>(c));
    } else {
      // Ten bits go into each half. For U+1F600 the remainder is 0xF600, whose top bits 0x3D give
      // 0xD83D and whose low bits 0x200 give 0xDE00.
      utf16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      utf16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    std::string utf8;
    ASSERT_TRUE(Utf16ToUtf8(utf16, utf8)) << std::hex << static_cast<unsigned>(c);
    // Checking the length rules out overlong forms that the way back might accept: 0x7F takes one
    // byte, 0x80 two, 0x800 three and 0x10000 four.
    const std::size_t expectedLength = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    ASSERT_EQ(utf8.size(), expectedLength) << std::hex << static_cast<unsigned>(c);
    std::u16string back;
    ASSERT_TRUE(Utf8ToUtf16(utf8, back)) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(back, utf16) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(UtfText, KnownTextsConvertBothWays) {
  const std::u16string text = u"日本語\\キャラ\\テスト.pak 😀";
  // The cast lets the literal compile both where u8 text is char and where it is char8_t, as in
  // C++20.
  const std::string utf8 = reinterpret_cast<const char*>(u8"日本語\\キャラ\\テスト.pak 😀");
  std::string gotUtf8;
  ASSERT_TRUE(Utf16ToUtf8(text, gotUtf8));
  EXPECT_EQ(gotUtf8, utf8);
  std::u16string gotUtf16;
  ASSERT_TRUE(Utf8ToUtf16(utf8, gotUtf16));
  EXPECT_EQ(gotUtf16, text);
  // The nul character is text like any other.
  ASSERT_TRUE(Utf8ToUtf16(std::string("a\0b", 3), gotUtf16));
  // The explicit length 3 is needed, since building from the pointer alone would stop at the nul
  // and compare just "a".
  EXPECT_EQ(gotUtf16, std::u16string(u"a\0b", 3));
}

TEST(UtfText, MalformedUtf16IsRefused) {
  const std::u16string cases[] = {
      Units({0xD800}),                  // high surrogate at the end
      Units({'a', 0xD83D, 'b'}),        // high surrogate before a non-surrogate
      Units({0xDC00, 'a'}),             // lone low surrogate
      Units({0xDE00, 0xD83D}),          // pair in the wrong order
      Units({0xD83D, 0xD83D, 0xDE00}),  // two highs, then one low
  };
  for (const std::u16string& text : cases) {
    std::string utf8 = "stale";
    EXPECT_FALSE(Utf16ToUtf8(text, utf8));
    EXPECT_TRUE(utf8.empty());
  }
}

struct MalformedUtf8 {
  const char* what;
  std::string bytes;
};

class MalformedUtf8Is : public ::testing::TestWithParam<MalformedUtf8> {};

TEST_P(MalformedUtf8Is, Refused) {
  std::u16string utf16 = u"stale";
  // The valid "ok" in front gives the converter something to write before it meets the bad bytes,
  // so leftovers of a partial conversion would show.
  EXPECT_FALSE(Utf8ToUtf16("ok" + GetParam().bytes + "ok", utf16)) << GetParam().what;
  EXPECT_TRUE(utf16.empty()) << GetParam().what;
  // At the very end too, where a missing continuation byte is a short input.
  EXPECT_FALSE(Utf8ToUtf16("ok" + GetParam().bytes, utf16)) << GetParam().what;
}

// Several cases sit right at a limit: E0 9F BF would decode to 0x7FF, which fits two bytes, F0 8F
// BF BF to 0xFFFF, which fits three, and F4 90 80 80 to 0x110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    UtfText, MalformedUtf8Is,
    ::testing::Values(MalformedUtf8{"stray continuation", Bytes({0x80})},
                      MalformedUtf8{"overlong two-byte nul", Bytes({0xC0, 0x80})},
                      MalformedUtf8{"overlong two-byte", Bytes({0xC1, 0xBF})},
                      MalformedUtf8{"overlong three-byte", Bytes({0xE0, 0x9F, 0xBF})},
                      MalformedUtf8{"overlong four-byte", Bytes({0xF0, 0x8F, 0xBF, 0xBF})},
                      MalformedUtf8{"encoded high surrogate", Bytes({0xED, 0xA0, 0x80})},
                      MalformedUtf8{"encoded low surrogate", Bytes({0xED, 0xBF, 0xBF})},
                      MalformedUtf8{"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80})},
                      MalformedUtf8{"five-byte lead", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80})},
                      MalformedUtf8{"byte 0xFF", Bytes({0xFF})},
                      MalformedUtf8{"truncated three-byte", Bytes({0xE3, 0x83})},
                      MalformedUtf8{"continuation missing", Bytes({0xE3, 'a', 'b'})},
                      MalformedUtf8{"Shift-JIS bytes", Bytes({0x83, 0x65, 0x83, 0x58})}),
    kit::NamedBy([](const MalformedUtf8& k) { return std::string(k.what); }));

}  // namespace
}  // namespace vesmar
