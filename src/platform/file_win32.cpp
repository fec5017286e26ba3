// Win32 file access for the plug-in: CreateFileA, ReadFile, SetFilePointerEx.
#include <windows.h>

#include "platform/file.h"

namespace vesmar {
namespace {
HANDLE AsHandle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}
}  // namespace

FileHandle OpenFileForRead(const char* path) {
  if (path == nullptr) return kInvalidFile;
  HANDLE handle = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kInvalidFile;
  return reinterpret_cast<FileHandle>(handle);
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
