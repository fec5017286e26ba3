// The shared byte budget of the extraction jobs and its default size.
#include "run/memory_budget.h"

#include <algorithm>

namespace vesmar_cli {

void MemoryBudget::Acquire(std::uint64_t bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  freed_.wait(lock,
              [&] { return inFlight_ == 0 || bytes <= limit_ - std::min(limit_, inFlight_); });
  inFlight_ += bytes;
  peak_ = std::max(peak_, inFlight_);
  // What finished jobs freed may still be mapped; with this reservation it
  // must fit the limit too (and the allowance), or go back to the system
  // before the job starts. Under the lock, so that no other job counts on it
  // being gone before it is.
  const std::uint64_t room = limit_ + kKeptAllowance;
  if (giveBack_ != nullptr && kept_ != 0 && (inFlight_ > room || kept_ > room - inFlight_)) {
    giveBack_();
    kept_ = 0;
  }
}

void MemoryBudget::Release(std::uint64_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t released = std::min(inFlight_, bytes);
    inFlight_ -= released;
    kept_ += released;
  }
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
  return std::clamp<std::uint64_t>(physical / 4, 64 * kMiB, ceiling);
}

}  // namespace vesmar_cli
