// PNG input in a build without libpng (the Windows cross-build: Debian has no
// libpng for MinGW): BMP is the picture format such a build takes.
#include "input/png_input.h"
#include "system/native_files.h"

namespace vesmar_cli {

bool PngInputAvailable() {
  return false;
}

bool ReadPngPicture(vesmar::FileHandle, const std::string& path, vesmar::CzPicture& picture,
                    std::string& error) {
  picture = vesmar::CzPicture{};
  error = ShownPath(path) + ": PNG input is not available in this build; give a BMP";
  return false;
}

}  // namespace vesmar_cli
