// Windows build: loads vesmar.spi as a Susie host does, with LoadLibraryA and
// GetProcAddress, from --plugin or from beside the executable. The library is
// never unloaded: the process ends soon after and blocks may still be held.
#include <windows.h>

#include "plugin_api.h"

namespace vesmar_cli {

namespace {
// Goes into `api.freeBlock`, so the rest of the host can release a block without knowing that it
// lives on the Win32 local heap.
void FreeBlock(void* block) {
  ::LocalFree(static_cast<HLOCAL>(block));
}
std::size_t BlockSize(void* block) {
  // LocalSize also answers 0 when it fails, so 0 does not prove an empty block.
  return ::LocalSize(static_cast<HLOCAL>(block));
}

std::string BesideExecutable(const char* fileName) {
  char buffer[MAX_PATH + 1] = {};
  DWORD length = ::GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // 0 means the call failed and a length of MAX_PATH means the path was cut; either way the bare
  // name is returned and LoadLibraryA looks for it in its own search order.
  if (length == 0 || length >= MAX_PATH) return fileName;
  std::string path(buffer, length);
  std::size_t slash = path.find_last_of("\\/");
  // The separator is kept: for C:\tools\vesmar.exe the last slash is at 8, so the first 9
  // characters plus the name give C:\tools\vesmar.spi.
  return slash == std::string::npos ? fileName : path.substr(0, slash + 1) + fileName;
}

// `Fn` is deduced from the PluginApi field, so that field's type alone decides the signature;
// nothing compares it with the DLL. A missing export leaves `target` as it was and adds its name
// to `missing`.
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
  std::string file = path.empty() ? BesideExecutable("vesmar.spi") : path;
  HMODULE module = ::LoadLibraryA(file.c_str());
  if (module == nullptr) {
    // Read before the message is built, since later calls may overwrite the thread's last error.
    DWORD code = ::GetLastError();
    error = "cannot load the plug-in " + file;
    if (code == ERROR_MOD_NOT_FOUND) {
      error += ": not found (give its path with --plugin)";
    } else if (code == ERROR_BAD_EXE_FORMAT) {
      error += ": not a 32-bit Windows DLL";
    } else {
      error += " (Windows error " + std::to_string(code) + ")";
    }
    return false;
  }
  std::string missing;
  bool ok = Resolve(module, "GetPluginInfo", api.getPluginInfo, missing);
  // Resolve stands left of && so that it runs even after an earlier miss; without GetFile and
  // GetPicture the message lists "GetFile, GetPicture", not just the first.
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
  api.freeBlock = &FreeBlock;
  api.blockSize = &BlockSize;
  api.origin = file;
  return true;
}

}  // namespace vesmar_cli
