// The host's own file operations that differ between Linux and Windows. Paths
// are UTF-8 text everywhere in the host; the Windows file turns them into
// UTF-16 for the wide API, so any name works whatever the code page. Failures
// come back as the system's own reason text ("No space left on device").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

namespace vesmar_cli {

// An existing file opened for reading, as a handle the library's readers take
// (close it with vesmar::CloseFile); kInvalidFile on failure.
vesmar::FileHandle OpenForReading(const std::string& path);

// A new file created for writing only when nothing (not even a dangling link)
// stands at its name: O_EXCL / CREATE_NEW.
struct NewFile {
  std::intptr_t handle = -1;
  std::string path;
};

enum class CreateOutcome { Created, NameTaken, Failed };

CreateOutcome CreateNewFile(const std::string& path, NewFile& file, std::string& reason);
bool WriteNewFile(NewFile& file, const std::uint8_t* bytes, std::size_t size, std::string& reason);
// Closes the file (reporting a deferred write error); safe to call twice.
bool CloseNewFile(NewFile& file, std::string& reason);

enum class MoveOutcome { Moved, TargetExists, Failed };

// Renames `from` to `to` within one folder. With `replace` an existing `to`
// is replaced in one step (never a link's target); without it an existing
// `to` is left alone and TargetExists returned.
MoveOutcome MoveIntoPlace(const std::string& from, const std::string& to, bool replace,
                          std::string& reason);

void RemoveFileQuietly(const std::string& path);

// Windows keeps a read-only attribute that blocks replacing; elsewhere the
// permission bits do not, so this does nothing there.
void AllowReplacing(const std::string& path);

// Standard output takes bytes unchanged (Windows: binary mode, no CR added).
void SetStdoutBinary();

// The archive path in the form the ANSI exports take (the ANSI code page on
// Windows, the bytes as given on Linux); false when it cannot be expressed.
bool AnsiPathOf(const std::string& path, std::string& ansi);

}  // namespace vesmar_cli
