// Measuring how much memory one call takes: the call runs in a forked child,
// whose peak virtual size starts at its size when forked, and reports its
// result and the growth back. Tests use it to prove a hostile input is refused
// before anything is allocated for it, and that a memory estimate covers what
// a call holds; it does not time anything.
#pragma once

#include <cstdint>
#include <functional>

namespace kit {

struct MeasuredCall {
  bool completed = false;        // the child ran the call and reported back
  std::int64_t result = 0;       // what the call returned
  std::uint64_t peakGrowth = 0;  // bytes the peak virtual size grew by
  bool exact = false;            // RunMeasuringHeldBlocks: the growth is what was held
};

// `call` must not rely on anything but its own captures; the child leaves
// with _exit, so no destructors or leak checks of the parent's state run.
MeasuredCall RunMeasuringPeak(const std::function<std::int64_t()>& call);

// The most the call holds at once in pages it writes. In the child it runs
// on a thread of its own, kept on one processor, whose allocator arena is new
// and so has no free blocks to hand out, with every block of
// kHeldBlockMinimum bytes or more mapped on its own and unmapped when freed:
// once to bring in its code and data, then, with the resident high-water
// mark reset, once more; `peakGrowth` is how far that run raised the mark,
// and `exact` is set. Where this cannot be done (other C libraries,
// sanitizers' allocators, Windows) it is RunMeasuringPeak and `exact` is
// false: the growth is then no measure of what the call held. The call must
// behave the same both times.
MeasuredCall RunMeasuringHeldBlocks(const std::function<std::int64_t()>& call);

inline constexpr std::uint64_t kHeldBlockMinimum = 64 * 1024;

inline constexpr std::uint64_t kMiB = 1024 * 1024;

// Builds with a sanitizer's allocator, which keeps freed blocks a while and
// gives every block shadow memory: what they hold says nothing of what the
// shipped builds hold.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kSanitizerAllocator = true;
#else
inline constexpr bool kSanitizerAllocator = false;
#endif
#else
inline constexpr bool kSanitizerAllocator = false;
#endif

}  // namespace kit
