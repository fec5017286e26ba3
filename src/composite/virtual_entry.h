// The 15 entries that exist only by name: solid pictures, pictures built from
// one stored entry, and two mosaics. Offered only in archives of a known title.
#pragma once

#include <cstdint>

#include "bitmap/dib.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {

struct VirtualEntry {
  std::int32_t number;      // 1..15, travels in bits 24 to 31 of a position
  const char* name;         // as listed, e.g. "#kuro.bmp4d"
  std::uint8_t fillByte;    // solid entries only
  const char* sourceEntry;  // stored entry it is built from, or null
};

inline constexpr std::int32_t kVirtualEntryCount = 15;

// The solid pictures (entries without a source): 960x720, 24 bits.
inline constexpr std::uint16_t kSolidPictureBits = 24;
inline constexpr std::uint32_t kSolidPictureWidth = 960;
inline constexpr std::uint32_t kSolidPictureHeight = 720;
extern const VirtualEntry kVirtualEntries[kVirtualEntryCount];

// What GetFileInfo reports for a virtual name.
struct VirtualEntryInfo {
  std::uint32_t position = 0;  // number << 24, plus placed when it has a source
  const char* name = nullptr;  // the table's spelling
};

// The virtual branch of GetFileInfo: true when `requestedName` is a virtual
// name and the archive belongs to one of the titles.
bool LookUpVirtualEntry(const char* requestedName, const char* archivePath, FileHandle file,
                        const PakIndex& index, VirtualEntryInfo& info);

// The virtual branch of GetFile for virtualNumber 1..15, on the open archive;
// it loads the index itself when the entry needs one.
bool RenderVirtualEntry(const char* archivePath, FileHandle file, std::uint32_t position, Dib& out);

}  // namespace vesmar
