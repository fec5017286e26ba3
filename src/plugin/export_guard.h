// How the plug-ins meet an exception, in one place. Code below the exports
// never catches: std::bad_alloc from a container unwinds through the RAII
// owners, which release every block, and outputs were set empty before any
// work. Each export runs its body through one of these guards, which also
// begin and settle the call's failure reason (plugin/failure_report.h).
#pragma once

#include <cstdint>
#include <new>

#include "platform/failure_reason.h"
#include "platform/result_code.h"
#include "plugin/failure_report.h"

namespace vesmar {

// What an export answers when its body throws.
struct ExportFailure {
  std::int32_t outOfMemory;  // std::bad_alloc; the reason says so
  std::int32_t otherwise;    // anything else
};

// The archive exports answer 8 for every failure, memory running out included.
inline constexpr ExportFailure kArchiveExportFailure{Failure, Failure};
// The picture exports answer 4 when memory runs out.
inline constexpr ExportFailure kPictureExportFailure{OutOfMemory, Failure};

// An export that answers with a result code: body() returns it; a host
// pointer it fills must be set empty before the call.
template <typename Body>
std::int32_t GuardExport(ExportFailure failure, Body&& body) noexcept {
  BeginExportCall();
  try {
    return SettleFailure(body());
  } catch (const std::bad_alloc&) {
    RecordFailure(FailureReason::OutOfMemory);
    return SettleFailure(failure.outOfMemory);
  } catch (...) {
    return SettleFailure(failure.otherwise);
  }
}

// A recogniser answers 1 or 0, and 0 is an answer, not a failure: whatever
// goes wrong, it says 0 and leaves no reason behind.
template <typename Body>
std::int32_t GuardRecogniser(Body&& body) noexcept {
  BeginExportCall();
  try {
    return body();
  } catch (...) {
    return 0;
  }
}

}  // namespace vesmar
