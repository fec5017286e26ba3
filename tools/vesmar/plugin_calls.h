// The host's calls into the plug-in, in one place: an archive or picture is
// named once as a PluginTarget, and each call picks the export family that
// can name it (the Unicode exports when the plug-in has them, else the ANSI
// ones). Records come back decoded, names as stored bytes and as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive_listing.h"
#include "plugin_api.h"

namespace vesmar_cli {

struct PluginTarget {
  std::string path;     // UTF-8, as the user gave it
  std::string ansi;     // the same for the ANSI exports (valid when `hasAnsi`)
  std::u16string wide;  // the same for the Unicode exports
  bool hasAnsi = false;
  bool useWide = false;  // the plug-in has the Unicode exports
};

// False (with `error`) when the plug-in has no way to be given this path.
bool TargetOf(const PluginApi& api, const std::string& path, PluginTarget& target,
              std::string& error);

std::int32_t PluginIsSupported(const PluginApi& api, const PluginTarget& target,
                               const std::uint8_t* head);
// GetArchiveInfo: 0 and the records in listing order, or the failing code.
std::int32_t PluginListArchive(const PluginApi& api, const PluginTarget& target,
                               std::vector<EntryRecord>& entries);
// GetFileInfo for a name given as its stored bytes.
std::int32_t PluginLookUp(const PluginApi& api, const PluginTarget& target,
                          const std::string& rawName, EntryRecord& entry);
std::int32_t PluginGetFile(const PluginApi& api, const PluginTarget& target, std::uint32_t position,
                           PluginBlock& block);
std::int32_t PluginIsSupportedPicture(const PluginApi& api, const PluginTarget& target,
                                      const std::uint8_t* head);
std::int32_t PluginGetPicture(const PluginApi& api, const PluginTarget& target, PluginBlock& info,
                              PluginBlock& pixels);

}  // namespace vesmar_cli
