// Linux file operations of the host: open(2) with O_EXCL | O_NOFOLLOW for new
// files, held with flock(2) while written, rename(2) to replace and
// renameat2(RENAME_NOREPLACE) (or link(2) where that is missing) to move
// without replacing.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "system/native_files.h"

namespace vesmar_cli {

namespace {
std::string ErrnoText(int code) {
  return std::generic_category().message(code);
}

int LockFile(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Whether `path` still names the file open as `fd`.
bool StillAt(int fd, const std::string& path) {
  struct stat opened {
  }, named{};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

vesmar::FileHandle OpenForReading(const std::string& path, std::string& reason) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    reason = ErrnoText(errno);
    return vesmar::kInvalidFile;
  }
  // A folder opens on Linux, but not as a file on Windows; refused alike.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    reason = ErrnoText(S_ISDIR(info.st_mode) ? EISDIR : errno);
    ::close(fd);
    return vesmar::kInvalidFile;
  }
  return fd;
}

std::string LastSystemErrorText() {
  return ErrnoText(errno);
}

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
  // The lock tells another run's sweep that this file is being written. That
  // sweep may have locked it in the moment before and removed it; then this
  // name is lost and another is drawn. Where locks are not supported the file
  // goes without one, and the sweep, unable to lock it either, leaves it.
  if (LockFile(fd, LOCK_EX) == 0 && !StillAt(fd, path)) {
    ::close(fd);
    return CreateOutcome::NameTaken;
  }
  file.handle = fd;
  file.path = path;
  return CreateOutcome::Created;
}

bool WriteNewFile(NewFile& file, const std::uint8_t* bytes, std::size_t size, std::string& reason) {
  const int fd = static_cast<int>(file.handle);
  while (size > 0) {
    ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      reason = ErrnoText(wrote < 0 ? errno : ENOSPC);
      return false;
    }
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool FinishNewFile(NewFile& file, std::string& reason) {
  if (file.handle < 0) return true;
  const int fd = static_cast<int>(file.handle);
  // A duplicate keeps the lock (it belongs to the open file, not to one
  // descriptor) while close(2) on the original reports the deferred error.
  file.handle = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (::close(fd) != 0 && errno != EINTR) {
    reason = ErrnoText(errno);
    return false;
  }
  return true;
}

void ReleaseNewFile(NewFile& file) {
  if (file.handle < 0) return;
  ::close(static_cast<int>(file.handle));
  file.handle = -1;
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

std::vector<std::string> NamesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool RemoveIfUnused(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  // A writer holds its lock from creation to the move into place, so a lock
  // taken here means nobody writes the file.
  bool removed = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                 LockFile(fd, LOCK_EX | LOCK_NB) == 0 && StillAt(fd, path) &&
                 ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

void AllowReplacing(const std::string& /*path*/) {}

void SetStdoutBinary() {}

bool IsPathSeparator(char c) {
  return c == '/';
}

std::string ShownPath(const std::string& path) {
  return path;
}

bool AnsiPathOf(const std::string& path, std::string& ansi) {
  ansi = path;
  return true;
}

}  // namespace vesmar_cli
