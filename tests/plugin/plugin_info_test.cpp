// GetPluginInfo's texts and its bounded copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/exports.h"

namespace {

TEST(GetPluginInfo, AnswersTheFourTexts) {
  const char* expected[] = {"00AM", "vesmar.spi", "*.pak", "pak file(*.pak)"};
  for (std::int32_t i = 0; i < 4; ++i) {
    // The buffer is filled with 'z', so EXPECT_STREQ can only pass if the call writes the
    // terminator itself.
    char buffer[64];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetPluginInfo(i, buffer, sizeof buffer),
              static_cast<std::int32_t>(std::strlen(expected[i])));
    EXPECT_STREQ(buffer, expected[i]);
  }
}

TEST(GetPluginInfo, CopiesAtMostLengthMinusOneCharacters) {
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  // The text "vesmar.spi" has 10 characters. A length of 5 leaves room for 4 and the terminator,
  // which the returned count leaves out.
  EXPECT_EQ(GetPluginInfo(1, buffer, 5), 4);
  // The explicit length of 6 carries the comparison past the embedded null, to the 'z' just beyond
  // the permitted 5 bytes.
  EXPECT_EQ(std::string(buffer, 6), std::string("vesm\0z", 6));
  // A length of 1 has room for the terminator alone. The 'e' checked below is left from the
  // previous call, so the two calls must keep this order.
  EXPECT_EQ(GetPluginInfo(0, buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'e');  // the rest is left alone
}

TEST(GetPluginInfo, WritesNothingOutsideTheIndexesOrWithoutRoom) {
  for (std::int32_t index : {-1, 4, 1000}) {
    char buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetPluginInfo(index, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 'z');
  }
  char buffer[4] = {'z', 'z', 'z', 'z'};
  EXPECT_EQ(GetPluginInfo(0, buffer, 0), 0);
  EXPECT_EQ(GetPluginInfo(0, buffer, -5), 0);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_EQ(GetPluginInfo(0, nullptr, 10), 0);
}

}  // namespace
