// The rule tables' name notation, checked on zero-filled name buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "composite/composition_rule.h"
#include "composite/name_pattern.h"
#include "kit/test_names.h"

namespace vesmar {
namespace {

struct NameBuffer {
  char bytes[kNameBufferSize] = {};
  // Copies no terminator, because the bytes after the name are already zero. The name must be
  // shorter than kNameBufferSize for at least one zero to remain.
  explicit NameBuffer(const std::string& name) { std::memcpy(bytes, name.data(), name.size()); }
};

struct PatternCase {
  const char* name;
  const char* pattern;
  bool matches;
};

class NamePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NamePatternTest, Matches) {
  const PatternCase& c = GetParam();
  NameBuffer buffer(c.name);
  EXPECT_EQ(MatchNamePattern(buffer.bytes, c.pattern), c.matches) << c.name << " vs " << c.pattern;
}

// A bracket tests one byte: a range, a listed set, a set negated by ^, or "greater than" with >.
// In "cghi1[>0]*" the 'a' (0x61) passes against '0' (0x30), while 0xE9 is -23 as a signed byte and
// fails. For "cgak1?" the ? takes the zero at index 5, and the end test then finds another zero at
// index 6.
INSTANTIATE_TEST_SUITE_P(
    Notation, NamePatternTest,
    ::testing::Values(
        PatternCase{"cgak13a", "cgak1?a", true},
        PatternCase{"cgak13ab", "cgak1?a", false},  // must end after the pattern
        PatternCase{"cgak1", "cgak1?", true},       // ? may see the zero filling
        PatternCase{"cgay12", "cgay1[12]", true}, PatternCase{"cgay13", "cgay1[12]", false},
        PatternCase{"cghi23x", "cghi2[1-5]*", true}, PatternCase{"cghi26", "cghi2[1-5]*", false},
        PatternCase{"cghi1a", "cghi1[>0]*", true}, PatternCase{"cghi10", "cghi1[>0]*", false},
        PatternCase{"cghi1\xe9", "cghi1[>0]*", false},  // negative as a signed byte
        PatternCase{"cghr13", "cghr1[^05]*", true}, PatternCase{"cghr15", "cghr1[^05]*", false},
        PatternCase{"bg0", "bg0*", true}, PatternCase{"bg", "bg0*", false},
        PatternCase{"cgmz18", "cgmz1[1456]*", false}),
    kit::NamedBy([](const PatternCase& c) { return kit::NameOf(c.name, "_by_", c.pattern); }));

TEST(NamePattern, TestsPastTheNameSeeWhatTheBufferHolds) {
  NameBuffer buffer("ab");
  // The buffer now holds 'a', 'b', 0, 'x'. In "ab?x*" the ? takes the zero at index 2 and x is
  // compared with index 3, so matching does not stop at the terminator.
  buffer.bytes[3] = 'x';  // what is left of a cut extension
  EXPECT_TRUE(MatchNamePattern(buffer.bytes, "ab?x*"));
  EXPECT_FALSE(MatchNamePattern(buffer.bytes, "ab?y*"));
}

TEST(NamePattern, MatchesTheRestOfANameFromAnOffset) {
  NameBuffer buffer("cghi13tn");
  EXPECT_TRUE(MatchNamePatternAt(buffer.bytes, 6, "tn*"));
  EXPECT_TRUE(MatchNamePatternAt(buffer.bytes, 6, "t*"));
  EXPECT_FALSE(MatchNamePatternAt(buffer.bytes, 6, "t"));  // must end there
  EXPECT_FALSE(MatchNamePatternAt(buffer.bytes, 6, ""));
  EXPECT_TRUE(MatchNamePatternAt(buffer.bytes, 8, ""));  // (end)
  // This offset is one past the last byte, so there is no zero left to find and even the empty
  // pattern fails.
  EXPECT_FALSE(MatchNamePatternAt(buffer.bytes, kNameBufferSize, ""));
}

TEST(NamePattern, APrefixReportsTheWidthItCovers) {
  NameBuffer buffer("cgkay15n");
  std::size_t width = 0;
  // A prefix need not reach the end of the name, so the final 'n' is left over without a star.
  // Each ? or bracket counts as one byte and the star as none, which makes "cg[a-z]*" three wide.
  EXPECT_TRUE(MatchNamePrefix(buffer.bytes, "cgkay1?", width));
  EXPECT_EQ(width, 7u);
  EXPECT_TRUE(MatchNamePrefix(buffer.bytes, "cg[a-z]*", width));
  EXPECT_EQ(width, 3u);
  // Fails at index 5, where the name has '1' and the pattern '2'. The width is not checked after a
  // failure.
  EXPECT_FALSE(MatchNamePrefix(buffer.bytes, "cgkay2?", width));
}

}  // namespace
}  // namespace vesmar
