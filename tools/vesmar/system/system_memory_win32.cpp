// Physical memory on Windows, from GlobalMemoryStatusEx.
#include <windows.h>

#include "run/memory_budget.h"

namespace vesmar_cli {

std::uint64_t PhysicalMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (::GlobalMemoryStatusEx(&status) == 0) return 0;
  return status.ullTotalPhys;
}

}  // namespace vesmar_cli
