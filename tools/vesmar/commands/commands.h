// The commands of vesmar. Each takes the parsed command line and the loaded
// plug-in, reports on stdout/stderr and returns the exit status.
#pragma once

#include <string>
#include <vector>

#include "commands/arguments.h"
#include "host/plugin_api.h"

namespace vesmar_cli {

int RunInfo(const CommandLine& line, const PluginApi& api);
int RunList(const CommandLine& line, const PluginApi& api);
int RunExtract(const CommandLine& line, const PluginApi& api);
int RunPicture(const CommandLine& line, const PluginApi& api);

#if VESMAR_WITH_MOUNT
// "vesmar mount" and "vesmar umount" (integrations/fuse/, Linux builds with
// libfuse3): an archive as a read-only folder; they need no plug-in.
int RunMount(const CommandLine& line);
int RunUmount(const CommandLine& line);
#endif

// Writing, with the library's own writers; these need no plug-in.
// "vesmar encode": a PNG or BMP picture as a CZ file.
int RunEncode(const CommandLine& line);
// "vesmar replace": a new archive with entries replaced.
int RunReplace(const CommandLine& line);
// "vesmar unpack" and "vesmar pack": an archive to a folder and a manifest, and back.
int RunUnpack(const CommandLine& line);
int RunPack(const CommandLine& line);

// "vesmar info FILE.cz": a CZ file's header; needs no plug-in.
int RunPictureInfo(const std::string& file);

// The whole program on UTF-8 arguments (without the program name).
int RunVesmar(const std::vector<std::string>& args);

// "vesmar: MESSAGE" on stderr.
void PrintError(const std::string& message);
// The same, then where to read about the command line.
void PrintUsageError(const std::string& message, const std::string& command);

}  // namespace vesmar_cli
