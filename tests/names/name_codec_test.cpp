// The entry-name codec: every byte string survives decode then encode, Shift-JIS
// text decodes to the characters Windows shows for it, bytes that do not decode
// become their own private-use characters, and encoding refuses what has no code.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>

#include "kit/test_names.h"
#include "names/name_codec.h"

namespace vesmar {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

std::string Units(const std::u16string& text) {
  std::string out;
  char unit[8];
  for (char16_t c : text) {
    std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
    out += unit;
  }
  return out;
}

// Decoding never makes a name longer, and encoding gives back its bytes.
void ExpectRoundTrip(const std::string& bytes) {
  const std::u16string text = DecodeEntryName(bytes);
  ASSERT_LE(text.size(), bytes.size()) << Hex(bytes);
  std::string back;
  ASSERT_TRUE(EncodeEntryName(text, back)) << Hex(bytes) << "-> " << Units(text);
  ASSERT_EQ(back, bytes) << Hex(bytes) << "-> " << Units(text);
}

TEST(NameCodec, EveryOneAndTwoByteStringRoundTrips) {
  ExpectRoundTrip("");
  for (int a = 0; a < 256; ++a) {
    ExpectRoundTrip(Bytes({a}));
    for (int b = 0; b < 256; ++b) ExpectRoundTrip(Bytes({a, b}));
  }
}

// Three- to twelve-byte strings mostly of lead, trail and unassigned bytes, so
// that pairs straddle each other's boundaries.
TEST(NameCodec, RandomHighByteStringsRoundTrip) {
  std::mt19937 random(932);
  std::uniform_int_distribution<int> length(3, 12);
  std::uniform_int_distribution<int> high(0x80, 0xFF);
  std::uniform_int_distribution<int> any(0, 255);
  std::bernoulli_distribution pickHigh(0.75);
  for (int round = 0; round < 200000; ++round) {
    std::string bytes;
    for (int n = length(random); n > 0; --n)
      bytes.push_back(static_cast<char>(pickHigh(random) ? high(random) : any(random)));
    ExpectRoundTrip(bytes);
  }
}

// Long names: runs of ASCII of every length up to twenty (decoded eight at a
// time where they are long enough) between characters of every kind, read
// as one string, decode as their characters read one at a time do, and into
// a given buffer as into a string.
TEST(NameCodec, LongNamesDecodeCharacterByCharacter) {
  std::mt19937 random(20);
  std::uniform_int_distribution<int> ascii(0, 0x7F);
  std::uniform_int_distribution<int> high(0x80, 0xFF);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    while (bytes.size() < 60) {
      for (int n = static_cast<int>(random() % 21); n > 0; --n) {
        bytes.push_back(static_cast<char>(ascii(random)));
      }
      for (int n = static_cast<int>(random() % 3); n > 0; --n) {
        bytes.push_back(static_cast<char>(high(random)));
      }
    }
    bytes.resize(random() % 61);
    std::u16string expected;
    for (std::size_t i = 0; i < bytes.size();) {
      // A pair when the two bytes make one character, else the byte alone.
      const std::u16string pair = DecodeEntryName(bytes.substr(i, 2));
      const bool one = pair.size() == 1 && i + 1 < bytes.size();
      expected += one ? pair : DecodeEntryName(bytes.substr(i, 1));
      i += one ? 2 : 1;
    }
    ASSERT_EQ(Units(DecodeEntryName(bytes)), Units(expected)) << Hex(bytes);
    std::u16string into(bytes.size(), u'\0');
    into.resize(DecodeEntryNameInto(bytes, into.data()));
    ASSERT_EQ(into, expected) << Hex(bytes);
  }
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::u16string text;
};

class Decodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decodes, ToTheseCharacters) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Units(DecodeEntryName(c.bytes)), Units(c.text));
  ExpectRoundTrip(c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    NameCodec, Decodes,
    ::testing::Values(
        DecodeCase{"ascii", "cgka01.cz", u"cgka01.cz"},
        DecodeCase{"backslash and tilde stay ascii", "a\\b~c", u"a\\b~c"},
        DecodeCase{"katakana", Bytes({0x83, 0x65, 0x83, 0x58, 0x83, 0x67, '.', 'C', 'Z', '1'}),
                   u"テスト.CZ1"},
        DecodeCase{"kanji", Bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}), u"日本語"},
        DecodeCase{"trail byte 0x5C inside a character", Bytes({0x83, 0x5C, 0x5C}), u"ソ\\"},
        DecodeCase{"half-width katakana", Bytes({0xB1, 0xB2, 0xA1, 0xDF}), u"ｱｲ｡ﾟ"},
        DecodeCase{"full-width backslash and ideographic space", Bytes({0x81, 0x5F, 0x81, 0x40}),
                   u"＼\u3000"},
        DecodeCase{"NEC row 13 and IBM extensions", Bytes({0x87, 0x40, 0xFA, 0x40, 0xFA, 0x5C}),
                   u"①ⅰ纊"},
        DecodeCase{"user-defined area", Bytes({0xF0, 0x40, 0xF9, 0xFC}), u"\uE000\uE757"},
        DecodeCase{"lone lead byte at the end", Bytes({'a', 0x83}), u"a\uF783"},
        DecodeCase{"lead byte before 0x7F", Bytes({0x83, 0x7F}), u"\uF783\u007F"},
        DecodeCase{"lead byte before an unassigned byte", Bytes({0x83, 0xFD}), u"\uF783\uF7FD"},
        DecodeCase{"lead byte before a control byte", Bytes({0x83, 0x0A}), u"\uF783\n"},
        DecodeCase{"unassigned single bytes", Bytes({0x80, 0xA0, 0xFD, 0xFE, 0xFF}),
                   u"\uF780\uF7A0\uF7FD\uF7FE\uF7FF"},
        DecodeCase{"unassigned lead row", Bytes({0x85, 0x40}), u"\uF785@"},
        DecodeCase{"unassigned pairs in assigned rows", Bytes({0x82, 0x40, 0x81, 0xAD}),
                   u"\uF782@\uF781ｭ"},
        // Duplicates of another code's character: the bytes are carried one by
        // one, and the trail byte starts afresh.
        DecodeCase{"NEC duplicate of a JIS code", Bytes({0x87, 0x90}), u"\uF787\uF790"},
        DecodeCase{"NEC-selected IBM duplicate", Bytes({0xED, 0x40}), u"\uF7ED@"},
        DecodeCase{"duplicate whose trail starts a character", Bytes({0xEE, 0xF9, 0x40}),
                   u"\uF7EE\uE69C"}),
    kit::NamedBy([](const DecodeCase& c) { return kit::NameOf(c.what); }));

struct EncodeCase {
  const char* what;
  std::u16string text;
  std::string bytes;
};

class Encodes : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encodes, ToTheseBytes) {
  const EncodeCase& c = GetParam();
  std::string bytes;
  ASSERT_TRUE(EncodeEntryName(c.text, bytes)) << c.what;
  EXPECT_EQ(Hex(bytes), Hex(c.bytes)) << c.what;
}

// Characters with several codes get the one Windows' own conversion picks.
INSTANTIATE_TEST_SUITE_P(
    NameCodec, Encodes,
    ::testing::Values(EncodeCase{"JIS code over NEC and IBM", u"∵", Bytes({0x81, 0xE6})},
                      EncodeCase{"JIS not-sign", u"\uFFE2", Bytes({0x81, 0xCA})},
                      EncodeCase{"NEC roman numeral over IBM", u"Ⅰ", Bytes({0x87, 0x54})},
                      EncodeCase{"IBM small roman numeral over NEC-selected", u"ⅰ",
                                 Bytes({0xFA, 0x40})},
                      EncodeCase{"IBM kanji over NEC-selected", u"纊", Bytes({0xFA, 0x5C})},
                      EncodeCase{"carried bytes", u"\uF780\uF7FF", Bytes({0x80, 0xFF})}),
    kit::NamedBy([](const EncodeCase& c) { return kit::NameOf(c.what); }));

TEST(NameCodec, EncodeRefusesCharactersWithoutCode) {
  const std::u16string refused[] = {
      u"\u00A5",                                     // yen sign: 0x5C is the backslash here
      u"\u0080",                                     // decoded only as a carried byte
      u"\uF8F0",                                     // other converters' stand-in for byte 0xA0
      u"\uE758",                                     // one past the user-defined area
      u"\uF77F",                                     // just below the carried-byte range
      u"\uF800",                                     // just above it (not byte 0x100, nor 0x00)
      std::u16string{u'a', char16_t{0xD800}, u'b'},  // lone surrogate
      u"\U0001F600",                                 // outside the BMP
      u"\u00E9",                                     // Latin-1 letter with no code page 932 code
  };
  for (const std::u16string& text : refused) {
    std::string bytes = "stale";
    EXPECT_FALSE(EncodeEntryName(u"ok" + text, bytes)) << Units(text);
    EXPECT_TRUE(bytes.empty()) << Units(text);
  }
}

}  // namespace
}  // namespace vesmar
