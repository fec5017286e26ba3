// Measuring how much memory one call takes: the call runs in a forked child,
// whose peak virtual size starts at its size when forked, and reports its
// result and the growth back. Tests use it to prove a hostile input is refused
// before anything is allocated for it; it does not time anything.
#pragma once

#include <cstdint>
#include <functional>

namespace kit {

struct MeasuredCall {
  bool completed = false;        // the child ran the call and reported back
  std::int64_t result = 0;       // what the call returned
  std::uint64_t peakGrowth = 0;  // bytes the peak virtual size grew by
};

// `call` must not rely on anything but its own captures; the child leaves
// with _exit, so no destructors or leak checks of the parent's state run.
MeasuredCall RunMeasuringPeak(const std::function<std::int64_t()>& call);

inline constexpr std::uint64_t kMiB = 1024 * 1024;

}  // namespace kit
