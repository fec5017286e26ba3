// See other_thread.h. The Windows build's version, on the Win32 thread calls,
// is tests/wine/other_thread_win32.cpp.
#include "kit/other_thread.h"

#include <thread>

namespace kit {

void RunOnOtherThread(const std::function<void()>& step) {
  std::thread(step).join();
}

}  // namespace kit
