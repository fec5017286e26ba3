// Telling archives from patterns. An argument that names an existing file the
// plug-in takes for an archive is an archive; a pattern such as '*.cz?' that
// happens to match files in the current folder stays a pattern unless it has
// a folder or ends in .pak and every file it matches is an archive.
#include "commands/archive_arguments.h"

#include <algorithm>

#include "host/archive_listing.h"
#include "input/path_patterns.h"
#include "system/native_files.h"

namespace vesmar_cli {

namespace {

// An archive argument: its files, or itself when it names none.
void AddArchive(const std::string& argument, ArchiveArguments& out) {
  if (!IsPathPattern(argument)) {
    out.archives.push_back(argument);
    return;
  }
  std::vector<std::string> files = ExpandPathPattern(argument);
  if (files.empty()) files.push_back(argument);
  out.archives.insert(out.archives.end(), files.begin(), files.end());
  out.asSet = true;
}

// Whether a later path pattern may stand for archives: one with a folder in
// it ('DIR/*'), or whose name ends in .pak ('*.pak'). A bare '*' or 'cg*' is
// an entry pattern even where the current folder holds archives alone.
bool MayNameArchives(const std::string& pattern) {
  for (char c : pattern) {
    if (IsPathSeparator(c)) return true;
  }
  if (pattern.size() < 4) return false;
  std::string tail = pattern.substr(pattern.size() - 4);
  for (char& c : tail) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return tail == ".pak";
}

}  // namespace

bool SortArchiveArguments(const PluginApi& api, const CommandLine& line, const std::string& command,
                          ArchiveArguments& out, std::string& error) {
  out = ArchiveArguments{};
  const std::vector<std::string> explicitPatterns = line.Values("pattern");
  if (line.Has("archives") && line.archives.empty()) {
    // "-a" after the arguments: every one of them is an archive.
    for (const std::string& archive : line.positional) AddArchive(archive, out);
    out.asSet = true;
  } else if (line.Has("archives")) {
    for (const std::string& archive : line.archives) {
      // A list that runs to the end may hold patterns of entries too: those
      // that cannot stand for archives ('*.cz?').
      if (!line.archivesClosed && IsPathPattern(archive) && !MayNameArchives(archive)) {
        out.patterns.push_back(archive);
      } else {
        AddArchive(archive, out);
      }
    }
    out.patterns.insert(out.patterns.end(), line.positional.begin(), line.positional.end());
    out.asSet = true;
  } else {
    for (std::size_t i = 0; i < line.positional.size(); ++i) {
      const std::string& argument = line.positional[i];
      if (i == 0) {
        AddArchive(argument, out);
        continue;
      }
      bool archive = false;
      if (IsPathPattern(argument)) {
        if (!MayNameArchives(argument)) {
          out.patterns.push_back(argument);
          continue;
        }
        const std::vector<std::string> files = ExpandPathPattern(argument);
        archive = !files.empty() && std::all_of(files.begin(), files.end(), [&](const auto& f) {
          return IsArchiveFile(api, f);
        });
      } else {
        archive = IsArchiveFile(api, argument);
      }
      if (archive) {
        AddArchive(argument, out);
      } else {
        out.patterns.push_back(argument);
      }
    }
  }
  if (out.archives.empty()) {
    error = command + " needs an ARCHIVE";
    return false;
  }
  if (out.archives.size() > 1) out.asSet = true;
  out.patterns.insert(out.patterns.end(), explicitPatterns.begin(), explicitPatterns.end());
  return true;
}

}  // namespace vesmar_cli
