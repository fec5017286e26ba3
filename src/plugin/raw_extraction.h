// How many bytes raw extraction returns for an entry: its size, or for audio
// wrapped in the 15-byte "OGGPAK" head the payload inside, trusted only up to
// the entry's own bytes. The listing and GetFileInfo announce this size, so a
// host receives exactly what it was told.
#pragma once

#include <cstdint>

#include "pak/entry_lookup.h"
#include "pak/ogg_wrapper.h"

namespace vesmar {

static_assert(kEntryHeadSize == kOggPakHeadSize, "the entry head holds the whole wrapper");

// The output length of raw extraction for such an entry.
std::uint32_t RawExtractedSize(const std::uint8_t (&head)[kEntryHeadSize], std::uint32_t size);

}  // namespace vesmar
