// The one file that encode, replace and pack each make: -o OUT (or '-' for
// standard output), -k and --overwrite read from the command line, checked
// before the work starts, and written through a hidden temporary renamed into
// place (output_file.h), whole or streamed from a library writer; an
// interrupted run leaves nothing and ends as interruption.h says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/arguments.h"
#include "output/output_file.h"
#include "pak/byte_sink.h"

namespace vesmar_cli {

struct SingleOutput {
  std::string path;  // as given; "dir/name" for the temporary's folder
  bool toStdout = false;
  OverwriteMode mode = OverwriteMode::Replace;
  bool force = false;  // binary to a terminal too
};

// From -o/-O, -k and --overwrite; `fallback` is the name used without -o
// (empty: -o is required). False after a usage error was printed.
bool SingleOutputFromLine(const CommandLine& line, const std::string& fallback, SingleOutput& out);

// Whether the output may be written, before any work is done for it. False
// after the reason was printed.
bool CheckSingleOutput(const SingleOutput& output);

// Writes `bytes` and prints the file's name unless `quiet`. Returns the exit
// status; every failure is printed.
int WriteSingleOutput(const SingleOutput& output, const std::vector<std::uint8_t>& bytes,
                      bool quiet);

// An archive that a library writer streams into the output file through a
// ByteSink; the first failure of the file is kept for the message.
struct StreamedOutput {
  OutputInProgress file;
  WriteOutcome outcome = WriteOutcome::Written;
  std::string error;
};

// Starts the file (stale temporaries swept from its folder first). False
// after the reason was printed, with the exit status in `status`.
bool BeginStreamedOutput(const SingleOutput& output, StreamedOutput& streamed, int& status);

vesmar::ByteSink SinkOf(StreamedOutput& streamed);

// After the writer ran (`wrote`: it succeeded; else `failure` says why,
// unless the file itself failed or the run was interrupted): moves the file
// into place and prints `summary` unless `quiet`. Returns the exit status.
int EndStreamedOutput(const SingleOutput& output, StreamedOutput& streamed, bool wrote,
                      const std::string& failure, const std::string& summary, bool quiet);

// The folder the temporary goes to: the output's own, "." for a bare name.
std::string OutputFolderOf(const std::string& path);

}  // namespace vesmar_cli
