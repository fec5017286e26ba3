// Reading the head a host passes by handle or by address.
#include "plugin/host_head.h"

#include <cstring>

#include "platform/file.h"

namespace vesmar {

bool ReadHostHead(std::intptr_t headOrHandle, std::uint8_t (&head)[kHostHeadSize]) {
  std::memset(head, 0, kHostHeadSize);
  if (headOrHandle == 0) return false;
  if ((static_cast<std::uintptr_t>(headOrHandle) >> 16) == 0) {
    std::uint32_t got = 0;
    return ReadFileSome(static_cast<FileHandle>(headOrHandle), head, kHostHeadSize, got);
  }
  std::memcpy(head, reinterpret_cast<const void*>(headOrHandle), kHostHeadSize);
  return true;
}

}  // namespace vesmar
