// Linux stand-in for fixed local memory: each block carries its size in front
// of it, and a process-wide count of live blocks lets tests catch leaks.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/host_memory.h"

namespace vesmar {
namespace {

// Front matter of every block; 16 bytes keep the payload aligned for any type.
struct alignas(16) BlockHead {
  std::size_t size;
};

// Test instrumentation only: the live count and the failure countdown.
std::atomic<std::int64_t> liveBlocks{0};
std::atomic<std::int64_t> allocationsBeforeFailure{-1};

BlockHead* HeadOf(const void* block) {
  return const_cast<BlockHead*>(static_cast<const BlockHead*>(block) - 1);
}

}  // namespace

void* HostAlloc(std::size_t size) {
  std::int64_t budget = allocationsBeforeFailure.load();
  while (budget >= 0) {
    if (budget == 0) return nullptr;
    if (allocationsBeforeFailure.compare_exchange_weak(budget, budget - 1)) break;
  }
  if (size > SIZE_MAX - sizeof(BlockHead)) return nullptr;
  auto* head = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + size));
  if (head == nullptr) return nullptr;
  head->size = size;
  liveBlocks.fetch_add(1);
  return head + 1;
}

void HostFree(void* block) {
  if (block == nullptr) return;
  liveBlocks.fetch_sub(1);
  std::free(HeadOf(block));
}

std::size_t HostBlockSize(const void* block) {
  return block == nullptr ? 0 : HeadOf(block)->size;
}

std::int64_t LiveHostBlocks() {
  return liveBlocks.load();
}

void SetHostAllocFailureAfter(std::int64_t count) {
  allocationsBeforeFailure.store(count);
}

}  // namespace vesmar
