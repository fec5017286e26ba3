// Terminal queries on Linux: isatty and the window size ioctl.
#include <sys/ioctl.h>
#include <unistd.h>

#include "system/terminal.h"

namespace vesmar_cli {

bool StdoutIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool StderrIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

int TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

}  // namespace vesmar_cli
