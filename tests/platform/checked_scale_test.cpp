// The checked scale: value x num / den truncated toward zero, taken exactly up
// to each end of 32 bits and refused one past it, for products that leave 64
// bits and for a zero denominator alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "kit/test_names.h"
#include "platform/checked_scale.h"

namespace vesmar {
namespace {

constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

struct ScaleCase {
  std::int64_t value;
  std::int32_t num, den;
  bool fits;
  std::int32_t scaled;  // when it fits
};

class ScaleWithin32Case : public testing::TestWithParam<ScaleCase> {};
TEST_P(ScaleWithin32Case, GivesTheTruncatedQuotientOrRefuses) {
  const ScaleCase& k = GetParam();
  std::int32_t out = 12345;
  EXPECT_EQ(ScaleWithin32(k.value, k.num, k.den, out), k.fits);
  EXPECT_EQ(out, k.fits ? k.scaled : 0);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleWithin32Case,
    testing::Values(
        // Truncation toward zero, whichever sign the value or fraction has.
        ScaleCase{7, 3, 4, true, 5}, ScaleCase{-7, 3, 4, true, -5}, ScaleCase{7, 3, -4, true, -5},
        ScaleCase{-7, -3, 4, true, 5}, ScaleCase{0, 5, 7, true, 0}, ScaleCase{1, 1, 2, true, 0},
        // The upper end, reached and passed, by the value and by the scale.
        ScaleCase{kMax32, 1, 1, true, INT32_MAX}, ScaleCase{kMax32 + 1, 1, 1, false, 0},
        ScaleCase{1073741823, 2, 1, true, 2147483646}, ScaleCase{1073741824, 2, 1, false, 0},
        ScaleCase{kMax32 + 1, 1, 2, true, 1073741824}, ScaleCase{kMax32, 4, 3, false, 0},
        // The lower end.
        ScaleCase{kMin32, 1, 1, true, INT32_MIN}, ScaleCase{kMin32 - 1, 1, 1, false, 0},
        ScaleCase{-1073741824, 2, 1, true, INT32_MIN}, ScaleCase{-1073741825, 2, 1, false, 0},
        ScaleCase{kMin32, -1, 1, false, 0}, ScaleCase{kMin32, -1, -1, true, INT32_MIN},
        // Products of 63 bits and beyond: exact where they fit, never wrapped.
        ScaleCase{kMax32, INT32_MAX, INT32_MAX, true, INT32_MAX},
        ScaleCase{kMin32, INT32_MIN, INT32_MIN, true, INT32_MIN}, ScaleCase{kMax64, 0, 3, true, 0},
        ScaleCase{kMax64, 2, INT32_MAX, false, 0},
        ScaleCase{std::int64_t{1} << 40, 1 << 23, INT32_MIN, false, 0},
        ScaleCase{kMin64, 1, -1, false, 0}, ScaleCase{kMin64, 1, INT32_MIN, false, 0},
        // No denominator.
        ScaleCase{5, 1, 0, false, 0}, ScaleCase{0, 0, 0, false, 0}),
    kit::NamedBy([](const ScaleCase& k) {
      return kit::NameOf(k.value, "_times_", k.num, "_over_", k.den);
    }));

}  // namespace
}  // namespace vesmar
