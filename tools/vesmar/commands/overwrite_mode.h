// What a command does with an output file that already exists, and the one
// reading of -k / --overwrite that every command writing files shares.
#pragma once

#include <string>

#include "commands/arguments.h"

namespace vesmar_cli {

enum class OverwriteMode {
  Replace,  // default: replace a file that may be written, refuse a read-only one
  Force,    // --overwrite: replace read-only files too
  Keep,     // -k: never replace
};

// The mode the command line asks for; false with a usage `error` when it asks
// for both.
bool ParseOverwriteMode(const CommandLine& line, OverwriteMode& mode, std::string& error);

}  // namespace vesmar_cli
