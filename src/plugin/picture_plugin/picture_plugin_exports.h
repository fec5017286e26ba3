// The picture plug-in vesmarcz (kind "00IN") for loose CZ files: the exports
// only picture plug-ins have. Its GetPluginInfo, IsSupported and GetPicture
// (and W twins) have the archive plug-in's declarations in plugin/exports.h,
// but are its own functions, built into vesmarcz alone.
#pragma once

#include <cstdint>

#include "plugin/exports.h"

extern "C" {

// Fills the host's picture-information record (PictureInfoRecord).
VESMAR_API std::int32_t VESMAR_CALL GetPictureInfo(const char* source, SusieLongPtr offsetOrSize,
                                                   std::uint32_t flags, void* infoOut);
VESMAR_API std::int32_t VESMAR_CALL GetPictureInfoW(const SusieWideChar* source,
                                                    SusieLongPtr offsetOrSize, std::uint32_t flags,
                                                    void* infoOut);
// Not offered: -1, outputs null.
VESMAR_API std::int32_t VESMAR_CALL GetPreview(const char* source, SusieLongPtr offsetOrSize,
                                               std::uint32_t flags, void** infoOut,
                                               void** pixelsOut, void* progressCallback,
                                               SusieLongPtr userData);
VESMAR_API std::int32_t VESMAR_CALL GetPreviewW(const SusieWideChar* source,
                                                SusieLongPtr offsetOrSize, std::uint32_t flags,
                                                void** infoOut, void** pixelsOut,
                                                void* progressCallback, SusieLongPtr userData);
}
