// Console events on Windows, through SetConsoleCtrlHandler: the system runs
// the handler on a thread of its own. Ctrl-C and Ctrl-Break ask the run to
// stop (a second one removes the temporaries and ends the process at once);
// closing the console, logging off or shutting down give the run a few
// seconds to stop by itself before the temporaries are removed and the
// process ends, as the system ends it soon after.
#include <windows.h>

#include "run/interruption.h"

namespace vesmar_cli {

namespace {

constexpr int kExitInterrupted = static_cast<int>(0xC000013Au);  // STATUS_CONTROL_C_EXIT
constexpr DWORD kGraceMilliseconds = 3000;  // the system waits about five seconds

[[noreturn]] void ExitAtOnce() {
  RemoveAllTemporariesForExit();
  ::ExitProcess(static_cast<UINT>(kExitInterrupted));
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (StopRequested()) ExitAtOnce();
      RequestStop(static_cast<int>(event) + 1);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // Returning would end the process here; the run ends it first when it can.
      RequestStop(static_cast<int>(event) + 1);
      ::Sleep(kGraceMilliseconds);
      ExitAtOnce();
    default:
      return FALSE;
  }
}

}  // namespace

void WatchForInterruption() {
  ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

std::string InterruptionName() {
  switch (StopCause() - 1) {
    case -1:
      return std::string();
    case CTRL_C_EVENT:
      return "Ctrl-C";
    case CTRL_BREAK_EVENT:
      return "Ctrl-Break";
    case CTRL_CLOSE_EVENT:
      return "console close";
    case CTRL_LOGOFF_EVENT:
      return "log-off";
    case CTRL_SHUTDOWN_EVENT:
      return "shutdown";
    default:
      return "a console event";
  }
}

int FinishInterrupted() {
  return kExitInterrupted;
}

void StopIfFileSizeLimitHit() {}

}  // namespace vesmar_cli
