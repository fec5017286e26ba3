// Which arguments of list and extract are archives and which are patterns,
// as unzip and 7z tell them: the first argument is an archive, and so is
// every later one that names an existing archive file (or a pattern of paths
// with a folder or ending in .pak, expanded here, that names only archive
// files); the rest are patterns.
// "-a ARCHIVE... --" and "-p PATTERN" say it outright; a list after -a that
// runs to the end without "--" leaves out the patterns that cannot name
// archives ('*.cz?').
#pragma once

#include <string>
#include <vector>

#include "commands/arguments.h"
#include "host/plugin_api.h"

namespace vesmar_cli {

struct ArchiveArguments {
  std::vector<std::string> archives;  // path patterns expanded, in the order given
  std::vector<std::string> patterns;  // names or patterns of entries, in the order given
  // Named as a set (-a, a path pattern, or more than one archive): extract
  // gives each archive a folder of its own.
  bool asSet = false;
};

// False with a usage `error` when no archive is given. A path pattern that
// names no file is kept as it is, so that opening it says what is wrong.
bool SortArchiveArguments(const PluginApi& api, const CommandLine& line, const std::string& command,
                          ArchiveArguments& out, std::string& error);

}  // namespace vesmar_cli
