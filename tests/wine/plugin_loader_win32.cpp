// Loads a Susie plug-in the way a Windows viewer does: LoadLibraryA, then
// GetProcAddress for each undecorated export name. Blocks are released with
// kernel32's LocalFree, as the interface says.
#include <windows.h>

#include "plugin_loader.h"

namespace host {
namespace {

template <typename Fn>
bool Resolve(HMODULE module, const char* name, Fn& out, std::string& error) {
  FARPROC address = ::GetProcAddress(module, name);
  if (address == nullptr) {
    error = std::string("export not found: ") + name;
    return false;
  }
  out = reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
  return true;
}

}  // namespace

bool LoadSusiePlugin(const char* path, SusiePlugin& plugin, std::string& error) {
  plugin = SusiePlugin{};
  HMODULE module = ::LoadLibraryA(path);
  if (module == nullptr) {
    error = "LoadLibraryA failed for " + std::string(path) + " (error " +
            std::to_string(::GetLastError()) + ")";
    return false;
  }
  SusiePlugin loaded;
  loaded.module = module;
  loaded.localFree = &::LocalFree;
  loaded.localSize = &::LocalSize;
  bool ok = Resolve(module, "GetPluginInfo", loaded.getPluginInfo, error) &&
            Resolve(module, "IsSupported", loaded.isSupported, error) &&
            Resolve(module, "GetArchiveInfo", loaded.getArchiveInfo, error) &&
            Resolve(module, "GetFileInfo", loaded.getFileInfo, error) &&
            Resolve(module, "GetFile", loaded.getFile, error) &&
            Resolve(module, "IsSupportedPicture", loaded.isSupportedPicture, error) &&
            Resolve(module, "GetPicture", loaded.getPicture, error);
  if (!ok) {
    ::FreeLibrary(module);
    return false;
  }
  plugin = loaded;
  return true;
}

void UnloadSusiePlugin(SusiePlugin& plugin) {
  if (plugin.module != nullptr) ::FreeLibrary(static_cast<HMODULE>(plugin.module));
  plugin = SusiePlugin{};
}

std::intptr_t OpenReadHandle(const char* path) {
  HANDLE handle = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  return reinterpret_cast<std::intptr_t>(handle);
}

void CloseReadHandle(std::intptr_t handle) {
  if (handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace host
