// How a host reaches a Susie plug-in: the entry points it looks up by name,
// with the calling convention and types a host writes for itself (not taken
// from the plug-in's headers, so a mismatch between the two shows up). Loading
// is per OS: LoadLibraryA/GetProcAddress on Windows, dlopen on Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#if defined(_WIN32)
#define SPI_CALL __stdcall
#else
#define SPI_CALL
#endif

namespace host {

// LONG_PTR and WCHAR as Windows hosts declare them; Linux keeps 32 bits.
#if defined(_WIN32)
using LongPtr = std::intptr_t;
using WideChar = wchar_t;
#else
using LongPtr = std::int32_t;
using WideChar = char16_t;
#endif

template <typename Char>
struct Exports {
  using GetPluginInfoFn = std::int32_t(SPI_CALL*)(std::int32_t, Char*, std::int32_t);
  using IsSupportedFn = std::int32_t(SPI_CALL*)(const Char*, std::intptr_t);
  using GetArchiveInfoFn = std::int32_t(SPI_CALL*)(const Char*, LongPtr, std::uint32_t, void**);
  using GetFileInfoFn = std::int32_t(SPI_CALL*)(const Char*, LongPtr, const Char*, std::uint32_t,
                                                void*);
  using GetFileFn = std::int32_t(SPI_CALL*)(const Char*, LongPtr, void**, std::uint32_t, void*,
                                            LongPtr);
  using GetPictureFn = std::int32_t(SPI_CALL*)(const Char*, LongPtr, std::uint32_t, void**, void**,
                                               void*, LongPtr);
  using GetPictureInfoFn = std::int32_t(SPI_CALL*)(const Char*, LongPtr, std::uint32_t, void*);
  using GetPreviewFn = GetPictureFn;
  using GetLastFailureReasonFn = std::int32_t(SPI_CALL*)(Char*, std::int32_t);

  GetPluginInfoFn getPluginInfo = nullptr;
  IsSupportedFn isSupported = nullptr;
  // Archive plug-ins.
  GetArchiveInfoFn getArchiveInfo = nullptr;
  GetFileInfoFn getFileInfo = nullptr;
  GetFileFn getFile = nullptr;
  IsSupportedFn isSupportedPicture = nullptr;  // ANSI only
  // Both kinds (the archive plug-in's extra pair, or a picture plug-in's).
  GetPictureFn getPicture = nullptr;
  // Picture plug-ins.
  GetPictureInfoFn getPictureInfo = nullptr;
  GetPreviewFn getPreview = nullptr;
  // Both kinds: why the thread's last call failed.
  GetLastFailureReasonFn getLastFailureReason = nullptr;
};

using LocalFreeFn = void*(SPI_CALL*)(void*);
#if defined(_WIN32)
// SIZE_T: unsigned long in 32-bit Windows, unsigned long long in 64-bit.
using LocalSizeFn =
    std::conditional_t<sizeof(void*) == 8, unsigned long long, unsigned long>(SPI_CALL*)(void*);
#else
using LocalSizeFn = std::size_t (*)(void*);
#endif

enum class PluginKind { Archive, Picture };

// The plug-in's exports (ANSI and W) plus the host's way of releasing and
// sizing the blocks it hands out (kernel32 on Windows, the library's own on
// Linux).
struct SusiePlugin {
  void* module = nullptr;
  Exports<char> ansi;
  Exports<WideChar> wide;
  LocalFreeFn localFree = nullptr;
  LocalSizeFn localSize = nullptr;
};

// Loads the plug-in and resolves every export of its kind (the W ones too when
// `wide`); on failure `error` says which step failed and nothing stays loaded.
bool LoadSusiePlugin(const char* path, PluginKind kind, bool wide, SusiePlugin& plugin,
                     std::string& error);
void UnloadSusiePlugin(SusiePlugin& plugin);

// An open read handle as IsSupported expects it (HANDLE / descriptor), or -1.
std::intptr_t OpenReadHandle(const char* path);
std::intptr_t OpenReadHandleW(const WideChar* path);
void CloseReadHandle(std::intptr_t handle);

// `size` bytes of memory at an address above 4 GiB where the process has
// such addresses (64-bit hosts), else anywhere; null on failure.
void* AllocateHigh(std::size_t size);
void FreeHigh(void* block, std::size_t size);

}  // namespace host
