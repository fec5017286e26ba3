// Lower-casing and cutting of the names and paths the rules read. Only the
// letters A-Z are folded; every other byte passes unchanged.
#include "composite/text_buffers.h"

#include <cstring>

namespace vesmar {
namespace {
char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string LowerCasedText(const char* text) {
  std::string lowered = text == nullptr ? std::string() : std::string(text);
  for (char& c : lowered) c = FoldAscii(c);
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
  char* lastDot = nullptr;
  for (std::size_t i = 0; i < length; ++i) {
    buffer[i] = FoldAscii(entryName[i]);
    if (buffer[i] == '.') lastDot = &buffer[i];
  }
  if (lastDot != nullptr) *lastDot = '\0';
  return true;
}

bool EqualIgnoringCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
  }
  return *a == *b;
}

}  // namespace vesmar
