// How many bytes raw extraction returns for an entry: its size, or for audio
// wrapped in the 15-byte "OGGPAK" head the payload inside, trusted only up to
// the entry's own bytes. The listing and GetFileInfo announce this size, so a
// host receives exactly what it was told. Inline: a listing asks once per
// record.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pak/entry_lookup.h"
#include "pak/ogg_wrapper.h"

namespace vesmar {

static_assert(kEntryHeadSize == kOggPakHeadSize, "the entry head holds the whole wrapper");

// The output length of raw extraction for such an entry.
inline std::uint32_t RawExtractedSize(const std::uint8_t (&head)[kEntryHeadSize],
                                      std::uint32_t size) {
  // Most entries are not audio: their first byte settles it.
  if (head[0] != 'O' || !IsWrappedAudio(head, size)) return size;
  return std::min(OggPakPayloadLength(head), size - kOggPakHeadSize);
}

}  // namespace vesmar
