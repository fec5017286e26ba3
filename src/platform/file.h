// Reading a file by path or by an open handle: the only file access the
// plug-in needs. Handles are Win32 HANDLEs on Windows and descriptors on Linux;
// nothing here buffers, so a caller sees exactly the reads it asked for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesmar {

// An open file. On Windows the value of a HANDLE, on Linux a file descriptor.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kInvalidFile = -1;

enum class SeekOrigin { Begin, Current, End };

// Opens an existing file for reading, shared for reading by others.
FileHandle OpenFileForRead(const char* path);
// The same for a UTF-16 path: any Unicode name whatever the system code page,
// and on Windows paths of 260 characters or more. On Linux the path is opened
// as UTF-8; malformed UTF-16 does not open.
FileHandle OpenFileForReadW(const char16_t* path);
void CloseFile(FileHandle file);

// Reads up to `count` bytes; `got` receives how many arrived. False only when
// the read itself fails (end of file is not a failure here).
bool ReadFileSome(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t& got);

// Reads exactly `count` bytes; a short read is a failure.
bool ReadFileExact(FileHandle file, void* buffer, std::uint32_t count);

// Moves the 64-bit file position; `newPosition` receives where it now rests.
// Moving before the start of the file fails.
bool SeekFile(FileHandle file, std::int64_t distance, SeekOrigin origin,
              std::uint64_t& newPosition);

// The current position (a move of 0 from the current position).
bool TellFile(FileHandle file, std::uint64_t& position);

bool GetFileSize64(FileHandle file, std::uint64_t& size);

// Owns one open file and closes it on every path.
class ScopedFile {
 public:
  ScopedFile() = default;
  explicit ScopedFile(FileHandle file) : file_(file) {}
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ScopedFile(ScopedFile&& other) noexcept : file_(other.file_) { other.file_ = kInvalidFile; }
  ScopedFile& operator=(ScopedFile&& other) noexcept {
    if (this != &other) {
      if (file_ != kInvalidFile) CloseFile(file_);
      file_ = other.file_;
      other.file_ = kInvalidFile;
    }
    return *this;
  }
  ~ScopedFile() {
    if (file_ != kInvalidFile) CloseFile(file_);
  }
  bool IsOpen() const { return file_ != kInvalidFile; }
  FileHandle Get() const { return file_; }

 private:
  FileHandle file_ = kInvalidFile;
};

}  // namespace vesmar
