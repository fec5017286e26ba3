// The Linux entry point: arguments are bytes, taken as they are.
#include <string>
#include <vector>

#include "commands/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vesmar_cli::RunVesmar(args);
}
