// The test suite's Windows build has no fork: the call runs in this process,
// and its growth is how far it pushed the process's peak commit charge. That
// is a lower bound (growth below an earlier peak is not seen), enough to catch
// an allocation sized by a hostile claim.
#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>

#include "kit/peak_memory.h"

namespace kit {
namespace {
bool PeakCommit(std::uint64_t& peak) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return false;
  peak = counters.PeakPagefileUsage;
  return true;
}
}  // namespace

MeasuredCall RunMeasuringPeak(const std::function<std::int64_t()>& call) {
  MeasuredCall measured;
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  if (!PeakCommit(before)) return measured;
  measured.result = call();
  if (!PeakCommit(after)) return measured;
  measured.peakGrowth = after > before ? after - before : 0;
  measured.completed = true;
  return measured;
}

MeasuredCall RunMeasuringHeldBlocks(const std::function<std::int64_t()>& call) {
  return RunMeasuringPeak(call);  // no allocator setting to make it exact here
}

}  // namespace kit
