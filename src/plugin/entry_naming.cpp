// Names and method bytes of stored entries as the listing and GetFileInfo
// report them. The extension rule looks only at an entry's first four bytes.
#include "plugin/entry_naming.h"

#include <cstdio>
#include <cstring>

#include "pak/entry_extension.h"

namespace vesmar {

void FormListedName(const PakIndex& index, std::uint32_t i, std::string_view storedName,
                    const std::uint8_t (&entryHead)[kEntryHeadSize],
                    char (&fileName)[kRecordNameSize]) {
  std::size_t length = 0;
  bool wantsExtension = true;
  if (PakHasNames(index)) {
    length = storedName.size();  // at most 199: the loader's limit
    std::memcpy(fileName, storedName.data(), length);
    wantsExtension = std::memchr(fileName, '.', length) == nullptr;
  } else {
    // Six digits at most: entry numbers go up to 100000.
    length = static_cast<std::size_t>(
        std::snprintf(fileName, kRecordNameSize, "%05u", static_cast<unsigned>(i + 1)));
  }
  if (!wantsExtension) return;
  char extension[4];
  const std::size_t extensionLength = EntryExtension(entryHead, extension);
  if (length + 1 + extensionLength + 1 > kRecordNameSize) return;  // listed as stored
  fileName[length] = '.';
  std::memcpy(fileName + length + 1, extension, extensionLength);
  fileName[length + 1 + extensionLength] = '\0';
}

void FillMethod(const std::uint8_t (&entryHead)[kEntryHeadSize], std::uint8_t (&method)[8]) {
  std::memset(method, 0, sizeof method);
  if (entryHead[0] == 0) {
    std::memcpy(method, "data", 4);
  } else {
    std::memcpy(method, entryHead, 4);
  }
}

}  // namespace vesmar
