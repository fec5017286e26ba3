// LocalFree and LocalSize for Linux hosts, so a host written for Windows can
// release the blocks it was given in the same way.
#include "platform/host_memory.h"
#include "plugin/exports.h"

extern "C" {

VESMAR_API void* LocalFree(void* block) {
  vesmar::HostFree(block);
  return nullptr;
}

VESMAR_API std::size_t LocalSize(void* block) {
  return vesmar::HostBlockSize(block);
}
}
