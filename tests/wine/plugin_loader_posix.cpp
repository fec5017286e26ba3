// Loads libvesmar.so the way a Linux host would: dlopen, then dlsym for the
// same export names a Windows viewer asks for, plus the library's LocalFree and
// LocalSize for the blocks it hands out.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "host_text.h"
#include "plugin_loader.h"
#include "plugin_resolve.h"

namespace host {

bool LoadSusiePlugin(const char* path, PluginKind kind, bool wide, SusiePlugin& plugin,
                     std::string& error) {
  plugin = SusiePlugin{};
  void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    error = "dlopen failed: " + std::string(why != nullptr ? why : path);
    return false;
  }
  SusiePlugin loaded;
  loaded.module = module;
  auto lookup = [module](const char* name) { return ::dlsym(module, name); };
  bool ok = ResolveExports(lookup, kind, wide, loaded, error) &&
            Resolve(lookup, "LocalFree", loaded.localFree, error) &&
            Resolve(lookup, "LocalSize", loaded.localSize, error);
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

std::intptr_t OpenReadHandleW(const WideChar* path) {
  return OpenReadHandle(ToUtf8(path).c_str());
}

void CloseReadHandle(std::intptr_t handle) {
  if (handle != -1) ::close(static_cast<int>(handle));
}

void* AllocateHigh(std::size_t size) {
  // Anonymous mappings of a 64-bit Linux process lie far above 4 GiB.
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

void FreeHigh(void* block, std::size_t size) {
  if (block != nullptr) ::munmap(block, size);
}

}  // namespace host
