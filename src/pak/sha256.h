// SHA-256, fed in pieces: the manifest of an unpacked archive records each
// entry file's digest, so a rebuild can tell which files were changed.
// Written here because the library depends on nothing but the standard library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vesmar {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Update(const std::uint8_t* bytes, std::size_t size);
  // The digest of everything fed so far; the object is spent afterwards.
  Sha256Digest Finish();

 private:
  void Compress(const std::uint8_t* block);

  std::uint32_t state_[8];
  std::uint8_t pending_[64];  // bytes of the block not yet compressed
  std::size_t pendingSize_ = 0;
  std::uint64_t totalSize_ = 0;  // bytes fed, for the closing length field
};

Sha256Digest Sha256Of(const std::uint8_t* bytes, std::size_t size);

}  // namespace vesmar
