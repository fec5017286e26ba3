// The read-only FUSE file system of one archive, run until it is unmounted,
// and the unmount itself. The archive is opened and listed once, before the
// mount; every call after that answers from what was loaded.
#pragma once

#include <string>

#include "mount_settings.h"

namespace vesmar_mount {

// Mounts and serves (in the background unless settings.foreground); the
// exit status of `vesmar mount`. Errors before the mount go to stderr.
int RunMountedArchive(const MountSettings& settings);

// fusermount3 -u on a folder that is a vesmar mount; the exit status.
int UnmountFolder(const std::string& directory);

}  // namespace vesmar_mount
