// A read-ahead window over a file. A read succeeds only when every requested
// byte arrives, so callers see the same failures as with unbuffered reads.
#include "pak/buffered_reader.h"

#include <cstring>
#include <limits>

namespace vesmar {

// Serves reads from a window that starts empty, so the first access fills it. Each read method
// tests whether the logical position lies in the window, calls Refill if not, and copies or points
// into the valid part. Refill seeks before reading, so the real file position may differ from the
// logical one until Sync. Pointers from Span and Peek go stale at the next refill.
BufferedReader::BufferedReader(FileHandle file, std::uint32_t windowSize, std::uint64_t position)
    : file_(file),
      window_(std::make_unique_for_overwrite<std::uint8_t[]>(windowSize)),
      windowSize_(windowSize),
      position_(position) {}

bool BufferedReader::Refill(std::uint32_t wanted, std::uint32_t needed) {
  // Emptied first, so a failed seek or read leaves no stale bytes counted as valid. `wanted` is
  // not checked against the window here; callers must keep it within.
  windowLength_ = 0;
  if (position_ > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return false;
  }
  std::uint64_t reached = 0;
  if (!SeekFile(file_, static_cast<std::int64_t>(position_), SeekOrigin::Begin, reached)) {
    return false;
  }
  std::uint32_t length = 0;
  // Stops once `needed` bytes are in, even if `wanted` is larger. An empty read means the end of
  // the file, so success can still mean fewer than `needed`, which Span checks for itself.
  do {
    std::uint32_t got = 0;
    if (!ReadFileSome(file_, window_.get() + length, wanted - length, got)) return false;
    if (got == 0) break;
    length += got;
  } while (length < needed);
  windowStart_ = position_;
  windowLength_ = length;
  return length != 0;
}

// May cross several windows: with a 64-byte window, 100 bytes from a fresh reader arrive as 64 and
// 36. On failure, the bytes copied so far stay in `destination` and the position stays advanced
// past them.
bool BufferedReader::Read(void* destination, std::uint32_t count) {
  auto* out = static_cast<std::uint8_t*>(destination);
  while (count > 0) {
    const bool inWindow = position_ >= windowStart_ && position_ - windowStart_ < windowLength_;
    if (!inWindow && !Refill(WindowSize(), 1)) return false;
    const std::uint32_t offset = static_cast<std::uint32_t>(position_ - windowStart_);
    std::uint32_t take = windowLength_ - offset;
    if (take > count) take = count;
    std::memcpy(out, window_.get() + offset, take);
    out += take;
    count -= take;
    position_ += take;
  }
  return true;
}

bool BufferedReader::ReadTerminated(char* destination, std::uint32_t limit, std::uint32_t& length) {
  length = 0;
  while (length < limit) {
    const bool inWindow = position_ >= windowStart_ && position_ - windowStart_ < windowLength_;
    if (!inWindow && !Refill(WindowSize(), 1)) return false;
    const std::uint32_t offset = static_cast<std::uint32_t>(position_ - windowStart_);
    std::uint32_t take = windowLength_ - offset;
    if (take > limit - length) take = limit - length;
    const std::uint8_t* from = window_.get() + offset;
    const void* zero = std::memchr(from, 0, take);
    const bool ends = zero != nullptr;
    // The terminator is taken too: "name" gives 5 bytes.
    if (ends) take = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - from) + 1;
    std::memcpy(destination + length, from, take);
    length += take;
    position_ += take;
    if (ends) return true;
  }
  return false;
}

const std::uint8_t* BufferedReader::Span(std::uint64_t position, std::uint32_t count,
                                         std::uint32_t ahead) {
  // The position moves even when null is returned.
  position_ = position;
  if (count > WindowSize()) return nullptr;
  if (!Holds(position, count)) {
    // With a window of 4096 and `count` 100, an `ahead` of 50 becomes 100 and one of 10000 becomes
    // 4096.
    const std::uint32_t wanted =
        ahead < count ? count : (ahead > WindowSize() ? WindowSize() : ahead);
    if (!Refill(wanted, count) || windowLength_ < count) return nullptr;
  }
  return window_.get() + (position_ - windowStart_);
}

const std::uint8_t* BufferedReader::Peek(std::uint32_t& available) {
  available = 0;
  const bool inWindow = position_ >= windowStart_ && position_ - windowStart_ < windowLength_;
  // A failed seek or read also gives null, not just the end of the file.
  if (!inWindow && !Refill(WindowSize(), 1)) return nullptr;
  const std::uint32_t offset = static_cast<std::uint32_t>(position_ - windowStart_);
  available = windowLength_ - offset;
  return window_.get() + offset;
}

bool BufferedReader::Sync() {
  if (position_ > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return false;
  }
  std::uint64_t reached = 0;
  return SeekFile(file_, static_cast<std::int64_t>(position_), SeekOrigin::Begin, reached);
}

}  // namespace vesmar
