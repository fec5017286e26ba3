// Linux file layer with the semantics of the Win32 calls the plug-in uses:
// open existing files read-only, reads that may come short, 64-bit seeks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file.h"
#include "platform/utf_text.h"

namespace vesmar {

FileHandle OpenFileForRead(const char* path) {
  if (path == nullptr) return kInvalidFile;
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kInvalidFile;
  // Directories open on Linux but not as files on Windows; refuse them alike.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kInvalidFile;
  }
  return fd;
}

FileHandle OpenFileForReadW(const char16_t* path) {
  if (path == nullptr) return kInvalidFile;
  std::string utf8;
  if (!Utf16ToUtf8(path, utf8)) return kInvalidFile;
  return OpenFileForRead(utf8.c_str());
}

void CloseFile(FileHandle file) {
  if (file != kInvalidFile) ::close(static_cast<int>(file));
}

bool ReadFileSome(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t& got) {
  got = 0;
  if (file == kInvalidFile) return false;
  auto* out = static_cast<unsigned char*>(buffer);
  // Like ReadFile on a disk file: keep reading until the count or the end.
  while (got < count) {
    ssize_t n = ::read(static_cast<int>(file), out + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::uint32_t>(n);
  }
  return true;
}

bool ReadFileExact(FileHandle file, void* buffer, std::uint32_t count) {
  std::uint32_t got = 0;
  return ReadFileSome(file, buffer, count, got) && got == count;
}

bool SeekFile(FileHandle file, std::int64_t distance, SeekOrigin origin,
              std::uint64_t& newPosition) {
  if (file == kInvalidFile) return false;
  int whence = origin == SeekOrigin::Begin     ? SEEK_SET
               : origin == SeekOrigin::Current ? SEEK_CUR
                                               : SEEK_END;
  off_t result = ::lseek(static_cast<int>(file), static_cast<off_t>(distance), whence);
  if (result < 0) return false;
  newPosition = static_cast<std::uint64_t>(result);
  return true;
}

bool TellFile(FileHandle file, std::uint64_t& position) {
  return SeekFile(file, 0, SeekOrigin::Current, position);
}

bool GetFileSize64(FileHandle file, std::uint64_t& size) {
  struct stat info {};
  if (file == kInvalidFile || ::fstat(static_cast<int>(file), &info) != 0) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

}  // namespace vesmar
