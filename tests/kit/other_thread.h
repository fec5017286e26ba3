// Running a step on a thread of its own and waiting for it, for tests of
// per-thread state. std::thread where the runtime has it, the Win32 thread
// calls in the Windows build (whose runtime does not).
#pragma once

#include <functional>

namespace kit {

// Runs `step` on a new thread and returns once it has finished.
void RunOnOtherThread(const std::function<void()>& step);

}  // namespace kit
