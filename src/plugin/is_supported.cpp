// IsSupported and IsSupportedW: a ".pak" name and a head that passes the
// probe. The file is never opened by name; the head comes from the host's
// handle or memory.
#include "platform/file.h"
#include "plugin/export_guard.h"
#include "plugin/exports.h"
#include "plugin/failure_report.h"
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

// The ".pak" test on a UTF-16 name: from its last '.', ASCII letters folded.
bool WideNameEndsInPak(const SusieWideChar* name) {
  if (name == nullptr) return false;
  const SusieWideChar* dot = nullptr;
  for (const SusieWideChar* c = name; *c != 0; ++c) {
    if (*c == '.') dot = c;
  }
  if (dot == nullptr) return false;
  const char* suffix = ".pak";
  for (; *suffix != '\0'; ++dot, ++suffix) {
    const SusieWideChar c = *dot;
    const SusieWideChar folded =
        (c >= 'A' && c <= 'Z') ? static_cast<SusieWideChar>(c - 'A' + 'a') : c;
    if (folded != static_cast<SusieWideChar>(*suffix)) return false;
  }
  return *dot == 0;
}

}  // namespace
}  // namespace vesmar

extern "C" VESMAR_API std::int32_t VESMAR_CALL IsSupported(const char* filePath,
                                                           std::intptr_t headOrHandle) {
  using namespace vesmar;
  return GuardRecogniser([&] {
    if (headOrHandle == 0 || !LastDotSuffixIs(filePath, ".pak")) return 0;
    return ProbeHostHead(headOrHandle);
  });
}

extern "C" VESMAR_API std::int32_t VESMAR_CALL IsSupportedW(const SusieWideChar* filePath,
                                                            std::intptr_t headOrHandle) {
  using namespace vesmar;
  return GuardRecogniser([&] {
    if (headOrHandle == 0 || !WideNameEndsInPak(filePath)) return 0;
    return ProbeHostHead(headOrHandle);
  });
}
