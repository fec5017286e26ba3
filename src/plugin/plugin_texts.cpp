// Bounded copies of a plug-in's info texts.
#include "plugin/plugin_texts.h"

namespace vesmar {
namespace {

// One loop serves both character widths. Capacity and the returned length count characters, not
// bytes.
template <typename Char>
std::int32_t CopyBounded(const PluginTexts& texts, std::int32_t infoIndex, Char* buffer,
                         std::int32_t capacity) {
  if (infoIndex < 0 || infoIndex >= kPluginTextCount) return 0;
  if (buffer == nullptr || capacity <= 0) return 0;  // no room even for the terminator
  const char* text = texts[infoIndex];
  std::int32_t length = 0;
  // Stops one short of the capacity to leave room for the terminator: "00IN" into 5 characters
  // returns 4, into 3 it stores "00" and returns 2, into 1 only the terminator and returns 0.
  while (length < capacity - 1 && text[length] != '\0') {
    // Widening by a plain cast holds only while the texts stay ASCII.
    buffer[length] = static_cast<Char>(text[length]);  // ASCII
    ++length;
  }
  buffer[length] = 0;
  return length;
}

}  // namespace

std::int32_t CopyPluginText(const PluginTexts& texts, std::int32_t infoIndex, char* buffer,
                            std::int32_t capacity) {
  return CopyBounded(texts, infoIndex, buffer, capacity);
}

std::int32_t CopyPluginText(const PluginTexts& texts, std::int32_t infoIndex, SusieWideChar* buffer,
                            std::int32_t capacity) {
  return CopyBounded(texts, infoIndex, buffer, capacity);
}

}  // namespace vesmar
