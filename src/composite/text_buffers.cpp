// Lower-casing and cutting of the names and paths the rules read. Names fold
// as every lookup folds them (platform/name_case.h); paths fold A-Z wherever
// they stand, since they come in the host's encoding, not code page 932.
#include "composite/text_buffers.h"

#include <cstring>

#include "platform/name_case.h"

namespace vesmar {

std::string LowerCasedText(const char* text) {
  std::string lowered = text == nullptr ? std::string() : std::string(text);
  for (char& c : lowered) c = FoldAsciiLetter(c);
  return lowered;
}

std::string RulePathText(const char* archivePath) {
  std::string path = LowerCasedText(archivePath);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.resize(dot);
  return path;
}

bool FillNameBuffer(const char* entryName, char (&buffer)[kNameBufferSize]) {
  std::memset(buffer, 0, kNameBufferSize);
  if (entryName == nullptr) return false;
  // The longest name that fits leaves room for its terminator.
  const std::size_t length = strnlen(entryName, kNameBufferSize);
  if (length >= kNameBufferSize) return false;
  std::memcpy(buffer, entryName, length);
  FoldNameCase(buffer, length);
  char* lastDot = nullptr;
  for (std::size_t i = 0; i < length; ++i) {
    if (buffer[i] == '.') lastDot = &buffer[i];
  }
  if (lastDot != nullptr) *lastDot = '\0';
  return true;
}

bool EqualIgnoringCase(const char* a, const char* b) {
  return a != nullptr && b != nullptr && EqualNamesFolded(a, b);
}

}  // namespace vesmar
