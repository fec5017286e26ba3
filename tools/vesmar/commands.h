// The four commands of vesmar. Each takes the parsed command line and the
// loaded plug-in, reports on stdout/stderr and returns the exit status.
#pragma once

#include "arguments.h"
#include "plugin_api.h"

namespace vesmar_cli {

int RunInfo(const CommandLine& line, const PluginApi& api);
int RunList(const CommandLine& line, const PluginApi& api);
int RunExtract(const CommandLine& line, const PluginApi& api);
int RunPicture(const CommandLine& line, const PluginApi& api);

// "vesmar: MESSAGE" on stderr.
void PrintError(const std::string& message);

}  // namespace vesmar_cli
