// The Windows entry point: the UTF-16 command line, so that any file name
// arrives whatever the code page, turned into the UTF-8 the host works in.
#include <windows.h>

#include <string>
#include <vector>

#include "commands/commands.h"

namespace {

std::string Utf8(const wchar_t* text) {
  int count = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 1) return std::string();
  std::string out(static_cast<std::size_t>(count - 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), count, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  return vesmar_cli::RunVesmar(args);
}
