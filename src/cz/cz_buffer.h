// A plain owned byte buffer for decode stages: allocation that reports failure
// instead of throwing, and contents left uninitialised unless asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/failure_reason.h"

namespace vesmar {

struct CzBufferFree {
  void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};

struct CzBuffer {
  std::unique_ptr<std::uint8_t[], CzBufferFree> bytes;
  std::size_t size = 0;
};

// Replaces `out` with a new buffer of `size` bytes (zeroed when asked, through
// calloc, which gets fresh pages already clear); on failure `out` is empty.
inline bool AllocateCzBuffer(std::uint64_t size, bool zeroed, CzBuffer& out) {
  out = {};
  if (size == 0) return false;
  if (size > SIZE_MAX) return FailWith(FailureReason::OutOfMemory);
  const auto count = static_cast<std::size_t>(size);
  void* bytes = zeroed ? std::calloc(count, 1) : std::malloc(count);
  if (bytes == nullptr) return FailWith(FailureReason::OutOfMemory);
  out.bytes.reset(static_cast<std::uint8_t*>(bytes));
  out.size = count;
  return true;
}

}  // namespace vesmar
