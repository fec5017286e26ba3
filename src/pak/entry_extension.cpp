// The extension rule, from the first four bytes of an entry.
#include "pak/entry_extension.h"

#include <cstring>

namespace vesmar {

std::size_t EntryExtension(const std::uint8_t (&head)[kEntryHeadSize], char (&extension)[4]) {
  if (std::memcmp(head, "OggS", 4) == 0 || std::memcmp(head, "OGGP", 4) == 0) {
    std::memcpy(extension, "ogg", 3);
    return 3;
  }
  std::size_t length = 0;
  while (length < 4 && head[length] != 0) {
    extension[length] = static_cast<char>(head[length]);
    ++length;
  }
  return length;
}

}  // namespace vesmar
