// The first bytes of a file as a host offers them to a recogniser: either an
// open handle to read from, or the address of the bytes themselves. Used by
// every IsSupported-style export, so all of them tell the two apart alike.
#pragma once

#include <cstdint>

namespace vesmar {

inline constexpr std::uint32_t kHostHeadSize = 2048;  // what hosts pass of a file's beginning

// Fills `head` from `headOrHandle`: a value with no bit above bit 15 set is an
// open handle, read once from its current position (a short file leaves
// zeros); anything else is the address of at least 2048 bytes. False for 0
// and for a failed read.
bool ReadHostHead(std::intptr_t headOrHandle, std::uint8_t (&head)[kHostHeadSize]);

}  // namespace vesmar
