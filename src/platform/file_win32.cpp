// Win32 file access for the plug-in: CreateFileA/CreateFileW, ReadFile,
// SetFilePointerEx. Wide paths too long for the classic limit are made absolute
// and given the \\?\ prefix, which lifts it.
#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/file.h"

namespace vesmar {
namespace {
HANDLE AsHandle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

FileHandle OpenWide(const wchar_t* path) {
  HANDLE handle = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kInvalidFile;
  return reinterpret_cast<FileHandle>(handle);
}

bool HasPrefix(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

// The absolute form of `path` with the long-path prefix (\\?\C:\... or
// \\?\UNC\server\share\...), or empty when it needs none or cannot have one.
// The prefix turns off the system's own clean-up of the path, so the path is
// made absolute and normalised first.
std::wstring LongPathForm(const wchar_t* path) {
  const DWORD needed = ::GetFullPathNameW(path, 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path, needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  if (full.size() < MAX_PATH) return {};
  if (HasPrefix(full, L"\\\\?\\") || HasPrefix(full, L"\\\\.\\")) return {};
  if (HasPrefix(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}
}  // namespace

FileHandle OpenFileForRead(const char* path) {
  if (path == nullptr) return kInvalidFile;
  HANDLE handle = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kInvalidFile;
  return reinterpret_cast<FileHandle>(handle);
}

FileHandle OpenFileForReadW(const char16_t* path) {
  if (path == nullptr || *path == u'\0') return kInvalidFile;
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  const auto* wide = reinterpret_cast<const wchar_t*>(path);
  const std::wstring prefixed = LongPathForm(wide);
  return OpenWide(prefixed.empty() ? wide : prefixed.c_str());
}

void CloseFile(FileHandle file) {
  if (file != kInvalidFile) ::CloseHandle(AsHandle(file));
}

bool ReadFileSome(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t& got) {
  got = 0;
  if (file == kInvalidFile) return false;
  DWORD read = 0;
  if (!::ReadFile(AsHandle(file), buffer, count, &read, nullptr)) return false;
  got = read;
  return true;
}

bool ReadFileExact(FileHandle file, void* buffer, std::uint32_t count) {
  std::uint32_t got = 0;
  return ReadFileSome(file, buffer, count, got) && got == count;
}

bool SeekFile(FileHandle file, std::int64_t distance, SeekOrigin origin,
              std::uint64_t& newPosition) {
  if (file == kInvalidFile) return false;
  LARGE_INTEGER move;
  move.QuadPart = distance;
  LARGE_INTEGER result;
  DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                 : origin == SeekOrigin::Current ? FILE_CURRENT
                                                 : FILE_END;
  if (!::SetFilePointerEx(AsHandle(file), move, &result, method)) return false;
  newPosition = static_cast<std::uint64_t>(result.QuadPart);
  return true;
}

bool TellFile(FileHandle file, std::uint64_t& position) {
  return SeekFile(file, 0, SeekOrigin::Current, position);
}

bool GetFileSize64(FileHandle file, std::uint64_t& size) {
  LARGE_INTEGER result;
  if (file == kInvalidFile || !::GetFileSizeEx(AsHandle(file), &result)) return false;
  size = static_cast<std::uint64_t>(result.QuadPart);
  return true;
}

}  // namespace vesmar
