// vesmar, a command-line host for the vesmar archive plug-in: parses the
// command line, loads the plug-in and hands over to one command. Exit status:
// 0 success, 1 a failure (each named on stderr), 2 a usage error.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "plugin_api.h"

namespace vesmar_cli {

void PrintError(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "vesmar: %s\n", message.c_str());
}

namespace {

int Main(const std::vector<std::string>& args) {
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, line, error)) {
    PrintError(error);
    std::fprintf(stderr, "Try 'vesmar --help'.\n");
    return ExitUsage;
  }
  if (line.Has("help")) {
    std::fputs(HelpText(line.command).c_str(), stdout);
    return ExitOk;
  }
  if (line.command.empty()) {
    std::fputs(HelpText("").c_str(), stderr);
    return ExitUsage;
  }
  std::string pluginPath = line.Value("plugin");
  if (line.command == "info" && !line.positional.empty()) {
    if (line.positional.size() > 1 || !pluginPath.empty()) {
      PrintError("info takes at most one PLUGIN (or --plugin)");
      return ExitUsage;
    }
    pluginPath = line.positional[0];
  }
  PluginApi api;
  if (!LoadPlugin(pluginPath, api, error)) {
    PrintError(error);
    return ExitFailed;
  }
  if (line.command == "info") return RunInfo(line, api);
  if (line.command == "list") return RunList(line, api);
  if (line.command == "extract") return RunExtract(line, api);
  return RunPicture(line, api);
}

}  // namespace
}  // namespace vesmar_cli

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return vesmar_cli::Main(args);
  } catch (const std::exception& e) {
    vesmar_cli::PrintError(std::string("unexpected error: ") + e.what());
  } catch (...) {
    vesmar_cli::PrintError("unexpected error");
  }
  return vesmar_cli::ExitFailed;
}
