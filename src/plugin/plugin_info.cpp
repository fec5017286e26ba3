// GetPluginInfo: the four constant texts that tell a host what this plug-in is
// and which files it claims. Copies are bounded like lstrcpynA.
#include <cstdint>

#include "plugin/exports.h"

namespace vesmar {
namespace {

constexpr const char* kPluginInfo[] = {
    "00AM",  // archive plug-in
#if defined(_WIN64)
    "vesmar.sph",  // plug-in name: the 64-bit build's own file name
#else
    "vesmar.spi",  // plug-in name
#endif
    "*.pak",            // file filter
    "pak file(*.pak)",  // filter description
};
constexpr std::int32_t kPluginInfoCount = 4;

// At most capacity - 1 characters and a terminator; returns the length written.
// A capacity of 0 or less writes nothing, as there is no room for a terminator.
std::int32_t CopyTextBounded(char* buffer, const char* text, std::int32_t capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  std::int32_t length = 0;
  while (length < capacity - 1 && text[length] != '\0') {
    buffer[length] = text[length];
    ++length;
  }
  buffer[length] = '\0';
  return length;
}

}  // namespace
}  // namespace vesmar

extern "C" VESMAR_API std::int32_t VESMAR_CALL GetPluginInfo(std::int32_t infoIndex, char* buffer,
                                                             std::int32_t bufferLength) {
  if (infoIndex < 0 || infoIndex >= vesmar::kPluginInfoCount) return 0;
  return vesmar::CopyTextBounded(buffer, vesmar::kPluginInfo[infoIndex], bufferLength);
}
