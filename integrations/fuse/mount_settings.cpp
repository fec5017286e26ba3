// Parsing the mount command line. -o takes FUSE's comma-separated options;
// cache=SIZE is ours and is taken out, the rest go to libfuse, which judges
// them when the file system is made.
#include "mount_settings.h"

#include "output/size_text.h"
#include "picture_cache.h"

namespace vesmar_mount {

bool ParseMountSettings(const vesmar_cli::CommandLine& line, MountSettings& settings,
                        std::string& error) {
  settings = MountSettings{};
  if (line.positional.size() != 2) {
    error = "mount takes an ARCHIVE and a DIR";
    return false;
  }
  settings.archive = line.positional[0];
  settings.directory = line.positional[1];
  settings.foreground = line.Has("foreground");
  settings.cacheBytes = kDefaultCacheBytes;
  for (const vesmar_cli::ParsedOption& option : line.options) {
    if (option.name != "option") continue;
    std::size_t start = 0;
    while (start <= option.value.size()) {
      std::size_t comma = option.value.find(',', start);
      if (comma == std::string::npos) comma = option.value.size();
      const std::string item = option.value.substr(start, comma - start);
      start = comma + 1;
      if (item.empty()) continue;
      if (item.rfind("cache=", 0) == 0) {
        const std::string size = item.substr(6);
        if (size == "0") {
          settings.cacheBytes = 0;
        } else if (!vesmar_cli::ParseByteSize(size, settings.cacheBytes)) {
          error = "-o cache= takes a size such as 64M or 1G (0 for none), not '" + size + "'";
          return false;
        }
      } else {
        settings.fuseOptions.push_back(item);
      }
    }
  }
  return true;
}

}  // namespace vesmar_mount
