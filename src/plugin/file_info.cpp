// GetFileInfo: the record of one entry asked for by name. Virtual names are
// offered to the title profiles first; stored entries are found by FindEntry,
// and a conversion suffix marks the position for GetFile.
#include <cstring>

#include "composite/virtual_entry.h"
#include "pak/entry_lookup.h"
#include "pak/pak_index.h"
#include "platform/file.h"
#include "platform/result_code.h"
#include "plugin/entry_naming.h"
#include "plugin/entry_position.h"
#include "plugin/exports.h"
#include "plugin/file_info_record.h"
#include "plugin/raw_extraction.h"
#include "plugin/request_flags.h"

namespace vesmar {
namespace {

constexpr std::uint32_t kVirtualPackedSize = 10;

bool DescribeVirtual(const VirtualEntryInfo& info, FileInfoRecord& record) {
  std::memcpy(record.method, "BM", 2);
  record.position = info.position;
  record.packedSize = kVirtualPackedSize;
  record.unpackedSize = 0;
  if (info.name != nullptr) {
    const std::size_t length = strnlen(info.name, kRecordNameSize - 1);
    std::memcpy(record.fileName, info.name, length);
  }
  return true;
}

bool DescribeEntry(FileHandle file, const char* source, const char* entryName,
                   std::size_t nameLength, FileInfoRecord& record) {
  PakIndex index;
  if (!LoadPakIndex(file, index)) return false;

  VirtualEntryInfo info;
  if (LookUpVirtualEntry(entryName, source, file, index, info)) {
    return DescribeVirtual(info, record);
  }

  std::uint8_t head[kEntryHeadSize];
  std::uint32_t found = 0;
  if (!FindEntry(file, entryName, index, head, found)) return false;
  // Only a lookup in an archive with names has read the head already.
  if (!PakHasNames(index) && !ReadEntryHead(file, index, found, head)) return false;

  FillMethod(head, record.method);
  EntryPosition position;
  position.entryIndex = found;
  const std::uint32_t conversion = ConversionBitsOf(entryName);
  record.position = EncodeEntryPosition(position) | conversion;
  record.packedSize = PakEntryAt(index, found).size;
  record.unpackedSize = conversion != 0 ? 0 : RawExtractedSize(head, record.packedSize);
  // The name as the host asked for it; a 200-byte name fills the field, and
  // the zero crc after it ends the text.
  std::memcpy(record.fileName, entryName, nameLength);
  return true;
}

}  // namespace
}  // namespace vesmar

extern "C" VESMAR_API std::int32_t VESMAR_CALL GetFileInfo(const char* source, SusieLongPtr,
                                                           const char* entryName,
                                                           std::uint32_t flags, void* recordOut) {
  using namespace vesmar;
  try {
    if (InputKindOf(flags) != kInputKindFile) return NotImplemented;
    if (recordOut == nullptr) return Failure;
    ScopedFile file(OpenFileForRead(source));
    if (!file.IsOpen()) return Failure;
    std::memset(recordOut, 0, kFileInfoRecordSize);

    const std::size_t nameLength =
        entryName == nullptr ? 0 : strnlen(entryName, kRecordNameSize + 1);
    if (nameLength == 0 || nameLength > kRecordNameSize) return Failure;

    FileInfoRecord record{};
    if (!DescribeEntry(file.Get(), source, entryName, nameLength, record)) return Failure;
    std::memcpy(recordOut, &record, sizeof record);
    return Success;
  } catch (...) {
    return Failure;
  }
}
