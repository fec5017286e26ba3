// GetLastFailureReason and GetLastFailureReasonW, in both plug-ins: why this
// thread's last call failed, as a number to switch on and a short English
// text. The Susie codes stay as they are; this only explains them.
#include "plugin/exports.h"
#include "plugin/failure_report.h"

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL GetLastFailureReason(char* buffer, std::int32_t bufferLength) {
  try {
    return vesmar::CopyFailureReason(buffer, bufferLength);
  } catch (...) {
    // The text could not be formed: the number alone, and an empty text.
    if (buffer != nullptr && bufferLength > 0) buffer[0] = 0;
    return static_cast<std::int32_t>(vesmar::RecordedFailure());
  }
}

VESMAR_API std::int32_t VESMAR_CALL GetLastFailureReasonW(SusieWideChar* buffer,
                                                          std::int32_t bufferLength) {
  try {
    return vesmar::CopyFailureReason(buffer, bufferLength);
  } catch (...) {
    if (buffer != nullptr && bufferLength > 0) buffer[0] = 0;
    return static_cast<std::int32_t>(vesmar::RecordedFailure());
  }
}
}
