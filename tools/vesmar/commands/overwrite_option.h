// The one reading of -k / --overwrite that every command writing files shares.
#pragma once

#include <string>

#include "commands/arguments.h"
#include "output/overwrite_mode.h"

namespace vesmar_cli {

// The mode the command line asks for; false with a usage `error` when it asks
// for both.
bool ParseOverwriteMode(const CommandLine& line, OverwriteMode& mode, std::string& error);

}  // namespace vesmar_cli
