// Signals on Linux. SIGINT, SIGTERM, SIGHUP and SIGXFSZ are blocked in every
// thread and taken by one watcher thread with sigwait, so no code runs in a
// signal handler: the watcher only sets the stop request, or on a second
// signal removes the temporaries and ends the process with that signal.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "run/interruption.h"

namespace vesmar_cli {

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// Ends the process as `signal` would have, from any thread.
[[noreturn]] void DieOf(int signal) {
  if (signal != SIGXFSZ) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
  }
  ::_exit(128 + signal);
}

void Watch(sigset_t set) {
  for (;;) {
    int signal = 0;
    if (::sigwait(&set, &signal) != 0) continue;
    if (!StopRequested()) {
      RequestStop(signal);
      continue;
    }
    RemoveAllTemporariesForExit();
    static const char kMessage[] = "vesmar: stopped at once; temporary files removed\n";
    ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)ignored;
    DieOf(signal);
  }
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGXFSZ:
      return "SIGXFSZ";
    default:
      return "a signal";
  }
}

}  // namespace

void WatchForInterruption() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kWatched) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signal);
  }
  sigset_t previous;
  if (::pthread_sigmask(SIG_BLOCK, &set, &previous) != 0) return;
  try {
    std::thread(Watch, set).detach();
  } catch (...) {
    // Without a watcher the signals keep their default action.
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
}

std::string InterruptionName() {
  const int cause = StopCause();
  return cause == 0 ? std::string() : SignalName(cause);
}

int FinishInterrupted() {
  const int signal = StopCause();
  if (signal <= 0) return 1;
  std::fflush(nullptr);
  DieOf(signal);
}

void StopIfFileSizeLimitHit() {
  // The kernel sends SIGXFSZ to the writing thread, where it stays pending
  // (blocked); sigwait in the watcher cannot see it, so it is taken here.
  sigset_t pending;
  if (::sigpending(&pending) != 0 || sigismember(&pending, SIGXFSZ) != 1) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGXFSZ);
  const timespec now{0, 0};
  if (::sigtimedwait(&only, nullptr, &now) == SIGXFSZ) RequestStop(SIGXFSZ);
}

}  // namespace vesmar_cli
