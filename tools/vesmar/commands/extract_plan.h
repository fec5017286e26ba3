// What "vesmar extract" was asked to do, and the list of requests that does it
// for one archive: which entries the arguments select (names, patterns or all),
// what to ask the plug-in for each, and the file each one becomes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/arguments.h"
#include "host/archive_inspection.h"
#include "host/archive_listing.h"
#include "host/plugin_api.h"
#include "host/plugin_calls.h"
#include "output/output_file.h"

namespace vesmar_cli {

enum class Conversion { Raw, Placed, Unplaced };

struct ExtractSettings {
  std::vector<std::string> archives;
  std::vector<std::string> patterns;  // names or shell-style patterns; empty: everything
  std::string directory = ".";
  bool subfolders = false;  // one folder per archive inside `directory`
  bool toStdout = false;    // -o - / -O: exactly one entry to standard output
  Conversion conversion = Conversion::Raw;
  bool png = false;
  bool virtualEntries = false;
  unsigned jobs = 1;
  std::uint64_t memoryBudget = 0;
  OverwriteMode overwrite = OverwriteMode::Replace;
  bool quiet = false;
  bool verbose = false;
  bool force = false;  // binary output to a terminal too
};

// False with a usage `error` when the command line does not make sense.
// The plug-in tells archives from patterns (archive_arguments.h).
bool ParseExtractSettings(const CommandLine& line, const PluginApi& api, ExtractSettings& settings,
                          std::string& error);

enum class JobKind {
  Raw,        // GetFile at `position`
  Converted,  // GetFileInfo(`request`), then GetFile
  Virtual,    // GetFile at `position`; offered by the plug-in, may not render
  Failed,     // known to fail before any request (`message` says why)
};

struct Job {
  JobKind kind = JobKind::Raw;
  std::string label;           // what messages call it: the listed name, or the argument
  std::string request;         // name for GetFileInfo (Converted)
  std::uint32_t position = 0;  // the raw entry's, as the listing or GetFileInfo gave it
  std::uint32_t flag = 0;      // the conversion bit (Converted)
  bool bitmap = false;         // the block will be a BMP, written as BMP or PNG
  bool placed = false;         // a picture laid out by its title's rule
  std::ptrdiff_t entry = -1;   // listing index of the stored entry, -1 for none
  std::string outputName;
  std::string message;            // Failed
  std::ptrdiff_t unmatched = -1;  // Failed: the pattern (index) that found nothing here
  std::uint64_t estimate = 0;     // bytes the request may hold
  std::uint64_t inputBytes = 0;   // stored bytes it reads, for the progress line
};

struct ArchivePlan {
  std::string path;       // as given
  PluginTarget target;    // the archive as the plug-in is given it
  std::string directory;  // where its files go
  std::vector<EntryRecord> entries;
  ArchiveInspection inspection;
  bool inspected = false;
  std::vector<Job> jobs;
  std::vector<bool> matched;  // per pattern: whether it found an entry here
};

// Lists the archive and makes its jobs; false (with `error`) when it cannot be listed.
bool PlanArchive(const PluginApi& api, const ExtractSettings& settings, const std::string& archive,
                 const std::string& directory, ArchivePlan& plan, std::string& error);

}  // namespace vesmar_cli
