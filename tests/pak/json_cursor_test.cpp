// The manifest's JSON reader on what the manifest does not use but JSON
// allows (escapes, surrogate pairs, numbers of every form) and on what JSON
// forbids.
#include <gtest/gtest.h>

#include <string>

#include "pak/json_cursor.h"

namespace vesmar {
namespace {

TEST(JsonCursor, StringEscapesBecomeUtf8) {
  // The raw literal hands the backslashes to the cursor untouched. The pair d83d de00 joins into
  // U+1F600, four bytes in UTF-8, and the é written directly passes through as its two bytes.
  JsonCursor cursor(R"(  "a\"b\\c\/d\b\f\n\r\t \u00e9\u3042 \ud83d\ude00 é" )");
  std::string value;
  ASSERT_TRUE(cursor.String(value));
  EXPECT_EQ(value, "a\"b\\c/d\b\f\n\r\t \xC3\xA9\xE3\x81\x82 \xF0\x9F\x98\x80 \xC3\xA9");
  EXPECT_TRUE(cursor.AtEnd());
}

TEST(JsonCursor, MalformedStringsFault) {
  // In order: no closing quote, an unknown escape, too few hex digits, a low surrogate alone, a
  // high one without its partner, a lead byte cut off by the quote, an overlong slash and a raw
  // tab.
  for (const char* text : {R"("open)", R"("\x")", R"("\u12")", R"("\udc00")", R"("\ud800x")",
                           "\"\xC3\"", "\"\xC0\xAF\"", "\"tab\there\""}) {
    JsonCursor cursor(text);
    std::string value;
    EXPECT_FALSE(cursor.String(value)) << text;
    EXPECT_TRUE(cursor.Failed()) << text;
  }
}

TEST(JsonCursor, UnsignedTakesOnlyPlainIntegers) {
  struct Case {
    const char* text;
    bool read;   // an unsigned integer
    bool fault;  // not JSON at all
    std::uint64_t value;
  };
  // A value that is sound JSON but no unsigned 64-bit integer is turned down without a fault, so
  // the caller can report a wrong field instead of broken syntax. 18446744073709551615 is the
  // largest that fits.
  const Case cases[] = {
      {"0", true, false, 0},
      {"18446744073709551615", true, false, 18446744073709551615u},
      {"18446744073709551616", false, false, 0},
      {"-1", false, false, 0},
      {"1.5", false, false, 0},
      {"2e3", false, false, 0},
      {"\"7\"", false, false, 0},
      {"true", false, false, 0},
      {"01", false, true, 0},
      {"1.", false, true, 0},
      {"-", false, true, 0},
      {"", false, true, 0},
  };
  for (const Case& c : cases) {
    JsonCursor cursor(c.text);
    std::uint64_t value = 99;
    EXPECT_EQ(cursor.Unsigned(value), c.read) << c.text;
    EXPECT_EQ(cursor.Failed(), c.fault) << c.text;
    if (c.read) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(JsonCursor, SkipsAnyValueWithinTheDepthLimit) {
  JsonCursor nested(R"({"a": [1, -2.5e-3, {"b": null}, [], {}], "c": false, "d": "x"} )");
  EXPECT_TRUE(nested.Skip());
  EXPECT_TRUE(nested.AtEnd());
  // Brackets that match perfectly still fail at 40 levels, so it is the depth alone that is
  // refused.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  JsonCursor tooDeep(deep);
  EXPECT_FALSE(tooDeep.Skip());
  EXPECT_TRUE(tooDeep.Failed());
  // Objects as keys would nest without end; they are simply malformed.
  const std::string braces(100000, '{');
  JsonCursor keys(braces);
  EXPECT_FALSE(keys.Skip());
  for (const char* bad : {"[1,]", "{\"a\" 1}", "{\"a\":1,}", "[1 2]", "nul", "{1: 2}"}) {
    JsonCursor cursor(bad);
    EXPECT_FALSE(cursor.Skip()) << bad;
  }
}

TEST(JsonCursor, MembersAndElementsInOrder) {
  JsonCursor cursor(R"({"x": [3, 4], "y": "z"})");
  ASSERT_TRUE(cursor.Enter('{'));
  // Next needs this flag to know whether a comma must come before the member.
  bool first = true;
  std::string key;
  ASSERT_TRUE(cursor.Next('}', first));
  ASSERT_TRUE(cursor.Key(key));
  EXPECT_EQ(key, "x");
  ASSERT_TRUE(cursor.Enter('['));
  // Each open container needs its own flag; sharing one would lose the object's place while the
  // array is read.
  bool firstElement = true;
  std::uint64_t value = 0;
  ASSERT_TRUE(cursor.Next(']', firstElement));
  ASSERT_TRUE(cursor.Unsigned(value));
  EXPECT_EQ(value, 3u);
  ASSERT_TRUE(cursor.Next(']', firstElement));
  ASSERT_TRUE(cursor.Unsigned(value));
  EXPECT_EQ(value, 4u);
  // The call that finds the closing bracket also consumes it, so the object's Next can go straight
  // on to its comma.
  EXPECT_FALSE(cursor.Next(']', firstElement));
  ASSERT_TRUE(cursor.Next('}', first));
  ASSERT_TRUE(cursor.Key(key));
  EXPECT_EQ(key, "y");
  ASSERT_TRUE(cursor.String(key));
  EXPECT_FALSE(cursor.Next('}', first));
  // Confirms that the last false from Next meant the closing brace and not a fault.
  EXPECT_FALSE(cursor.Failed());
  EXPECT_TRUE(cursor.AtEnd());
}

}  // namespace
}  // namespace vesmar
