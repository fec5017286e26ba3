// How every export meets the per-thread failure reason: cleared on entry,
// kept (or a generic one recorded) when the call returns a failure code,
// cleared again on success; and the reason's text for the host, ANSI or W.
#pragma once

#include <cstdint>

#include "platform/failure_reason.h"
#include "plugin/exports.h"

namespace vesmar {

// At the entry of every export but the reason's own.
inline void BeginExportCall() {
  ClearFailure();
}

// The export's result, unchanged: Success (0) clears the reason; any other
// code keeps what was recorded, or records Unspecified when nothing was.
std::int32_t SettleFailure(std::int32_t result);

// The reason's number; its text, subject filled in, into the buffer: at most
// capacity - 1 units and a terminator (nothing when the buffer is null or the
// capacity below 1). The W text has the subject decoded as stored names are.
std::int32_t CopyFailureReason(char* buffer, std::int32_t capacity);
std::int32_t CopyFailureReason(SusieWideChar* buffer, std::int32_t capacity);

}  // namespace vesmar
