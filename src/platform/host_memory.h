// Blocks of memory that cross to the host: fixed local memory on Windows
// (LocalAlloc/LocalFree), heap blocks that remember their size on Linux.
// Everything else the plug-in allocates is its own and never passes here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesmar {

// A fixed block the host may own; null when the allocation fails.
void* HostAlloc(std::size_t size);
void HostFree(void* block);
std::size_t HostBlockSize(const void* block);

// Number of host blocks allocated and not yet freed, process-wide. Tests use it
// to prove that a failing call hands nothing out and loses nothing.
std::int64_t LiveHostBlocks();

// Test hook: the next `count` allocations succeed, then every one fails until
// the countdown is reset with a negative value (the default, never fail).
// Honoured by both layers.
void SetHostAllocFailureAfter(std::int64_t count);

// Owns a host block until it is released to the host.
class HostBlock {
 public:
  HostBlock() = default;
  explicit HostBlock(void* block) : block_(block) {}
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;
  HostBlock(HostBlock&& other) noexcept : block_(other.Release()) {}
  HostBlock& operator=(HostBlock&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~HostBlock() { Reset(); }

  static HostBlock Allocate(std::size_t size) { return HostBlock(HostAlloc(size)); }

  void Reset(void* block = nullptr) {
    if (block_ != nullptr) HostFree(block_);
    block_ = block;
  }
  void* Release() {
    void* block = block_;
    block_ = nullptr;
    return block;
  }
  void* Get() const { return block_; }
  std::uint8_t* Bytes() const { return static_cast<std::uint8_t*>(block_); }
  explicit operator bool() const { return block_ != nullptr; }

 private:
  void* block_ = nullptr;
};

}  // namespace vesmar
