// One output file per command, as `vesmar picture` writes its own: refused
// early when -k keeps it or it is read-only, stale temporaries of killed runs
// swept from its folder, the file moved into place only when whole.
#include "single_output.h"

#include <cstdio>

#include "archive_listing.h"
#include "commands.h"
#include "interruption.h"
#include "utf8_paths.h"

namespace vesmar_cli {

// `out` is reset first, so nothing from an earlier use survives; after false it may be half
// filled.
bool SingleOutputFromLine(const CommandLine& line, const std::string& fallback, SingleOutput& out) {
  out = SingleOutput{};
  out.path = line.Value("output");
  // An empty name given with -o is an error, while a missing -o goes on to `fallback` below.
  if (line.Has("output") && out.path.empty()) {
    PrintUsageError("-o needs a file name (or - for standard output)", line.command);
    return false;
  }
  if (line.Has("keep-old-files") && line.Has("overwrite")) {
    PrintUsageError("-k and --overwrite cannot be used together", line.command);
    return false;
  }
  // When -O and -o are both given the path stays set, but checking and writing look at `toStdout`
  // first and ignore it.
  out.toStdout = line.Has("to-stdout") || out.path == "-";
  if (out.path.empty() && !out.toStdout) {
    if (fallback.empty()) {
      PrintUsageError(line.command + " needs -o OUT", line.command);
      return false;
    }
    out.path = fallback;
  }
  // At most one of these two holds after the test above; with neither, the mode stays Replace.
  if (line.Has("keep-old-files")) out.mode = OverwriteMode::Keep;
  if (line.Has("overwrite")) out.mode = OverwriteMode::Force;
  return true;
}

std::string OutputFolderOf(const std::string& path) {
  const std::string folder = TextOf(PathOf(path).parent_path());
  return folder.empty() ? std::string(".") : folder;
}

// An early answer only: the file may appear while the work is done, so WriteSingleOutput handles
// Kept again.
bool CheckSingleOutput(const SingleOutput& output) {
  if (output.toStdout) return true;
  std::string error;
  const WriteOutcome allowed = CheckOutputPath(output.path, output.mode, error);
  if (allowed == WriteOutcome::Kept) {
    PrintError(output.path + ": exists; not replaced (-k)");
    return false;
  }
  if (allowed == WriteOutcome::Failed) {
    PrintError(error);
    return false;
  }
  return true;
}

int WriteSingleOutput(const SingleOutput& output, const std::vector<std::uint8_t>& bytes,
                      bool quiet) {
  // A stop during the work ends here, before the output or its folder is touched.
  if (StopRequested()) {
    PrintError("interrupted by " + InterruptionName() + ": nothing written");
    return FinishInterrupted();
  }
  std::string error;
  if (output.toStdout) {
    if (!WriteToStdout(bytes.data(), bytes.size(), error)) {
      PrintError(error);
      return ExitFailed;
    }
    return ExitOk;
  }
  const std::string folder = OutputFolderOf(output.path);
  // A bare out.bin is joined to the folder ".", so the path to write always names its folder;
  // messages keep the name as the user gave it.
  const std::string path = JoinPath(folder, TextOf(PathOf(output.path).filename()));
  // Swept before the write below puts this run's own temporary in the same folder.
  RemoveStaleTemporaries(folder);
  const WriteOutcome written =
      WriteOutputFile(path, bytes.data(), bytes.size(), output.mode, error);
  // Tested before the outcome, because a stop may itself have made the write fail. The file may
  // also have been completed first: then the message says so, yet the run still ends as
  // interrupted.
  if (StopRequested()) {
    RemoveAllTemporaries();
    PrintError("interrupted by " + InterruptionName() +
               (written == WriteOutcome::Written ? ": " + output.path + " was written"
                                                 : ": nothing written"));
    return FinishInterrupted();
  }
  if (written != WriteOutcome::Written) {
    PrintError(written == WriteOutcome::Kept ? output.path + ": exists; not replaced (-k)" : error);
    return ExitFailed;
  }
  // Reached only for a file, so the name never mixes with data sent to standard output.
  if (!quiet) std::printf("%s\n", PrintableName(output.path).c_str());
  return ExitOk;
}

}  // namespace vesmar_cli
