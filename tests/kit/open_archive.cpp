// Opening a freshly written archive for tests below the exports.
#include "kit/open_archive.h"

#include <gtest/gtest.h>

namespace kit {

OpenArchive::OpenArchive(const std::string& relativePath, const std::vector<std::uint8_t>& bytes)
    : path(dir.Write(relativePath, bytes)), file(vesmar::OpenFileForRead(path.c_str())) {
  if (!file.IsOpen()) {
    ADD_FAILURE() << "cannot open " << path;
    return;
  }
  loaded = vesmar::LoadPakIndex(file.Get(), index);
  if (!loaded) ADD_FAILURE() << "index of " << path << " does not load";
}

}  // namespace kit
