// Drawing a virtual entry for GetFile: a solid picture, or the stored entry it
// is built from sent through the conversion pipeline. It never falls back to
// the raw bytes of any entry.
#include <cstdio>
#include <vector>

#include "composite/compose_entry.h"
#include "composite/virtual_entry.h"
#include "pak/entry_lookup.h"
#include "platform/failure_reason.h"

namespace vesmar {

bool RenderVirtualEntry(const char* archivePath, FileHandle file, std::uint32_t position,
                        Dib& out) {
  out.block.Reset();
  const std::int32_t number = VirtualNumberOf(position);
  if (number < 1 || number > kVirtualEntryCount) return FailWith(FailureReason::BadPosition);
  const VirtualEntry& entry = kVirtualEntries[number - 1];
  if (entry.sourceEntry == nullptr) {
    return CreateDib(kSolidPictureBits, kSolidPictureWidth, kSolidPictureHeight, true,
                     entry.fillByte, out);
  }

  std::uint64_t start = 0;
  PakIndex index;
  if (!SeekFile(file, 0, SeekOrigin::Begin, start)) return FailWith(FailureReason::CannotRead);
  if (!LoadPakIndex(file, index)) return false;
  std::vector<std::uint8_t> bytes;
  std::uint32_t entryIndex = 0;
  if (!ReadEntry(file, index, entry.sourceEntry, bytes, entryIndex)) {
    // Said of the entry by name: the host asked for the virtual one.
    if (RecordedFailure() == FailureReason::NoSuchEntry) {
      ReplaceFailure(FailureReason::SourceMissing, entry.sourceEntry);
    }
    return false;
  }
  // Archives without names call the entry by its five-digit number.
  char numberName[16] = {};
  const char* entryName = numberName;
  if (PakHasNames(index)) {
    entryName = PakEntryName(index, entryIndex);
  } else {
    std::snprintf(numberName, sizeof numberName, "%05u", entryIndex + 1);
  }
  return ComposeEntry(archivePath, file, index, bytes.data(),
                      static_cast<std::uint32_t>(bytes.size()), entryName, position, out);
}

}  // namespace vesmar
