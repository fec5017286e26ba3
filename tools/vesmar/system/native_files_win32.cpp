// Windows file operations of the host, all through the wide API with paths
// converted from UTF-8: CreateFileW(CREATE_NEW) for new files, sharing only
// deletion while they are written, MoveFileExW to put them in place, and the
// long-path prefix so that deep folders work too.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "system/native_files.h"

namespace vesmar_cli {

namespace {

// Two passes: the call with a null buffer only counts the UTF-16 units, the second fills a string
// of that size. Empty text returns early because the API rejects a length of zero. With no flags
// set, malformed UTF-8 turns into replacement characters instead of failing the call.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int count =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return wide;
}

// Absolute paths of MAX_PATH or more need the \\?\ prefix (and backslashes).
std::wstring WidePath(const std::string& path) {
  std::wstring wide = Wide(path);
  // MAX_PATH is 260, so names of up to 247 units go through as given and the rewriting starts at
  // 248.
  if (wide.size() < MAX_PATH - 12) return wide;
  // The prefix switches off Windows' own path parsing, so relative parts, ".." and '/' must be
  // resolved first. This sizing call counts the terminator while the filling call does not, so a
  // good result is always below `needed`. Any failure falls back to the plain path, and the
  // caller's file operation then reports the error.
  DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  DWORD got = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (got == 0 || got >= needed) return wide;
  full.resize(got);
  // A path already prefixed stays as it is. A share swaps its two leading backslashes for the UNC
  // form, so \\server\share\a becomes \\?\UNC\server\share\a, while C:\a becomes \\?\C:\a.
  if (full.rfind(L"\\\\?\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The system's text for a Windows error code, from FormatMessage.
std::string SystemErrorText(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in `text`, hence the cast
  // of its address and the LocalFree below. IGNORE_INSERTS is needed because no arguments are
  // passed for placeholders such as %1. On failure `text` stays null and the numeric fallback is
  // used.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide;
  if (text != nullptr) {
    wide.assign(text, length);
    ::LocalFree(text);
  }
  // One line without the closing period, as errno texts read.
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                           wide.back() == L'.')) {
    wide.pop_back();
  }
  if (wide.empty()) return "Windows error " + std::to_string(code);
  const int count = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), count,
                        nullptr, nullptr);
  return utf8;
}

// Call this right after the failing call, since another API call may overwrite the thread's error
// code.
std::string LastErrorText() {
  return SystemErrorText(::GetLastError());
}

}  // namespace

// Sharing only reads makes the open fail while another process is writing the file, and keeps
// writers out until the handle is closed. CreateFileW refuses folders without
// FILE_FLAG_BACKUP_SEMANTICS, so no separate folder check is needed.
vesmar::FileHandle OpenForReading(const std::string& path, std::string& reason) {
  HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = LastErrorText();
    return vesmar::kInvalidFile;
  }
  return reinterpret_cast<vesmar::FileHandle>(handle);
}

std::string LastSystemErrorText() {
  return LastErrorText();
}

CreateOutcome CreateNewFile(const std::string& path, NewFile& file, std::string& reason) {
  // Sharing deletion lets this run move the file or remove it while it is
  // open (on a forced exit too); another run cannot open it without sharing
  // writes, so RemoveIfUnused there leaves it alone.
  HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = ::GetLastError();
    // A taken name is not an error: `reason` and `file` stay untouched.
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return CreateOutcome::NameTaken;
    reason = LastErrorText();
    return CreateOutcome::Failed;
  }
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  file.path = path;
  return CreateOutcome::Created;
}

bool WriteNewFile(NewFile& file, const std::uint8_t* bytes, std::size_t size, std::string& reason) {
  HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
  while (size > 0) {
    // WriteFile takes a 32-bit count, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
    // takes writes of 1, 1 and 0.5. A write of zero bytes counts as failure, or the loop might
    // never end.
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD wrote = 0;
    if (::WriteFile(handle, bytes, chunk, &wrote, nullptr) == 0 || wrote == 0) {
      reason = LastErrorText();
      return false;
    }
    bytes += wrote;
    size -= wrote;
  }
  return true;
}

bool FinishNewFile(NewFile& /*file*/, std::string& /*reason*/) {
  return true;  // WriteFile has reported every error; the handle stays open
}

void ReleaseNewFile(NewFile& file) {
  if (file.handle == -1) return;
  ::CloseHandle(reinterpret_cast<HANDLE>(file.handle));
  // Without this reset a second call would close a handle value that Windows may have given to
  // something else.
  file.handle = -1;
}

MoveOutcome MoveIntoPlace(const std::string& from, const std::string& to, bool replace,
                          std::string& reason) {
  // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of becoming a copy that
  // others could see half done.
  DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), flags) != 0) {
    return MoveOutcome::Moved;
  }
  DWORD code = ::GetLastError();
  if (!replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)) {
    return MoveOutcome::TargetExists;
  }
  reason = LastErrorText();
  return MoveOutcome::Failed;
}

void RemoveFileQuietly(const std::string& path) {
  ::DeleteFileW(WidePath(path).c_str());
}

std::vector<std::string> NamesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  // Trailing separators are dropped so that "out" and "out/" both search "out\*".
  std::string pattern = folder;
  while (!pattern.empty() && (pattern.back() == '/' || pattern.back() == '\\')) pattern.pop_back();
  pattern += "\\*";
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(WidePath(pattern).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    // In a do-while, `continue` jumps to the condition, so the search still advances.
    if (name == L"." || name == L"..") continue;
    int count = ::WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (count <= 0) continue;
    std::string utf8(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), utf8.data(),
                          count, nullptr, nullptr);
    names.push_back(std::move(utf8));
  } while (::FindNextFileW(search, &found) != 0);
  ::FindClose(search);
  return names;
}

// The check and the deletion use one handle, so the file examined is the file removed even if its
// name changes hands. A link is opened itself, not its target, and then refused by its attribute.
// The deletion takes effect when the handle closes.
bool RemoveIfUnused(const std::string& path) {
  // Opening without any sharing fails while a writer has the file open.
  HANDLE handle = ::CreateFileW(WidePath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool removed = ::GetFileInformationByHandle(handle, &information) != 0 &&
                       (information.dwFileAttributes &
                        (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                       ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                                    sizeof disposition) != 0;
  ::CloseHandle(handle);
  return removed;
}

void AllowReplacing(const std::string& path) {
  std::wstring wide = WidePath(path);
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass the read-only test, so it is ruled out
  // first. Only the read-only bit is cleared: 0x21 becomes 0x20.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetFileAttributesW(wide.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
}

void SetStdoutBinary() {
  // Text still buffered must leave under the old mode, because line ends are translated when the
  // buffer is written out.
  std::fflush(stdout);
  ::_setmode(::_fileno(stdout), _O_BINARY);
}

// Uses Wide, not WidePath, so the result keeps the caller's form without a long-path prefix.
// Best-fit mapping is off because a lookalike character would name a different file. On code page
// 1252, a path with a Japanese character returns false.
bool AnsiPathOf(const std::string& path, std::string& ansi) {
  ansi.clear();
  std::wstring wide = Wide(path);
  if (wide.empty()) return path.empty();
  BOOL lossy = FALSE;
  int count = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                    static_cast<int>(wide.size()), nullptr, 0, nullptr, &lossy);
  if (count <= 0 || lossy) return false;
  ansi.resize(static_cast<std::size_t>(count));
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        ansi.data(), count, nullptr, &lossy);
  return !lossy;
}

bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string ShownPath(const std::string& path) {
  std::string shown = path;
  // Going byte by byte cannot damage a character, since UTF-8 uses only bytes of 0x80 and above
  // inside multi-byte ones.
  for (char& c : shown) {
    if (c == '/') c = '\\';
  }
  return shown;
}

}  // namespace vesmar_cli
