// The shared byte budget of the extraction jobs and its default size.
#include "memory_budget.h"

#include <algorithm>

namespace vesmar_cli {

// A request larger than the whole limit is admitted once nothing else is in flight, so it runs
// alone instead of waiting forever. With a limit of 100 and 60 in flight, 40 passes and 41 waits.
void MemoryBudget::Acquire(std::uint64_t bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  freed_.wait(lock,
              [&] { return inFlight_ == 0 || bytes <= limit_ - std::min(limit_, inFlight_); });
  inFlight_ += bytes;
  peak_ = std::max(peak_, inFlight_);
}

void MemoryBudget::Release(std::uint64_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_ -= std::min(inFlight_, bytes);
  }
  // Waiters ask for different sizes, so all of them wake and test again.
  freed_.notify_all();
}

std::uint64_t MemoryBudget::PeakInFlight() {
  std::lock_guard<std::mutex> lock(mutex_);
  return peak_;
}

std::uint64_t DefaultMemoryBudget() {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const std::uint64_t ceiling = sizeof(void*) < 8 ? 1024 * kMiB : 4096 * kMiB;
  std::uint64_t physical = PhysicalMemoryBytes();
  if (physical == 0) return 512 * kMiB;
  // 8 GiB of memory gives 2 GiB; 32 GiB gives 4 GiB on 64-bit.
  return std::clamp<std::uint64_t>(physical / 4, 64 * kMiB, ceiling);
}

}  // namespace vesmar_cli
