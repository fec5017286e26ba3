// The settling of a call's reason and the reason's text as the host reads it.
// Reading the reason changes nothing, so a host may ask more than once.
#include "plugin/failure_report.h"

#include <cstring>
#include <string>
#include <string_view>

#include "names/name_codec.h"
#include "platform/result_code.h"

namespace vesmar {
namespace {

// The text with its subject in place of "{}"; the subject is stored bytes.
std::string FormedText(FailureReason reason) {
  const std::string_view text = FailureReasonText(reason);
  const std::size_t mark = text.find("{}");
  if (mark == std::string_view::npos) return std::string(text);
  std::string formed(text.substr(0, mark));
  formed += RecordedFailureSubject();
  formed += text.substr(mark + 2);
  return formed;
}

template <typename Char, typename Text>
void CopyBounded(const Text& text, Char* buffer, std::int32_t capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  std::size_t length = text.size();
  if (length > static_cast<std::size_t>(capacity - 1))
    length = static_cast<std::size_t>(capacity - 1);
  for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<Char>(text[i]);
  buffer[length] = 0;
}

}  // namespace

std::int32_t SettleFailure(std::int32_t result) {
  if (result == Success) {
    ClearFailure();
  } else {
    RecordFailure(FailureReason::Unspecified);
  }
  return result;
}

std::int32_t CopyFailureReason(char* buffer, std::int32_t capacity) {
  const FailureReason reason = RecordedFailure();
  CopyBounded(FormedText(reason), buffer, capacity);
  return static_cast<std::int32_t>(reason);
}

std::int32_t CopyFailureReason(SusieWideChar* buffer, std::int32_t capacity) {
  const FailureReason reason = RecordedFailure();
  CopyBounded(DecodeEntryName(FormedText(reason)), buffer, capacity);
  return static_cast<std::int32_t>(reason);
}

}  // namespace vesmar
