// Windows build: loads the plug-in as a Susie host does, with LoadLibraryW and
// GetProcAddress, from --plugin or from beside the executable (vesmar.spi for
// the 32-bit vesmar.exe, vesmar.sph for the 64-bit one); the Unicode exports
// and the failure reasons are taken when present. The library is never unloaded: the process
// ends soon after and blocks may still be held.
#include <windows.h>

#include <string>

#include "host/plugin_api.h"
#include "platform/utf_text.h"
#include "system/native_files.h"

namespace vesmar_cli {

namespace {
void FreeBlock(void* block) {
  ::LocalFree(static_cast<HLOCAL>(block));
}
std::size_t BlockSize(void* block) {
  return ::LocalSize(static_cast<HLOCAL>(block));
}

std::wstring Wide(const std::string& text) {
  std::u16string wide;
  if (!vesmar::Utf8ToUtf16(text, wide)) return std::wstring();
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(const std::wstring& text) {
  std::string utf8;
  vesmar::Utf16ToUtf8(std::u16string(text.begin(), text.end()), utf8);
  return utf8;
}

std::wstring BesideExecutable(const wchar_t* fileName) {
  std::wstring buffer(32768, L'\0');
  DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return fileName;
  buffer.resize(length);
  std::size_t slash = buffer.find_last_of(L"\\/");
  return slash == std::wstring::npos ? fileName : buffer.substr(0, slash + 1) + fileName;
}

template <typename Fn>
bool Resolve(HMODULE module, const char* name, Fn& target, std::string& missing) {
  FARPROC address = ::GetProcAddress(module, name);
  if (address == nullptr) {
    if (!missing.empty()) missing += ", ";
    missing += name;
    return false;
  }
  target = reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
  return true;
}
}  // namespace

bool LoadPlugin(const std::string& path, PluginApi& api, std::string& error) {
  constexpr const wchar_t* kBeside = sizeof(void*) == 8 ? L"vesmar.sph" : L"vesmar.spi";
  const std::wstring wide = path.empty() ? BesideExecutable(kBeside) : Wide(path);
  const std::string file = path.empty() ? Utf8(wide) : path;
  HMODULE module = wide.empty() ? nullptr : ::LoadLibraryW(wide.c_str());
  if (module == nullptr) {
    const DWORD code = ::GetLastError();
    const std::string reason = LastSystemErrorText();
    error = "cannot load the plug-in " + file;
    if (code == ERROR_MOD_NOT_FOUND) {
      error += ": not found (give its path with --plugin)";
    } else if (code == ERROR_BAD_EXE_FORMAT) {
      error += sizeof(void*) == 8 ? ": not a 64-bit Windows DLL (vesmar.sph)"
                                  : ": not a 32-bit Windows DLL (vesmar.spi)";
    } else {
      error += ": " + reason;
    }
    return false;
  }
  std::string missing;
  bool ok = Resolve(module, "GetPluginInfo", api.getPluginInfo, missing);
  ok = Resolve(module, "IsSupported", api.isSupported, missing) && ok;
  ok = Resolve(module, "GetArchiveInfo", api.getArchiveInfo, missing) && ok;
  ok = Resolve(module, "GetFileInfo", api.getFileInfo, missing) && ok;
  ok = Resolve(module, "GetFile", api.getFile, missing) && ok;
  ok = Resolve(module, "IsSupportedPicture", api.isSupportedPicture, missing) && ok;
  ok = Resolve(module, "GetPicture", api.getPicture, missing) && ok;
  if (!ok) {
    error = "the plug-in " + file + " lacks the export(s) " + missing;
    ::FreeLibrary(module);
    return false;
  }
  // The Unicode exports are optional: without them the ANSI ones are used.
  std::string absent;
  bool unicode = Resolve(module, "IsSupportedW", api.isSupportedW, absent);
  unicode = Resolve(module, "GetArchiveInfoW", api.getArchiveInfoW, absent) && unicode;
  unicode = Resolve(module, "GetFileInfoW", api.getFileInfoW, absent) && unicode;
  unicode = Resolve(module, "GetFileW", api.getFileW, absent) && unicode;
  unicode = Resolve(module, "GetPictureW", api.getPictureW, absent) && unicode;
  if (!unicode) {
    api.isSupportedW = nullptr;
    api.getArchiveInfoW = nullptr;
    api.getFileInfoW = nullptr;
    api.getFileW = nullptr;
    api.getPictureW = nullptr;
  }
  // So are the failure reasons: without them messages give the result code alone.
  std::string unexplained;
  Resolve(module, "GetLastFailureReason", api.getLastFailureReason, unexplained);
  Resolve(module, "GetLastFailureReasonW", api.getLastFailureReasonW, unexplained);
  api.freeBlock = &FreeBlock;
  api.blockSize = &BlockSize;
  api.origin = file;
  return true;
}

}  // namespace vesmar_cli
