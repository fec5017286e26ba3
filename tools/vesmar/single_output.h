// The one file that encode, replace and pack each make: -o OUT (or '-' for
// standard output), -k and --overwrite read from the command line, checked
// before the work starts, and written through a hidden temporary renamed into
// place (output_file.h); an interrupted run leaves nothing and ends as
// interruption.h says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arguments.h"
#include "output_file.h"

namespace vesmar_cli {

struct SingleOutput {
  std::string path;  // as given; "dir/name" for the temporary's folder
  bool toStdout = false;
  OverwriteMode mode = OverwriteMode::Replace;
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

// The folder the temporary goes to: the output's own, "." for a bare name.
std::string OutputFolderOf(const std::string& path);

}  // namespace vesmar_cli
