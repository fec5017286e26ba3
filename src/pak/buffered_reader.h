// Reads a file through one fixed-size window, so the index's many small reads
// (4-byte scan words, 8-byte records, names byte by byte) cost one system call
// per window. Positions are absolute and logical; the file itself is moved
// only when the window is refilled or the caller asks for Sync.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/file.h"

namespace vesmar {

class BufferedReader {
 public:
  // `windowSize` bytes are read ahead at a time; starts at `position`.
  BufferedReader(FileHandle file, std::uint32_t windowSize, std::uint64_t position);

  // Exactly `count` bytes or failure (a short file is a failure).
  bool Read(void* destination, std::uint32_t count);
  // Reads up to and including the first zero byte, at most `limit` bytes;
  // `length` counts the zero. Fails when no zero arrives within `limit` bytes
  // or the file ends first, exactly as reading byte by byte would.
  bool ReadTerminated(char* destination, std::uint32_t limit, std::uint32_t& length);
  // The bytes from the position to the end of the window, refilling it when
  // the position lies outside; null (and 0 available) at the end of the file.
  // The position does not move: Skip what was used.
  const std::uint8_t* Peek(std::uint32_t& available);
  // The `count` bytes at `position` where they lie, the logical position left
  // there: from the window when all of them are in it, else from a refill at
  // `position` of `ahead` bytes (at least `count`, at most the window), so
  // bytes a caller will want next arrive with the same read. Null when the
  // file ends before `count` bytes (or `count` exceeds the window).
  const std::uint8_t* Span(std::uint64_t position, std::uint32_t count, std::uint32_t ahead);
  // Whether the window holds the `count` bytes at `position`, and where.
  bool Holds(std::uint64_t position, std::uint32_t count) const {
    return position >= windowStart_ && position - windowStart_ <= windowLength_ &&
           windowLength_ - (position - windowStart_) >= count;
  }
  const std::uint8_t* Held(std::uint64_t position) const {
    return window_.get() + (position - windowStart_);
  }
  // Moves the logical position; nothing is read until the next Read.
  void MoveTo(std::uint64_t position) { position_ = position; }
  void Skip(std::uint64_t count) { position_ += count; }
  std::uint64_t Position() const { return position_; }
  // Puts the real file position where the logical one is.
  bool Sync();

 private:
  // Reads up to `wanted` bytes (at most the window) from the logical
  // position, reading again while fewer than `needed` have arrived and the
  // file has more; true when at least one arrived.
  bool Refill(std::uint32_t wanted, std::uint32_t needed);
  std::uint32_t WindowSize() const { return windowSize_; }

  FileHandle file_;
  std::unique_ptr<std::uint8_t[]> window_;  // bytes from windowStart_ on, windowSize_ of them
  std::uint32_t windowSize_ = 0;
  std::uint32_t windowLength_ = 0;  // how many of them are valid
  std::uint64_t windowStart_ = 0;   // file offset of window_[0]
  std::uint64_t position_ = 0;      // next byte a Read returns
};

}  // namespace vesmar
