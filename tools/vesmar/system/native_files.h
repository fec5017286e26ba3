// The host's own file operations that differ between Linux and Windows. Paths
// are UTF-8 text everywhere in the host; the Windows file turns them into
// UTF-16 for the wide API, so any name works whatever the code page. Failures
// come back as the system's own reason text ("No space left on device").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"

namespace vesmar_cli {

// An existing file opened for reading, as a handle the library's readers take
// (close it with vesmar::CloseFile); kInvalidFile on failure, with the
// system's reason in `reason`. A folder does not open.
vesmar::FileHandle OpenForReading(const std::string& path, std::string& reason);
inline vesmar::FileHandle OpenForReading(const std::string& path) {
  std::string ignored;
  return OpenForReading(path, ignored);
}

// The system's text for the last failed system call of this thread (errno;
// GetLastError on Windows), for a library read that has just failed.
std::string LastSystemErrorText();

// A new file created for writing only when nothing (not even a dangling link)
// stands at its name: O_EXCL / CREATE_NEW. While it is open, other processes
// can tell that it is in use (RemoveIfUnused leaves it): on Linux it holds an
// exclusive flock, on Windows it is open without sharing reads or writes.
struct NewFile {
  std::intptr_t handle = -1;
  std::string path;
};

enum class CreateOutcome { Created, NameTaken, Failed };

CreateOutcome CreateNewFile(const std::string& path, NewFile& file, std::string& reason);
bool WriteNewFile(NewFile& file, const std::uint8_t* bytes, std::size_t size, std::string& reason);
// All bytes are written: reports a write error the system deferred (NFS
// reports them on close). The file stays marked in use, and may still be
// moved or removed, until ReleaseNewFile.
bool FinishNewFile(NewFile& file, std::string& reason);
// Closes what is left open of the file; safe to call twice.
void ReleaseNewFile(NewFile& file);

enum class MoveOutcome { Moved, TargetExists, Failed };

// Renames `from` to `to` within one folder. With `replace` an existing `to`
// is replaced in one step (never a link's target); without it an existing
// `to` is left alone and TargetExists returned.
MoveOutcome MoveIntoPlace(const std::string& from, const std::string& to, bool replace,
                          std::string& reason);

void RemoveFileQuietly(const std::string& path);

// The names in a folder (not "." and ".."); empty when it cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);

// Removes the regular file at `path` unless a NewFile of any process still has
// it open; false when it is in use, is not a regular file or cannot be removed.
bool RemoveIfUnused(const std::string& path);

// Windows keeps a read-only attribute that blocks replacing; elsewhere the
// permission bits do not, so this does nothing there.
void AllowReplacing(const std::string& path);

// Standard output takes bytes unchanged (Windows: binary mode, no CR added).
void SetStdoutBinary();

// Whether `c` separates folders in a path: '/' everywhere, '\\' on Windows too.
bool IsPathSeparator(char c);
// A path as messages show it, in the system's one separator style: on
// Windows every '/' becomes '\\'; elsewhere the path is unchanged.
std::string ShownPath(const std::string& path);

// The archive path in the form the ANSI exports take (the ANSI code page on
// Windows, the bytes as given on Linux); false when it cannot be expressed.
bool AnsiPathOf(const std::string& path, std::string& ansi);

}  // namespace vesmar_cli
