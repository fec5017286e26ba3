// vesmar info: the four GetPluginInfo texts, asked for as a host does, with a
// buffer of the size hosts commonly pass.
#include <cstdio>

#include "commands/commands.h"
#include "vesmar_version.h"

namespace vesmar_cli {

int RunInfo(const CommandLine& /*line*/, const PluginApi& api) {
  static constexpr const char* kLabels[] = {"interface", "name", "filter", "description"};
  for (std::int32_t index = 0; index < 4; ++index) {
    char buffer[256] = {};
    std::int32_t length = api.getPluginInfo(index, buffer, sizeof buffer);
    if (length <= 0 || length >= static_cast<std::int32_t>(sizeof buffer)) {
      PrintError("the plug-in gave no text for GetPluginInfo(" + std::to_string(index) + ")");
      return ExitFailed;
    }
    std::printf("%-12s %.*s\n", kLabels[index], static_cast<int>(length), buffer);
  }
  std::printf("%-12s %s\n", "loaded from", api.origin.c_str());
  std::printf("%-12s vesmar %s\n", "host", VESMAR_VERSION);
  return ExitOk;
}

}  // namespace vesmar_cli
