// What `vesmar mount` and `vesmar umount` were asked: the archive, the folder,
// foreground or not, the picture cache's size and the FUSE options passed on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/arguments.h"

namespace vesmar_mount {

struct MountSettings {
  std::string archive;
  std::string directory;
  bool foreground = false;
  std::uint64_t cacheBytes = 0;          // the picture cache's limit
  std::vector<std::string> fuseOptions;  // every -o option but cache=
};

// False with a usage `error` when the command line does not make sense.
bool ParseMountSettings(const vesmar_cli::CommandLine& line, MountSettings& settings,
                        std::string& error);

}  // namespace vesmar_mount
