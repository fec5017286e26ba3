// The entry points a Susie archive host calls, with C linkage and the names it
// looks up. The same declarations serve vesmar.spi / vesmar.sph (WINAPI, .def
// file) and libvesmar.so (default visibility), so hosts and tests can include
// them. Linux keeps the 32-bit parameter types; only Windows x64 widens them.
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

// Lengths, offsets, positions and user data: LONG_PTR on Windows (32 bits in
// vesmar.spi, 64 in vesmar.sph), 32 bits in libvesmar.so.
#if defined(_WIN32)
using SusieLongPtr = std::intptr_t;
// UTF-16 texts of the W exports: WCHAR on Windows, char16_t on Linux.
using SusieWideChar = wchar_t;
#else
using SusieLongPtr = std::int32_t;
using SusieWideChar = char16_t;
#endif
static_assert(sizeof(SusieWideChar) == 2, "the W exports take UTF-16 texts");

extern "C" {

// headOrHandle is pointer-sized: a value with no bits above bit 15 set is an
// open file handle, anything else the address of the file's first bytes.
VESMAR_API std::int32_t VESMAR_CALL GetPluginInfo(std::int32_t infoIndex, char* buffer,
                                                  std::int32_t bufferLength);
VESMAR_API std::int32_t VESMAR_CALL IsSupported(const char* filePath, std::intptr_t headOrHandle);
VESMAR_API std::int32_t VESMAR_CALL GetArchiveInfo(const char* source, SusieLongPtr offsetOrSize,
                                                   std::uint32_t flags, void** listOut);
VESMAR_API std::int32_t VESMAR_CALL GetFileInfo(const char* source, SusieLongPtr offsetOrSize,
                                                const char* entryName, std::uint32_t flags,
                                                void* recordOut);
// Only the low 32 bits of `position` are read: 64-bit hosts often pass the
// record's value back as a sign-extended int.
VESMAR_API std::int32_t VESMAR_CALL GetFile(const char* source, SusieLongPtr position,
                                            void** dataOut, std::uint32_t flags,
                                            void* progressCallback, SusieLongPtr userData);
VESMAR_API std::int32_t VESMAR_CALL IsSupportedPicture(const char* fileName,
                                                       std::intptr_t headOrHandle);
VESMAR_API std::int32_t VESMAR_CALL GetPicture(const char* source, SusieLongPtr offsetOrSize,
                                               std::uint32_t flags, void** infoOut,
                                               void** pixelsOut, void* progressCallback,
                                               SusieLongPtr userData);

// The W twins: the same parameters with UTF-16 texts, FileInfoRecordW
// records, and archive paths opened as UTF-16 (any name, any length).
VESMAR_API std::int32_t VESMAR_CALL GetPluginInfoW(std::int32_t infoIndex, SusieWideChar* buffer,
                                                   std::int32_t bufferLength);
VESMAR_API std::int32_t VESMAR_CALL IsSupportedW(const SusieWideChar* filePath,
                                                 std::intptr_t headOrHandle);
VESMAR_API std::int32_t VESMAR_CALL GetArchiveInfoW(const SusieWideChar* source,
                                                    SusieLongPtr offsetOrSize, std::uint32_t flags,
                                                    void** listOut);
VESMAR_API std::int32_t VESMAR_CALL GetFileInfoW(const SusieWideChar* source,
                                                 SusieLongPtr offsetOrSize,
                                                 const SusieWideChar* entryName,
                                                 std::uint32_t flags, void* recordOut);
VESMAR_API std::int32_t VESMAR_CALL GetFileW(const SusieWideChar* source, SusieLongPtr position,
                                             void** dataOut, std::uint32_t flags,
                                             void* progressCallback, SusieLongPtr userData);
VESMAR_API std::int32_t VESMAR_CALL GetPictureW(const SusieWideChar* source,
                                                SusieLongPtr offsetOrSize, std::uint32_t flags,
                                                void** infoOut, void** pixelsOut,
                                                void* progressCallback, SusieLongPtr userData);

// Why this thread's last call failed (0 when it succeeded): the reason's
// number (docs/reasons.md), and its English text into `buffer`, at most
// bufferLength - 1 units and a terminator, cut to fit. Reading it changes
// nothing; every other export clears it on entry. In both plug-ins.
VESMAR_API std::int32_t VESMAR_CALL GetLastFailureReason(char* buffer, std::int32_t bufferLength);
VESMAR_API std::int32_t VESMAR_CALL GetLastFailureReasonW(SusieWideChar* buffer,
                                                          std::int32_t bufferLength);

#if !defined(_WIN32)
// Linux hosts release the blocks they receive with these, as on Windows.
VESMAR_API void* LocalFree(void* block);
VESMAR_API std::size_t LocalSize(void* block);
#endif
}
