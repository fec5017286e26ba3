// Shared pieces of the fuzz targets: a scratch directory for the archive files
// the exports open by path, release of host blocks, and the check that every
// input hands back all the host blocks it took. A failed check aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A private directory for this process, created on first use and removed at
// exit. `relative` may hold folders ("eventcg/data.pak"); they are created.
std::string ScratchPath(const std::string& relative);

// Writes the bytes to `path`, replacing what was there; aborts when it cannot.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Releases a block the plug-in handed out (null is fine) and nulls the pointer.
void ReleaseHostBlock(void*& block);

// Under MemorySanitizer, reports a host block holding bytes never written
// (stale memory handed to the host); does nothing in the other builds.
void CheckFullyWritten(const void* block);

// Notes the live host-block count on construction; aborts on destruction when
// it differs, so a leaked or doubly released block stops the run at its input.
class BlockBalance {
 public:
  BlockBalance();
  BlockBalance(const BlockBalance&) = delete;
  BlockBalance& operator=(const BlockBalance&) = delete;
  ~BlockBalance();

 private:
  std::int64_t start_;
};

// True when CZ bytes declare a picture whose bitmap would pass 32 MiB. Such
// inputs are refused or decoded like small ones, only slower; the limit tests
// cover them, so the targets skip them to keep the fuzzer's pace up.
bool ClaimsLargePicture(const std::uint8_t* data, std::size_t size);

// Splits `data` at every occurrence of the chunk separator. The composite
// target reads its entries this way; the seed writer joins them likewise.
inline constexpr std::uint8_t kChunkSeparator[4] = {0xF1, 0xE2, 0xD3, 0xC4};
std::vector<std::vector<std::uint8_t>> SplitChunks(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> JoinChunks(const std::vector<std::vector<std::uint8_t>>& chunks);

}  // namespace fuzz
