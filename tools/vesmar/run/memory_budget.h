// A budget of bytes shared by the extraction jobs: a job reserves what its
// request may hold (the plug-in's block, the picture being encoded) before it
// asks, and gives it back when its file is written. A reservation larger than
// the whole budget waits until nothing else is in flight and then runs alone,
// so every entry can still be extracted, one at a time.
// Memory a finished job freed may stay with the process's allocator, ready
// for the next job; the budget counts it as held until it asks the allocator
// to give it back, which it does only when keeping it would let reservations
// and kept memory together pass the limit by more than kKeptAllowance.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vesmar_cli {

// Kept memory tolerated beyond the limit, so that a run of small jobs under a
// tight limit asks the allocator back every few jobs rather than after each.
inline constexpr std::uint64_t kKeptAllowance = 16ull << 20;

class MemoryBudget {
 public:
  // `giveBack` returns the allocator's freed memory to the system (null: the
  // allocator keeps nothing worth counting).
  explicit MemoryBudget(std::uint64_t limit, void (*giveBack)() = nullptr)
      : limit_(limit), giveBack_(giveBack) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  void Acquire(std::uint64_t bytes);
  void Release(std::uint64_t bytes);
  std::uint64_t Limit() const { return limit_; }
  std::uint64_t PeakInFlight();  // the most ever reserved at once

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t limit_;
  void (*giveBack_)();
  std::uint64_t inFlight_ = 0;
  std::uint64_t kept_ = 0;  // released since the allocator last gave memory back
  std::uint64_t peak_ = 0;
};

// Holds one reservation for a scope.
class BudgetReservation {
 public:
  BudgetReservation(MemoryBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {
    budget_.Acquire(bytes_);
  }
  BudgetReservation(const BudgetReservation&) = delete;
  BudgetReservation& operator=(const BudgetReservation&) = delete;
  ~BudgetReservation() { budget_.Release(bytes_); }

 private:
  MemoryBudget& budget_;
  std::uint64_t bytes_;
};

// The default budget: a quarter of the physical memory, at most 4 GiB (1 GiB
// where the address space is 32-bit), at least 64 MiB.
std::uint64_t DefaultMemoryBudget();

// Physical memory in bytes, or 0 when unknown (per operating system).
std::uint64_t PhysicalMemoryBytes();

}  // namespace vesmar_cli
