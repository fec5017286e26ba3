// The commands `vesmar mount` and `vesmar umount` as the command line hands
// them over: settings checked here, the work in mount_filesystem.cpp.
#include "commands/commands.h"
#include "mount_filesystem.h"
#include "mount_settings.h"

namespace vesmar_cli {

int RunMount(const CommandLine& line) {
  vesmar_mount::MountSettings settings;
  std::string error;
  if (!vesmar_mount::ParseMountSettings(line, settings, error)) {
    PrintUsageError(error, "mount");
    return ExitUsage;
  }
  return vesmar_mount::RunMountedArchive(settings) == 0 ? ExitOk : ExitFailed;
}

int RunUmount(const CommandLine& line) {
  if (line.positional.size() != 1) {
    PrintUsageError("umount takes one DIR", "umount");
    return ExitUsage;
  }
  return vesmar_mount::UnmountFolder(line.positional[0]) == 0 ? ExitOk : ExitFailed;
}

}  // namespace vesmar_cli
