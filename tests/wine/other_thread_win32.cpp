// kit::RunOnOtherThread for the Windows unit tests: the MinGW runtime of the
// cross-build has no std::thread, so the step runs on a CreateThread thread.
#include <windows.h>

#include "kit/other_thread.h"

namespace kit {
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

}  // namespace kit
