// IsSupported: a ".pak" name and a head that passes the probe. The file is
// never opened by name; the head comes from the host's handle or memory.
#include "platform/file.h"
#include "plugin/exports.h"
#include "plugin/host_head.h"
#include "plugin/name_text.h"
#include "plugin/probe_pak_head.h"

namespace vesmar {
namespace {

static_assert(kProbeHeadSize == kHostHeadSize, "the probe reads exactly what hosts pass");

std::int32_t ProbeHostHead(std::intptr_t headOrHandle) {
  std::uint8_t head[kHostHeadSize];
  if (!ReadHostHead(headOrHandle, head)) return 0;
  return ProbePakHead(head) ? 1 : 0;
}

}  // namespace
}  // namespace vesmar

extern "C" VESMAR_API std::int32_t VESMAR_CALL IsSupported(const char* filePath,
                                                           std::intptr_t headOrHandle) {
  using namespace vesmar;
  try {
    if (headOrHandle == 0 || !LastDotSuffixIs(filePath, ".pak")) return 0;
    return ProbeHostHead(headOrHandle);
  } catch (...) {
    return 0;
  }
}
