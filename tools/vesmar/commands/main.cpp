// vesmar, a command-line host for the vesmar archive plug-in: parses the
// command line, loads the plug-in and hands over to one command. Exit status:
// 0 success, 1 a failure (each named on stderr), 2 a usage error; a run that
// writes files and is interrupted ends as interruption.h says. The entry
// point itself, which gets the arguments as UTF-8, is per system.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "commands/arguments.h"
#include "commands/commands.h"
#include "host/plugin_api.h"
#include "run/memory_settings.h"
#include "vesmar_version.h"

namespace vesmar_cli {

void PrintError(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "vesmar: %s\n", message.c_str());
}

void PrintUsageError(const std::string& message, const std::string& command) {
  PrintError(message);
  if (command.empty() || command == "help") {
    std::fprintf(stderr, "Try 'vesmar --help'.\n");
  } else {
    std::fprintf(stderr, "Try 'vesmar %s --help'.\n", command.c_str());
  }
}

namespace {

bool EndsWithAny(const std::string& text, std::initializer_list<const char*> endings) {
  std::string lower = text;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const char* ending : endings) {
    std::string tail(ending);
    if (lower.size() >= tail.size() &&
        lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0) {
      return true;
    }
  }
  return false;
}

int Main(const std::vector<std::string>& args) {
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, line, error)) {
    PrintUsageError(error, line.command);
    return ExitUsage;
  }
  if (line.Has("version")) {
    std::printf("vesmar %s\n", VESMAR_VERSION);
    return ExitOk;
  }
  if (line.command == "help") {
    if (line.positional.size() > 1 ||
        (line.positional.size() == 1 && !IsCommand(line.positional[0]))) {
      PrintUsageError("help takes one COMMAND (see 'vesmar --help')", "help");
      return ExitUsage;
    }
    // "vesmar help --help" is the help command's own help, as for any command.
    std::string topic = line.positional.empty() ? std::string() : line.positional[0];
    if (line.Has("help")) topic = "help";
    std::fputs(HelpText(topic).c_str(), stdout);
    return ExitOk;
  }
  if (line.Has("help")) {
    std::fputs(HelpText(line.command).c_str(), stdout);
    return ExitOk;
  }
  if (line.command.empty()) {
    std::fputs(HelpText("").c_str(), stderr);
    return ExitUsage;
  }
#if VESMAR_WITH_MOUNT
  if (line.command == "mount") return RunMount(line);
  if (line.command == "umount") return RunUmount(line);
#endif
  if (line.command == "encode") return RunEncode(line);
  if (line.command == "replace") return RunReplace(line);
  if (line.command == "unpack") return RunUnpack(line);
  if (line.command == "pack") return RunPack(line);
  std::string pluginPath = line.Value("plugin");
  if (line.command == "info" && !line.positional.empty()) {
    if (line.positional.size() > 1) {
      PrintUsageError("info takes at most one FILE", "info");
      return ExitUsage;
    }
    if (!EndsWithAny(line.positional[0], {".spi", ".sph", ".dll"})) {
      return RunPictureInfo(line.positional[0]);
    }
    if (!pluginPath.empty()) {
      PrintUsageError("info takes a PLUGIN or --plugin, not both", "info");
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

int RunVesmar(const std::vector<std::string>& args) {
  KeepFreedMemoryForReuse();
  try {
    return Main(args);
  } catch (const std::bad_alloc&) {
    PrintError("memory ran out");
  } catch (const std::exception& e) {
    PrintError(std::string("unexpected error: ") + e.what());
  } catch (...) {
    PrintError("unexpected error");
  }
  return ExitFailed;
}

}  // namespace vesmar_cli
