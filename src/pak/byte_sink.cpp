// Buffered writing to a caller's sink: pieces below a megabyte are gathered,
// so copying many small entries costs few calls.
#include "pak/byte_sink.h"

#include <algorithm>
#include <cstring>

namespace vesmar {

// Gathers bytes in one fixed buffer and passes them to the sink when room is needed and the buffer
// is full. Nothing flushes at destruction, so the caller must end with Flush to deliver the last
// bytes.
SinkWriter::SinkWriter(const ByteSink& sink)
    : sink_(sink), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize)) {}

bool SinkWriter::Flush() {
  if (used_ == 0) return true;
  // On failure the bytes stay buffered and Position is unchanged; a later Flush would offer them
  // again.
  if (sink_.write == nullptr || !sink_.write(sink_.context, buffer_.get(), used_)) return false;
  flushed_ += used_;
  used_ = 0;
  return true;
}

std::uint8_t* SinkWriter::Room(std::size_t& available) {
  // On success at least one byte is free, so the loops in Write and WriteZeros make progress.
  if (used_ == kBufferSize && !Flush()) {
    available = 0;
    return nullptr;
  }
  available = kBufferSize - used_;
  return buffer_.get() + used_;
}

bool SinkWriter::Write(const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    std::size_t available = 0;
    std::uint8_t* room = Room(available);
    if (room == nullptr) return false;
    const std::size_t take = std::min(size, available);
    std::memcpy(room, bytes, take);
    Commit(take);
    bytes += take;
    size -= take;
  }
  return true;
}

bool SinkWriter::WriteZeros(std::uint64_t count) {
  while (count > 0) {
    std::size_t available = 0;
    std::uint8_t* room = Room(available);
    if (room == nullptr) return false;
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(count, available));
    std::memset(room, 0, take);
    Commit(take);
    count -= take;
  }
  return true;
}

}  // namespace vesmar
