// A 32-bit value scaled by a fraction, value x num / den, refused when the
// result leaves 32 bits: the one check behind every scaled offset and size of
// a placement. Plain arithmetic; it records no failure reason, its callers do.
#pragma once

#include <cstdint>
#include <limits>

namespace vesmar {

// value x num / den worked in 64 bits and truncated toward zero, into `out`.
// False, with `out` 0, when den is 0 or the quotient lies outside int32_t.
inline bool ScaleWithin32(std::int64_t value, std::int32_t num, std::int32_t den,
                          std::int32_t& out) {
  out = 0;
  if (den == 0) return false;
  std::int64_t product = 0;
  // A product beyond 64 bits (or the one that cannot be negated), divided by
  // at most 2^31, still leaves 32 bits.
  if (__builtin_mul_overflow(value, std::int64_t{num}, &product) ||
      product == std::numeric_limits<std::int64_t>::min()) {
    return false;
  }
  const std::int64_t scaled = product / den;
  if (scaled < std::numeric_limits<std::int32_t>::min() ||
      scaled > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  out = static_cast<std::int32_t>(scaled);
  return true;
}

}  // namespace vesmar
