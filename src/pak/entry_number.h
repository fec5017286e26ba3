// Entry numbers as text: archives without names address their entries by a
// 1-based decimal number, which requests parse and listings write.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesmar {

// Decimal value of an all-digit text up to 1,000,000,000, or -1 (also for an
// absent or empty text). Leading zeros are allowed.
std::int32_t ParseEntryNumber(const char* text);
// The same for the first `length` bytes of `text`.
std::int32_t ParseEntryNumberText(const char* text, std::size_t length);

// Writes `value`'s digits and a terminator into `buffer` (at least 12 bytes;
// a negative value gets a '-'); returns the number of characters written.
std::int32_t FormatDecimal(std::int32_t value, char* buffer);

}  // namespace vesmar
