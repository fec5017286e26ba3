// Whether a probe entry that confirms an archive kind is present. Only the
// name lookup decides; the entry's contents are not looked at.
#include "composite/title_profile.h"
#include "pak/entry_lookup.h"

namespace vesmar {

bool HasProbeEntry(FileHandle file, const PakIndex& index, const char* name) {
  if (name == nullptr || *name == '\0') return false;
  std::uint8_t entryHead[kEntryHeadSize] = {};
  std::uint32_t entryIndex = 0;
  return FindEntry(file, name, index, entryHead, entryIndex);
}

}  // namespace vesmar
