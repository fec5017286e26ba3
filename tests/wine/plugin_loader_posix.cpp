// Loads libvesmar.so the way a Linux host would: dlopen, then dlsym for the
// same export names a Windows viewer asks for, plus the library's LocalFree and
// LocalSize for the blocks it hands out.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "plugin_loader.h"

namespace host {
namespace {

template <typename Fn>
bool Resolve(void* module, const char* name, Fn& out, std::string& error) {
  void* address = ::dlsym(module, name);
  if (address == nullptr) {
    error = std::string("export not found: ") + name;
    return false;
  }
  out = reinterpret_cast<Fn>(address);
  return true;
}

}  // namespace

bool LoadSusiePlugin(const char* path, SusiePlugin& plugin, std::string& error) {
  plugin = SusiePlugin{};
  void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    error = "dlopen failed: " + std::string(why != nullptr ? why : path);
    return false;
  }
  SusiePlugin loaded;
  loaded.module = module;
  bool ok = Resolve(module, "GetPluginInfo", loaded.getPluginInfo, error) &&
            Resolve(module, "IsSupported", loaded.isSupported, error) &&
            Resolve(module, "GetArchiveInfo", loaded.getArchiveInfo, error) &&
            Resolve(module, "GetFileInfo", loaded.getFileInfo, error) &&
            Resolve(module, "GetFile", loaded.getFile, error) &&
            Resolve(module, "IsSupportedPicture", loaded.isSupportedPicture, error) &&
            Resolve(module, "GetPicture", loaded.getPicture, error) &&
            Resolve(module, "LocalFree", loaded.localFree, error) &&
            Resolve(module, "LocalSize", loaded.localSize, error);
  if (!ok) {
    ::dlclose(module);
    return false;
  }
  plugin = loaded;
  return true;
}

void UnloadSusiePlugin(SusiePlugin& plugin) {
  if (plugin.module != nullptr) ::dlclose(plugin.module);
  plugin = SusiePlugin{};
}

std::intptr_t OpenReadHandle(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  return fd < 0 ? -1 : fd;
}

void CloseReadHandle(std::intptr_t handle) {
  if (handle != -1) ::close(static_cast<int>(handle));
}

}  // namespace host
