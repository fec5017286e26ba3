// One output file per command, as `vesmar picture` writes its own: refused
// early when -k keeps it or it is read-only, stale temporaries of killed runs
// swept from its folder, the file moved into place only when whole.
#include "commands/single_output.h"

#include <cstdio>

#include "commands/commands.h"
#include "host/archive_listing.h"
#include "run/interruption.h"
#include "system/native_files.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

// On false the fields set so far stay in `out`, so use it only after true. The reset at the start
// keeps out an earlier call's values and supplies the defaults: a file, Replace, no force.
bool SingleOutputFromLine(const CommandLine& line, const std::string& fallback, SingleOutput& out) {
  out = SingleOutput{};
  out.path = line.Value("output");
  // Has tells a given but empty -o from a missing one. This must come before the fallback, or an
  // explicit empty name would quietly become the fallback.
  if (line.Has("output") && out.path.empty()) {
    PrintUsageError("-o needs a file name (or - for standard output)", line.command);
    return false;
  }
  if (line.Has("keep-old-files") && line.Has("overwrite")) {
    PrintUsageError("-k and --overwrite cannot be used together", line.command);
    return false;
  }
  // -O wins even when -o also names a file; the path then stays set, and code that tests toStdout
  // first ignores it.
  out.toStdout = line.Has("to-stdout") || out.path == "-";
  out.force = line.Has("force");
  if (out.path.empty() && !out.toStdout) {
    if (fallback.empty()) {
      PrintUsageError(line.command + " needs -o OUT", line.command);
      return false;
    }
    out.path = fallback;
  }
  if (line.Has("keep-old-files")) out.mode = OverwriteMode::Keep;
  if (line.Has("overwrite")) out.mode = OverwriteMode::Force;
  return true;
}

// "out/a.cz" gives "out"; a bare "a.cz" has an empty parent path and gives ".".
std::string OutputFolderOf(const std::string& path) {
  const std::string folder = TextOf(PathOf(path).parent_path());
  return folder.empty() ? std::string(".") : folder;
}

// An early answer only: the file may appear or change while the work runs, so the mode is passed
// on again at writing time, which can still end in Kept.
bool CheckSingleOutput(const SingleOutput& output) {
  if (output.toStdout) return true;
  std::string error;
  const WriteOutcome allowed = CheckOutputPath(output.path, output.mode, error);
  if (allowed == WriteOutcome::Kept) {
    PrintError(ShownPath(output.path) + ": exists; not replaced (-k)");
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
  if (StopRequested()) {
    PrintError("interrupted by " + InterruptionName() + ": nothing written");
    return FinishInterrupted();
  }
  std::string error;
  if (output.toStdout) {
    // The || keeps refused bytes from being written, and whichever call fails has filled `error`.
    // This check waits until here because it needs the bytes themselves.
    if (!MayGoToStdout(bytes.data(), bytes.size(), output.force, error) ||
        !WriteToStdout(bytes.data(), bytes.size(), error)) {
      PrintError(error);
      return ExitFailed;
    }
    return ExitOk;
  }
  const std::string folder = OutputFolderOf(output.path);
  const std::string path = JoinPath(folder, TextOf(PathOf(output.path).filename()));
  RemoveStaleTemporaries(folder);
  const WriteOutcome written =
      WriteOutputFile(path, bytes.data(), bytes.size(), output.mode, error);
  // A stop may arrive during the write or just after it, so `written` decides whether the message
  // reports the file as written or nothing written.
  if (StopRequested()) {
    RemoveAllTemporaries();
    PrintError("interrupted by " + InterruptionName() +
               (written == WriteOutcome::Written ? ": " + ShownPath(output.path) + " was written"
                                                 : ": nothing written"));
    return FinishInterrupted();
  }
  if (written != WriteOutcome::Written) {
    PrintError(written == WriteOutcome::Kept
                   ? ShownPath(output.path) + ": exists; not replaced (-k)"
                   : error);
    return ExitFailed;
  }
  if (!quiet) std::printf("%s\n", PrintableName(ShownPath(output.path)).c_str());
  return ExitOk;
}

// Looks at the path and not at toStdout, so it is for real files: "-" would start a file of that
// name. Written from BeginOutput means begun here, not complete.
bool BeginStreamedOutput(const SingleOutput& output, StreamedOutput& streamed, int& status) {
  const std::string folder = OutputFolderOf(output.path);
  const std::string path = JoinPath(folder, TextOf(PathOf(output.path).filename()));
  RemoveStaleTemporaries(folder);
  std::string error;
  const WriteOutcome begun = BeginOutput(path, output.mode, streamed.file, error);
  status = ExitOk;
  if (begun == WriteOutcome::Written) return true;
  if (begun == WriteOutcome::Stopped) {
    PrintError("interrupted by " + InterruptionName() + ": nothing written");
    status = FinishInterrupted();
    return false;
  }
  PrintError(begun == WriteOutcome::Kept ? ShownPath(output.path) + ": exists; not replaced (-k)"
                                         : error);
  status = ExitFailed;
  return false;
}

// The sink borrows `streamed` through its context pointer, so `streamed` must stay in place until
// the writer is done.
vesmar::ByteSink SinkOf(StreamedOutput& streamed) {
  vesmar::ByteSink sink;
  sink.context = &streamed;
  sink.write = [](void* context, const std::uint8_t* bytes, std::size_t size) {
    auto& state = *static_cast<StreamedOutput*>(context);
    // After the first failure later blocks are refused, which keeps that failure's outcome and
    // text from being overwritten.
    if (state.outcome != WriteOutcome::Written) return false;
    state.outcome = ContinueOutput(state.file, bytes, size, state.error);
    return state.outcome == WriteOutcome::Written;
  };
  return sink;
}

int EndStreamedOutput(const SingleOutput& output, StreamedOutput& streamed, bool wrote,
                      const std::string& failure, const std::string& summary, bool quiet) {
  std::string error;
  WriteOutcome finished = WriteOutcome::Failed;
  // Both must hold: a writer that reports success although a block failed must not have its
  // incomplete file moved into place.
  if (wrote && streamed.outcome == WriteOutcome::Written) {
    finished = FinishOutput(streamed.file, error);
  } else {
    AbandonOutput(streamed.file);
  }
  if (StopRequested()) {
    RemoveAllTemporaries();
    PrintError("interrupted by " + InterruptionName() +
               (finished == WriteOutcome::Written ? ": " + ShownPath(output.path) + " was written"
                                                  : ": nothing written"));
    return FinishInterrupted();
  }
  if (finished == WriteOutcome::Written) {
    if (!quiet) std::printf("%s\n", summary.c_str());
    return ExitOk;
  }
  if (finished == WriteOutcome::Kept) {
    PrintError(ShownPath(output.path) + ": exists; not replaced (-k)");
  } else if (!error.empty()) {
    // The most specific reason wins: FinishOutput's, then the failed block's, then the writer's.
    // When a full disk fails a block, FinishOutput is not called, `error` is empty and
    // streamed.error is printed instead of the general `failure`.
    PrintError(error);
  } else if (streamed.outcome == WriteOutcome::Failed) {
    PrintError(streamed.error);
  } else {
    PrintError(failure);
  }
  return ExitFailed;
}

}  // namespace vesmar_cli
