// Scratch files, block release and the host-block balance check of the fuzz
// targets. Process-wide state is fine here: this is harness, not plug-in.
#include "fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/host_memory.h"

#if defined(__has_feature)
#if __has_feature(memory_sanitizer)
#include <sanitizer/msan_interface.h>
#define VESMAR_FUZZ_MSAN 1
#endif
#endif

namespace fuzz {
namespace {

// Stays empty until ScratchRoot() has made the directory, which is how RemoveScratch knows whether
// there is anything to delete.
std::string scratchRoot;

void RemoveScratch() {
  std::error_code ignored;
  if (!scratchRoot.empty()) std::filesystem::remove_all(scratchRoot, ignored);
}

const std::string& ScratchRoot() {
  if (scratchRoot.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vesmar-fuzz-XXXXXX";
    // mkdtemp fills in the X characters in place, so afterwards `pattern` holds the real directory
    // name and can be kept as the root.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    scratchRoot = pattern;
    std::atexit(RemoveScratch);
  }
  return scratchRoot;
}

}  // namespace

std::string ScratchPath(const std::string& relative) {
  // An absolute `relative` would replace the root in this join instead of extending it, so callers
  // must pass relative paths.
  std::filesystem::path path = std::filesystem::path(ScratchRoot()) / relative;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  return path.string();
}

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // fclose is checked too, because buffered bytes may reach the disk only then and a full disk can
  // go unnoticed until that call.
  if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

void ReleaseHostBlock(void*& block) {
  vesmar::HostFree(block);
  block = nullptr;
}

void CheckFullyWritten(const void* block) {
#if defined(VESMAR_FUZZ_MSAN)
  if (block != nullptr) __msan_check_mem_is_initialized(block, vesmar::HostBlockSize(block));
#else
  (void)block;
#endif
}

BlockBalance::BlockBalance() : start_(vesmar::LiveHostBlocks()) {}

// Locals are destroyed in reverse order, so a target must declare its BlockBalance before anything
// that owns host blocks; otherwise those blocks still count as live here.
BlockBalance::~BlockBalance() {
  const std::int64_t now = vesmar::LiveHostBlocks();
  if (now != start_) {
    std::fprintf(stderr, "host blocks out of balance: %lld live before the input, %lld after\n",
                 static_cast<long long>(start_), static_cast<long long>(now));
    std::abort();
  }
}

bool ClaimsLargePicture(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return false;
  // Reads a little-endian 16-bit value, or 0 when it would run past the end, so a truncated header
  // simply adds nothing to the maxima below.
  auto u16 = [data, size](std::size_t at) -> std::uint64_t {
    return at + 2 <= size ? static_cast<std::uint64_t>(data[at] | data[at + 1] << 8) : 0;
  };
  const std::uint64_t headerLength = size >= 8 ? (u16(4) | u16(6) << 16) : 0;
  std::uint64_t width = u16(8), height = u16(10);
  if (headerLength >= 16) {
    width = std::max({width, u16(20), u16(24)});
    height = std::max({height, u16(22), u16(26)});
  }
  // Four bytes per pixel are assumed whatever the declared depth. 4096 x 2048 comes to exactly 32
  // MiB and is kept; 4096 x 2049 is skipped. The 64-bit product cannot overflow with 16-bit sides.
  return width * height * 4 > (std::uint64_t{32} << 20);
}

std::vector<std::vector<std::uint8_t>> SplitChunks(const std::uint8_t* data, std::size_t size) {
  // Starting with one chunk means n separators give n + 1 chunks: empty input yields one empty
  // chunk, and two adjacent separators enclose another.
  std::vector<std::vector<std::uint8_t>> chunks(1);
  const std::size_t mark = sizeof(kChunkSeparator);
  std::size_t i = 0;
  while (i < size) {
    if (size - i >= mark && std::memcmp(data + i, kChunkSeparator, mark) == 0) {
      chunks.emplace_back();
      i += mark;
      continue;
    }
    chunks.back().push_back(data[i]);
    ++i;
  }
  return chunks;
}

// SplitChunks undoes this only if the separator bytes occur neither inside a chunk nor across a
// join, which the seed writers check. An empty list is also not restored: it comes back as one
// empty chunk.
std::vector<std::uint8_t> JoinChunks(const std::vector<std::vector<std::uint8_t>>& chunks) {
  std::vector<std::uint8_t> joined;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0)
      joined.insert(joined.end(), kChunkSeparator, kChunkSeparator + sizeof(kChunkSeparator));
    joined.insert(joined.end(), chunks[i].begin(), chunks[i].end());
  }
  return joined;
}

}  // namespace fuzz
