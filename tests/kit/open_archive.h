// An archive written to a temporary path and opened the way the exports open
// one: the file, its loaded index and its path, for tests of the layers
// above the exports. The directory and the file go away with the object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/temp_file.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace kit {

struct OpenArchive {
  // Writes `bytes` at `relativePath` (folders included, e.g. "EventCG/a.pak")
  // inside a fresh directory, opens it and loads its index; a failure fails
  // the current test.
  OpenArchive(const std::string& relativePath, const std::vector<std::uint8_t>& bytes);
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;

  TempDir dir;
  std::string path;
  vesmar::ScopedFile file;
  vesmar::PakIndex index;
  bool loaded = false;
};

}  // namespace kit
