// The two number conversions of entry naming: parsing a decimal entry number
// from a request, and writing a number's decimal digits.
#include <cstring>

#include "pak/entry_number.h"

namespace vesmar {

std::int32_t ParseEntryNumberText(const char* text, std::size_t length) {
  constexpr std::int32_t kLargest = 1000000000;
  if (text == nullptr || length == 0) return -1;
  std::int32_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    const std::int32_t digit = c - '0';
    if (value > (kLargest - digit) / 10) return -1;  // value * 10 + digit would pass the limit
    value = value * 10 + digit;
  }
  return value;
}

std::int32_t ParseEntryNumber(const char* text) {
  return text == nullptr ? -1 : ParseEntryNumberText(text, std::strlen(text));
}

std::int32_t FormatDecimal(std::int32_t value, char* buffer) {
  // Negative values are written with a sign; callers pass 1-based numbers.
  std::int64_t rest = value;
  std::int32_t length = 0;
  if (rest < 0) {
    buffer[length++] = '-';
    rest = -rest;
  }
  char digits[10];
  std::int32_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (count > 0) buffer[length++] = digits[--count];
  buffer[length] = '\0';
  return length;
}

}  // namespace vesmar
