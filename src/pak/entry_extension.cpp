// The extension rule, from the first four bytes of an entry.
#include "pak/entry_extension.h"

#include <cstring>

namespace vesmar {

std::size_t EntryExtension(const std::uint8_t (&head)[kEntryHeadSize], char (&extension)[4]) {
  std::uint32_t word = 0;
  const std::size_t length = EntryExtensionWord(head, word);
  std::memcpy(extension, &word, length);
  return length;
}

}  // namespace vesmar
