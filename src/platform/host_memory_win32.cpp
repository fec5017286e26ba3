// Fixed local memory for blocks handed to a Windows host, which frees them
// with LocalFree itself. The live count and failure countdown are the same
// test instrumentation as on Linux, so the suite runs alike on both builds.
#include <windows.h>

#include <atomic>

#include "platform/host_memory.h"

namespace vesmar {
namespace {
// Counts only blocks this process made and freed through us; the host's own
// LocalFree calls are not seen, so the figure is for tests of internals.
std::atomic<std::int64_t> liveBlocks{0};
std::atomic<std::int64_t> allocationsBeforeFailure{-1};
}  // namespace

void* HostAlloc(std::size_t size) {
  std::int64_t budget = allocationsBeforeFailure.load();
  while (budget >= 0) {
    if (budget == 0) return nullptr;
    if (allocationsBeforeFailure.compare_exchange_weak(budget, budget - 1)) break;
  }
  void* block = ::LocalAlloc(LMEM_FIXED, size);
  if (block != nullptr) liveBlocks.fetch_add(1);
  return block;
}

void HostFree(void* block) {
  if (block == nullptr) return;
  liveBlocks.fetch_sub(1);
  ::LocalFree(block);
}

std::size_t HostBlockSize(const void* block) {
  return block == nullptr ? 0 : ::LocalSize(const_cast<void*>(block));
}

std::int64_t LiveHostBlocks() {
  return liveBlocks.load();
}

void SetHostAllocFailureAfter(std::int64_t count) {
  allocationsBeforeFailure.store(count);
}

}  // namespace vesmar
