// Loads a Susie plug-in the way a Windows viewer does: LoadLibraryA, then
// GetProcAddress for each undecorated export name. Blocks are released with
// kernel32's LocalFree, as the interface says.
#include <windows.h>

#include "plugin_loader.h"
#include "plugin_resolve.h"

namespace host {

// Opens a plug-in module, binds its exports and provides the file handles and memory blocks used
// in calling them. A load fills a local SusiePlugin through ResolveExports and copies it to the
// caller only once every export is found, so a failed load leaves the caller's struct empty.
// Unloading must come after the last call through the struct's pointers.
bool LoadSusiePlugin(const char* path, PluginKind kind, bool wide, SusiePlugin& plugin,
                     std::string& error) {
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
  auto lookup = [module](const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(module, name));
  };
  if (!ResolveExports(lookup, kind, wide, loaded, error)) {
    ::FreeLibrary(module);
    return false;
  }
  plugin = loaded;
  return true;
}

void UnloadSusiePlugin(SusiePlugin& plugin) {
  if (plugin.module != nullptr) ::FreeLibrary(static_cast<HMODULE>(plugin.module));
  // Clears the function pointers, which would otherwise point into the unmapped module, and makes
  // a second unload do nothing.
  plugin = SusiePlugin{};
}

std::intptr_t OpenReadHandle(const char* path) {
  HANDLE handle = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  return reinterpret_cast<std::intptr_t>(handle);
}

std::intptr_t OpenReadHandleW(const WideChar* path) {
  HANDLE handle = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  return reinterpret_cast<std::intptr_t>(handle);
}

void CloseReadHandle(std::intptr_t handle) {
  // -1 means no file was opened; as a HANDLE it would also be the pseudo-handle of the current
  // process.
  if (handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

void* AllocateHigh(std::size_t size) {
  // Top-down reservations of a 64-bit process land far above 4 GiB.
  return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
}

void FreeHigh(void* block, std::size_t) {
  // MEM_RELEASE frees the whole reservation and requires a size of 0, so the size parameter goes
  // unused.
  if (block != nullptr) ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace host
