// See other_thread.h.
#include "kit/other_thread.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif

namespace kit {

#if defined(_WIN32)
namespace {

DWORD WINAPI RunStep(void* step) {
  (*static_cast<const std::function<void()>*>(step))();
  return 0;
}

}  // namespace

void RunOnOtherThread(const std::function<void()>& step) {
  HANDLE thread =
      ::CreateThread(nullptr, 0, RunStep, const_cast<std::function<void()>*>(&step), 0, nullptr);
  if (thread == nullptr) return;
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
}
#else
void RunOnOtherThread(const std::function<void()>& step) {
  std::thread(step).join();
}
#endif

}  // namespace kit
