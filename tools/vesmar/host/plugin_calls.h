// The host's calls into the plug-in, in one place: an archive or picture is
// named once as a PluginTarget, and each call picks the export family that
// can name it (the Unicode exports when the plug-in has them, else the ANSI
// ones). Records come back decoded, names as stored bytes and as UTF-8; a
// failed call comes back with the reason the plug-in recorded for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/archive_listing.h"
#include "host/plugin_api.h"

namespace vesmar_cli {

struct PluginTarget {
  std::string path;     // UTF-8, as the user gave it
  std::string ansi;     // the same for the ANSI exports (valid when `hasAnsi`)
  std::u16string wide;  // the same for the Unicode exports
  bool hasAnsi = false;
  bool useWide = false;  // the plug-in has the Unicode exports
};

// How a call into the plug-in ended. A failed export is explained by the
// reason the plug-in recorded, read on the calling thread right after the
// call, before any other call there can clear it; an answer the host cannot
// use (a success without its block) is explained by the host.
struct PluginResult {
  std::int32_t code = 0;    // the export's result code
  std::int32_t reason = 0;  // the plug-in's reason number; 0 when it gives none
  std::string why;          // its text in UTF-8, or the host's finding; empty when unknown
  bool Failed() const { return code != 0 || !why.empty(); }
};

// What a message puts after the step that failed: ": the entry is empty
// (result 8, failure)", or " (result 8, failure)" when no reason is known.
std::string Explained(const PluginResult& result);

// False (with `error`) when the plug-in has no way to be given this path.
bool TargetOf(const PluginApi& api, const std::string& path, PluginTarget& target,
              std::string& error);

std::int32_t PluginIsSupported(const PluginApi& api, const PluginTarget& target,
                               const std::uint8_t* head);
// GetArchiveInfo: the records in listing order (none after a failure).
PluginResult PluginListArchive(const PluginApi& api, const PluginTarget& target,
                               std::vector<EntryRecord>& entries);
// GetFileInfo for a name given as its stored bytes.
PluginResult PluginLookUp(const PluginApi& api, const PluginTarget& target,
                          const std::string& rawName, EntryRecord& entry);
// GetFile into memory; a success leaves a block.
PluginResult PluginGetFile(const PluginApi& api, const PluginTarget& target, std::uint32_t position,
                           PluginBlock& block);
std::int32_t PluginIsSupportedPicture(const PluginApi& api, const PluginTarget& target,
                                      const std::uint8_t* head);
// GetPicture of a whole file; a success leaves both blocks.
PluginResult PluginGetPicture(const PluginApi& api, const PluginTarget& target, PluginBlock& info,
                              PluginBlock& pixels);

}  // namespace vesmar_cli
