// A plain owned byte buffer for decode stages: allocation that reports failure
// instead of throwing, and contents left uninitialised unless asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace vesmar {

struct CzBuffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

// Replaces `out` with a new buffer of `size` bytes (zeroed when asked); on
// failure `out` is empty.
inline bool AllocateCzBuffer(std::uint64_t size, bool zeroed, CzBuffer& out) {
  out = {};
  if (size == 0 || size > SIZE_MAX) return false;
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow)
                                            std::uint8_t[static_cast<std::size_t>(size)]);
  if (!bytes) return false;
  if (zeroed) std::memset(bytes.get(), 0, static_cast<std::size_t>(size));
  out.bytes = std::move(bytes);
  out.size = static_cast<std::size_t>(size);
  return true;
}

}  // namespace vesmar
