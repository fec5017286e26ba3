// GetPluginInfo's answer from a plug-in's four constant ASCII texts, for the
// ANSI and the W export alike: copies bounded like lstrcpynA / lstrcpynW.
#pragma once

#include <cstdint>

#include "plugin/exports.h"

namespace vesmar {

inline constexpr std::int32_t kPluginTextCount = 4;
using PluginTexts = const char* const[kPluginTextCount];

// Text `infoIndex` into the buffer: at most capacity - 1 characters and a
// terminator; returns the length written. An index outside 0 to 3, a null
// buffer or a capacity below 1 writes nothing and returns 0.
std::int32_t CopyPluginText(const PluginTexts& texts, std::int32_t infoIndex, char* buffer,
                            std::int32_t capacity);
std::int32_t CopyPluginText(const PluginTexts& texts, std::int32_t infoIndex, SusieWideChar* buffer,
                            std::int32_t capacity);

}  // namespace vesmar
