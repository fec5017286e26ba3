// For the test suite's Windows build only (forced into the test sources by
// tests/wine): tests release and size host blocks with LocalFree/LocalSize,
// which on Linux are the library's own and keep its live-block count. Here
// they go through the same counted layer to kernel32, without <windows.h>.
#pragma once

#include <cstddef>

#include "platform/host_memory.h"

namespace wine_tests {
inline void* ReleaseHostBlock(void* block) {
  vesmar::HostFree(block);
  return nullptr;
}
}  // namespace wine_tests

#define LocalFree(block) wine_tests::ReleaseHostBlock(block)
#define LocalSize(block) vesmar::HostBlockSize(block)
