// `vesmar umount DIR`: checks that DIR is a vesmar mount (so it never takes
// down another file system by mistake), then has fusermount3 unmount it, as
// a user without privileges must.
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "mount_filesystem.h"

extern char** environ;

namespace vesmar_mount {
namespace {

// /proc/self/mounts writes space, tab, newline and backslash as \ooo.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool IsVesmarMount(const std::string& folder) {
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string source, target, type;
    if (!(fields >> source >> target >> type)) continue;
    if (type == "fuse.vesmar" && Unescaped(target) == folder) return true;
  }
  return false;
}

}  // namespace

int UnmountFolder(const std::string& directory) {
  char resolved[PATH_MAX];
  if (realpath(directory.c_str(), resolved) == nullptr) {
    std::fprintf(stderr, "vesmar: %s: no such folder\n", directory.c_str());
    return 1;
  }
  if (!IsVesmarMount(resolved)) {
    std::fprintf(stderr, "vesmar: %s: not a vesmar mount\n", directory.c_str());
    return 1;
  }
  char program[] = "fusermount3";
  char unmount[] = "-u";
  char separator[] = "--";
  char* argv[] = {program, unmount, separator, resolved, nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "vesmar: cannot run fusermount3 (install the fuse3 package)\n");
    return 1;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "vesmar: %s: fusermount3 could not unmount it\n", directory.c_str());
    return 1;
  }
  return 0;
}

}  // namespace vesmar_mount
