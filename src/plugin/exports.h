// The entry points a Susie archive host calls, with C linkage and the names it
// looks up. The same declarations serve vesmar.spi (WINAPI, .def file) and
// libvesmar.so (default visibility), so hosts and tests can include them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define VESMAR_CALL __stdcall
#define VESMAR_API
#else
#define VESMAR_CALL
#define VESMAR_API __attribute__((visibility("default")))
#endif

extern "C" {

// headOrHandle is pointer-sized: a value with no bits above bit 15 set is an
// open file handle, anything else the address of the file's first bytes.
VESMAR_API std::int32_t VESMAR_CALL GetPluginInfo(std::int32_t infoIndex, char* buffer,
                                                  std::int32_t bufferLength);
VESMAR_API std::int32_t VESMAR_CALL IsSupported(const char* filePath, std::intptr_t headOrHandle);
VESMAR_API std::int32_t VESMAR_CALL GetArchiveInfo(const char* source, std::int32_t offsetOrSize,
                                                   std::uint32_t flags, void** listOut);
VESMAR_API std::int32_t VESMAR_CALL GetFileInfo(const char* source, std::int32_t offsetOrSize,
                                                const char* entryName, std::uint32_t flags,
                                                void* recordOut);
VESMAR_API std::int32_t VESMAR_CALL GetFile(const char* source, std::int32_t position,
                                            void** dataOut, std::uint32_t flags,
                                            void* progressCallback, std::int32_t userData);
VESMAR_API std::int32_t VESMAR_CALL IsSupportedPicture(const char* fileName,
                                                       std::intptr_t headOrHandle);
VESMAR_API std::int32_t VESMAR_CALL GetPicture(const char* source, std::int32_t offsetOrSize,
                                               std::uint32_t flags, void** infoOut,
                                               void** pixelsOut, void* progressCallback,
                                               std::int32_t userData);

#if !defined(_WIN32)
// Linux hosts release the blocks they receive with these, as on Windows.
VESMAR_API void* LocalFree(void* block);
VESMAR_API std::size_t LocalSize(void* block);
#endif
}
