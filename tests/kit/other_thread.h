// Running a step on a thread of its own and waiting for it, for tests of
// per-thread state: std::thread here, the Win32 thread calls in the Windows
// build, whose runtime has no std::thread (tests/wine/other_thread_win32.cpp).
#pragma once

#include <functional>

namespace kit {

// Runs `step` on a new thread and returns once it has finished.
void RunOnOtherThread(const std::function<void()>& step);

}  // namespace kit
