// Linux file operations of the host: open(2) with O_EXCL | O_NOFOLLOW for new
// files, rename(2) to replace and renameat2(RENAME_NOREPLACE) (or link(2) where
// that is missing) to move without replacing.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "native_files.h"

namespace vesmar_cli {

namespace {
std::string ErrnoText(int code) {
  return std::generic_category().message(code);
}
}  // namespace

vesmar::FileHandle OpenForReading(const std::string& path) {
  return vesmar::OpenFileForRead(path.c_str());
}

// Leaves `reason` untouched on NameTaken, so a caller that gives up after that outcome must supply
// its own text. `file` is filled in only on Created.
CreateOutcome CreateNewFile(const std::string& path, NewFile& file, std::string& reason) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == EEXIST) return CreateOutcome::NameTaken;
    reason = ErrnoText(errno);
    return CreateOutcome::Failed;
  }
  file.handle = fd;
  file.path = path;
  return CreateOutcome::Created;
}

bool WriteNewFile(NewFile& file, const std::uint8_t* bytes, std::size_t size, std::string& reason) {
  const int fd = static_cast<int>(file.handle);
  while (size > 0) {
    // write(2) may take fewer bytes than asked, so the pointer and the remaining size advance by
    // what it took and the loop offers the rest. A signal that arrives before any byte is written
    // only repeats the call.
    ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A return of 0 sets no errno, so it is reported as a full disk rather than with a stale
      // code.
      reason = ErrnoText(wrote < 0 ? errno : ENOSPC);
      return false;
    }
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool CloseNewFile(NewFile& file, std::string& reason) {
  if (file.handle < 0) return true;
  int fd = static_cast<int>(file.handle);
  // Cleared before close(2), so a second call returns true at once and cannot close a descriptor
  // number that has since been reused. Linux frees the descriptor even when close reports EINTR,
  // which is why that counts as closed and is not retried.
  file.handle = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    reason = ErrnoText(errno);
    return false;
  }
  return true;
}

MoveOutcome MoveIntoPlace(const std::string& from, const std::string& to, bool replace,
                          std::string& reason) {
  if (replace) {
    if (::rename(from.c_str(), to.c_str()) == 0) return MoveOutcome::Moved;
    reason = ErrnoText(errno);
    return MoveOutcome::Failed;
  }
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return MoveOutcome::Moved;
  }
  if (errno == EEXIST) return MoveOutcome::TargetExists;
  // EINVAL and ENOSYS mean that the file system or the kernel lacks the no-replace rename, so only
  // these two go on to the hard link below; other errors are final.
  if (errno != EINVAL && errno != ENOSYS) {
    reason = ErrnoText(errno);
    return MoveOutcome::Failed;
  }
#endif
  // File systems without renameat2: a hard link fails when the name exists.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return MoveOutcome::Moved;
  }
  if (errno == EEXIST) return MoveOutcome::TargetExists;
  reason = ErrnoText(errno);
  return MoveOutcome::Failed;
}

void RemoveFileQuietly(const std::string& path) {
  ::unlink(path.c_str());
}

void AllowReplacing(const std::string& /*path*/) {}

void SetStdoutBinary() {}

bool AnsiPathOf(const std::string& path, std::string& ansi) {
  ansi = path;
  return true;
}

}  // namespace vesmar_cli
