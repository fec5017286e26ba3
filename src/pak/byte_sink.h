// Where a rebuilt archive goes: the caller's sink, called with the bytes in
// order. Placing them (a temporary file in the target folder, renamed when
// complete; memory in tests) is the caller's business, so the library never
// creates or replaces files. SinkWriter gathers small pieces into large writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vesmar {

struct ByteSink {
  void* context = nullptr;
  // Takes the next `size` bytes; false stops the writer (the output is then incomplete).
  bool (*write)(void* context, const std::uint8_t* bytes, std::size_t size) = nullptr;
};

class SinkWriter {
 public:
  explicit SinkWriter(const ByteSink& sink);
  SinkWriter(const SinkWriter&) = delete;
  SinkWriter& operator=(const SinkWriter&) = delete;

  bool Write(const std::uint8_t* bytes, std::size_t size);
  bool WriteZeros(std::uint64_t count);
  // Free room at the end of the buffer (flushing it first when full), to be
  // filled in place and then handed over with Commit.
  std::uint8_t* Room(std::size_t& available);
  void Commit(std::size_t size) { used_ += size; }
  bool Flush();
  // Bytes handed to the sink or waiting in the buffer.
  std::uint64_t Position() const { return flushed_ + used_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;

  ByteSink sink_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t flushed_ = 0;
};

}  // namespace vesmar
