// How a host reaches a Susie archive plug-in: the entry points it looks up by
// name, with the calling convention and types a host writes for itself (not
// taken from the plug-in's headers, so a mismatch between the two shows up).
// Loading is per OS: LoadLibraryA/GetProcAddress on Windows, dlopen on Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(_WIN32)
#define SPI_CALL __stdcall
#else
#define SPI_CALL
#endif

namespace host {

using GetPluginInfoFn = std::int32_t(SPI_CALL*)(std::int32_t, char*, std::int32_t);
using IsSupportedFn = std::int32_t(SPI_CALL*)(const char*, std::intptr_t);
using GetArchiveInfoFn = std::int32_t(SPI_CALL*)(const char*, std::int32_t, std::uint32_t, void**);
using GetFileInfoFn = std::int32_t(SPI_CALL*)(const char*, std::int32_t, const char*, std::uint32_t,
                                              void*);
using GetFileFn = std::int32_t(SPI_CALL*)(const char*, std::int32_t, void**, std::uint32_t, void*,
                                          std::int32_t);
using GetPictureFn = std::int32_t(SPI_CALL*)(const char*, std::int32_t, std::uint32_t, void**,
                                             void**, void*, std::int32_t);
using LocalFreeFn = void*(SPI_CALL*)(void*);
#if defined(_WIN32)
using LocalSizeFn = unsigned long(SPI_CALL*)(void*);  // SIZE_T
#else
using LocalSizeFn = std::size_t (*)(void*);
#endif

// The plug-in's exports plus the host's way of releasing and sizing the blocks
// it hands out (kernel32 on Windows, the library's own on Linux).
struct SusiePlugin {
  void* module = nullptr;
  GetPluginInfoFn getPluginInfo = nullptr;
  IsSupportedFn isSupported = nullptr;
  GetArchiveInfoFn getArchiveInfo = nullptr;
  GetFileInfoFn getFileInfo = nullptr;
  GetFileFn getFile = nullptr;
  IsSupportedFn isSupportedPicture = nullptr;
  GetPictureFn getPicture = nullptr;
  LocalFreeFn localFree = nullptr;
  LocalSizeFn localSize = nullptr;
};

// Loads the plug-in and resolves every export; on failure `error` says which
// step failed and nothing stays loaded.
bool LoadSusiePlugin(const char* path, SusiePlugin& plugin, std::string& error);
void UnloadSusiePlugin(SusiePlugin& plugin);

// An open read handle as IsSupported expects it (HANDLE / descriptor), or -1.
std::intptr_t OpenReadHandle(const char* path);
void CloseReadHandle(std::intptr_t handle);

}  // namespace host
