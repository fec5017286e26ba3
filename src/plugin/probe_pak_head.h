// The quick test IsSupported runs over an archive's first 2048 bytes: header
// values, the entry-table marker and the entries that fit in those bytes. It
// stands on its own; the full loader has its own checks.
#pragma once

#include <cstdint>

namespace vesmar {

inline constexpr std::uint32_t kProbeHeadSize = 2048;
inline constexpr std::uint32_t kProbeMaxEntrySize = 0x20000000;

bool ProbePakHead(const std::uint8_t (&head)[kProbeHeadSize]);

}  // namespace vesmar
