// Placeholder until composition lands: every converted request fails cleanly.
#include "composite/compose_entry.h"

namespace vesmar {

bool ComposeEntry(const char*, FileHandle, const PakIndex&, const std::uint8_t*, std::uint32_t,
                  const char*, std::uint32_t, Dib& out) {
  out.block.Reset();
  return false;
}

}  // namespace vesmar
