// GetFileInfo and GetFileInfoW: the record of one entry asked for by name.
// Virtual names are offered to the title profiles first; stored entries are
// found by FindEntry, and a conversion suffix marks the position for GetFile.
#include <cstring>
#include <string>
#include <string_view>

#include "composite/virtual_entry.h"
#include "names/name_codec.h"
#include "pak/entry_lookup.h"
#include "pak/pak_index.h"
#include "platform/failure_reason.h"
#include "platform/file.h"
#include "platform/result_code.h"
#include "plugin/entry_naming.h"
#include "plugin/entry_position.h"
#include "plugin/export_guard.h"
#include "plugin/exports.h"
#include "plugin/failure_report.h"
#include "plugin/file_info_record.h"
#include "plugin/raw_extraction.h"
#include "plugin/request_flags.h"
#include "plugin/source_path.h"
#include "plugin/wide_record.h"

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

// The body both families share, on the request's narrow name (the bytes a
// W name encodes to). `virtualEntry` tells whether a virtual entry answered.
bool DescribeEntry(FileHandle file, const SourcePath& source, const char* entryName,
                   std::size_t nameLength, FileInfoRecord& record, bool& virtualEntry) {
  virtualEntry = false;
  PakIndex index;
  // The names are searched for the stored entry while they are measured.
  std::uint32_t keyMatch = 0;
  if (!LoadPakIndexFinding(file, LookupKeyOf(entryName), index, keyMatch)) return false;

  VirtualEntryInfo info;
  bool isVirtual = false;
  {
    FailureTrial probe;  // a name that is not virtual is looked up as stored
    isVirtual = LookUpVirtualEntry(entryName, MatchPathOf(source), file, index, info);
  }
  if (isVirtual) {
    virtualEntry = true;
    return DescribeVirtual(info, record);
  }

  std::uint8_t head[kEntryHeadSize];
  std::uint32_t found = 0;
  if (!FindEntryMatched(file, entryName, index, keyMatch, head, found)) return false;
  // Only a lookup in an archive with names has read the head already.
  if (!PakHasNames(index) && !ReadEntryHead(file, index, found, head)) return false;

  FillMethod(head, record.method);
  EntryPosition position;
  position.entryIndex = found;
  const std::uint32_t conversion = ConversionBitsOf(entryName);
  record.position = EncodeEntryPosition(position) | conversion;
  const std::uint32_t size = PakEntryAt(index, found).size;
  record.packedSize = size;
  record.unpackedSize = conversion != 0 ? 0 : RawExtractedSize(head, size);
  // The name as the host asked for it; a 200-byte name fills the field, and
  // the zero crc after it ends the text.
  std::memcpy(record.fileName, entryName, nameLength);
  return true;
}

// A requested name of 1 to 200 bytes (or, before encoding, UTF-16 units).
bool NameLengthFits(std::size_t length) {
  if (length == 0) return FailWith(FailureReason::NameEmpty);
  if (length > kRecordNameSize) return FailWith(FailureReason::NameTooLong);
  return true;
}

std::int32_t GetFileInfoBody(const char* source, const char* entryName, std::uint32_t flags,
                             void* recordOut) {
  if (InputKindOf(flags) != kInputKindFile) {
    return FailCode(FailureReason::UnsupportedRequest, NotImplemented);
  }
  if (recordOut == nullptr) return FailCode(FailureReason::NoResultPlace, Failure);
  const SourcePath path = AnsiSource(source);
  ScopedFile file(OpenSource(path));
  if (!file.IsOpen()) return FailCode(FailureReason::CannotOpen, Failure);
  std::memset(recordOut, 0, kFileInfoRecordSize);

  const std::size_t nameLength = entryName == nullptr ? 0 : strnlen(entryName, kRecordNameSize + 1);
  if (!NameLengthFits(nameLength)) return Failure;

  FileInfoRecord record{};
  bool virtualEntry = false;
  if (!DescribeEntry(file.Get(), path, entryName, nameLength, record, virtualEntry)) {
    return Failure;
  }
  std::memcpy(recordOut, &record, sizeof record);
  return Success;
}

// The requested name is encoded back to the stored bytes and looked up as the
// ANSI export looks it up; the record names it as the host passed it.
std::int32_t GetFileInfoWBody(const SusieWideChar* source, const SusieWideChar* entryName,
                              std::uint32_t flags, void* recordOut) {
  if (InputKindOf(flags) != kInputKindFile) {
    return FailCode(FailureReason::UnsupportedRequest, NotImplemented);
  }
  if (recordOut == nullptr) return FailCode(FailureReason::NoResultPlace, Failure);
  SourcePath path;
  if (!WideSource(source, path)) return FailCode(FailureReason::MalformedPath, Failure);
  ScopedFile file(OpenSource(path));
  if (!file.IsOpen()) return FailCode(FailureReason::CannotOpen, Failure);
  std::memset(recordOut, 0, kFileInfoRecordWSize);

  const auto* name = reinterpret_cast<const char16_t*>(entryName);
  std::size_t nameLength = 0;
  while (name != nullptr && nameLength <= kRecordNameSize && name[nameLength] != 0) ++nameLength;
  if (!NameLengthFits(nameLength)) return Failure;
  std::string bytes;
  if (!EncodeEntryName(std::u16string_view(name, nameLength), bytes)) {
    return FailCode(FailureReason::NameUnmappable, Failure);
  }
  if (!NameLengthFits(bytes.size())) return Failure;

  FileInfoRecord record{};
  bool virtualEntry = false;
  if (!DescribeEntry(file.Get(), path, bytes.c_str(), bytes.size(), record, virtualEntry)) {
    return Failure;
  }
  FileInfoRecordW wide;
  if (virtualEntry) {
    WidenListedRecord(record, wide);  // the table's spelling, as in the ANSI record
  } else {
    CopyRecordFields(record, wide);
    std::memcpy(wide.fileName, name, nameLength * sizeof(char16_t));
  }
  std::memcpy(recordOut, &wide, sizeof wide);
  return Success;
}

}  // namespace
}  // namespace vesmar

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL GetFileInfo(const char* source, SusieLongPtr,
                                                const char* entryName, std::uint32_t flags,
                                                void* recordOut) {
  using namespace vesmar;
  return GuardExport(kArchiveExportFailure,
                     [&] { return GetFileInfoBody(source, entryName, flags, recordOut); });
}

VESMAR_API std::int32_t VESMAR_CALL GetFileInfoW(const SusieWideChar* source, SusieLongPtr,
                                                 const SusieWideChar* entryName,
                                                 std::uint32_t flags, void* recordOut) {
  using namespace vesmar;
  return GuardExport(kArchiveExportFailure,
                     [&] { return GetFileInfoWBody(source, entryName, flags, recordOut); });
}
}
