// IsSupported: a ".pak" name and a head that passes the probe. The file is
// never opened by name; the head comes from the host's handle or memory.
#include <cstring>

#include "platform/file.h"
#include "plugin/exports.h"
#include "plugin/name_text.h"
#include "plugin/probe_pak_head.h"

extern "C" VESMAR_API std::int32_t VESMAR_CALL IsSupported(const char* filePath,
                                                           std::intptr_t headOrHandle) {
  using namespace vesmar;
  try {
    if (headOrHandle == 0 || !LastDotSuffixIs(filePath, ".pak")) return 0;
    std::uint8_t head[kProbeHeadSize] = {};
    if ((static_cast<std::uintptr_t>(headOrHandle) >> 16) == 0) {
      // A handle: one read from its current position; a short file leaves zeros.
      std::uint32_t got = 0;
      if (!ReadFileSome(static_cast<FileHandle>(headOrHandle), head, kProbeHeadSize, got)) {
        return 0;
      }
    } else {
      std::memcpy(head, reinterpret_cast<const void*>(headOrHandle), kProbeHeadSize);
    }
    return ProbePakHead(head) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
