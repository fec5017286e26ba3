// The virtual pictures as a host sees them: the names the plug-in answers
// without listing them, the spelling a typed name stands for, and what each
// picture will be (size and depth, or missing sources), worked out with the
// library's own rule lookup before the plug-in is asked to draw it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/archive_inspection.h"

namespace vesmar_cli {

// The names as the plug-in spells them, "#kuro.bmp4d" to "#cgkg24h2.bmp4d".
const std::vector<std::string>& VirtualPictureNames();

// The listed name `typed` stands for, with or without its extension
// ("#d_002a", "#D_002A.bmp4d" -> "#d_002a.bmp4d"); false when it names none.
bool VirtualPictureNameFor(const std::string& typed, std::string& listed);

enum class VirtualState {
  Unknown,    // the archive could not be read by the host itself
  Available,  // the picture below will be drawn
  Missing,    // a source it is built from is not in the archive
};

struct VirtualPicture {
  VirtualState state = VirtualState::Unknown;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::uint64_t bmpBytes = 0;  // the BMP file extract writes of it
};

// What the virtual picture at `position` (as GetFileInfo gave it) will be.
// Opens the archive for each call.
VirtualPicture DescribeVirtualPicture(const ArchiveInspection& inspection, std::uint32_t position);

}  // namespace vesmar_cli
