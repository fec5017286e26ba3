// PNG input, read with libpng where the build has it (the Linux build), so
// the decoder is the maintained one that the PNG world fuzzes. Every PNG
// comes out 8 bits per channel as stored (no gamma applied): 16-bit samples
// rounded to 8, grey widened to RGB, palettes expanded, transparency (an alpha
// channel or a tRNS chunk) as a fourth channel; interlaced files are taken.
#pragma once

#include <string>

#include "cz/cz_picture.h"
#include "platform/file.h"

namespace vesmar_cli {

// False in a build without libpng, where ReadPngPicture always refuses.
bool PngInputAvailable();

// Reads the PNG open in `file` (at its start); `path` only names it in
// `error`. On failure `picture` is empty.
bool ReadPngPicture(vesmar::FileHandle file, const std::string& path, vesmar::CzPicture& picture,
                    std::string& error);

}  // namespace vesmar_cli
