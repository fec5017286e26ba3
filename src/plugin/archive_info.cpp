// GetArchiveInfo and GetArchiveInfoW: one record per stored entry and a zero
// record, in one host block. Virtual entries are never listed. Every entry's
// head must be readable, or the whole listing fails; that is settled from the
// file size (as the index loads) before the list is allocated.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "names/name_codec.h"
#include "pak/entry_heads.h"
#include "pak/entry_lookup.h"
#include "pak/pak_index.h"
#include "platform/failure_reason.h"
#include "platform/file.h"
#include "platform/host_memory.h"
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

namespace vesmar {
namespace {

// Records are zeroed this many at a time, just before they are filled, so
// each is written while it is in the cache.
constexpr std::uint32_t kRecordsAtOnce = 16;

// The fields both families share, from the entry's head and size.
template <typename HostRecord>
void FillFields(const std::uint8_t (&head)[kEntryHeadSize], std::uint32_t i, std::uint32_t size,
                HostRecord& record) {
  FillMethod(head, record.method);
  EntryPosition position;
  position.entryIndex = i;
  record.position = EncodeEntryPosition(position);
  record.packedSize = size;
  record.unpackedSize = RawExtractedSize(head, size);
}

void FillName(const PakIndex& index, std::uint32_t i, const char*& stored,
              const std::uint8_t (&head)[kEntryHeadSize], char (&)[kRecordNameSize],
              FileInfoRecord& record) {
  FormListedName(index, i, stored, head, record.fileName);
}

// The ANSI listed name, formed in `name` (its bytes written before), decoded:
// one UTF-16 unit at most per byte.
void FillName(const PakIndex& index, std::uint32_t i, const char*& stored,
              const std::uint8_t (&head)[kEntryHeadSize], char (&name)[kRecordNameSize],
              FileInfoRecordW& record) {
  const std::size_t length = FormListedName(index, i, stored, head, name);
  char16_t text[kRecordNameSize];
  const std::size_t units = DecodeEntryNameInto(std::string_view(name, length), text);
  std::memcpy(record.fileName, text, units * sizeof(char16_t));
}

// One record per entry in the host's form, FileInfoRecord or its W twin, each
// written once into the host block: zeroed, then its fields and name, which
// the two families take from the same values.
template <typename HostRecord>
bool BuildListing(FileHandle file, HostBlock& list) {
  PakIndex index;
  if (!LoadPakIndex(file, index)) return false;
  const std::uint32_t count = index.header.entryCount;
  // Every entry's head must lie in the file, or nothing is listed.
  if (index.readableHeads != count) return FailHeadPastEnd(index, index.readableHeads);

  // At most 100001 records (of 848 bytes at most): the loader caps the count.
  const std::uint64_t listSize = (std::uint64_t{count} + 1) * sizeof(HostRecord);
  HostBlock block = HostBlock::Allocate(static_cast<std::size_t>(listSize));
  if (!block) return FailWith(FailureReason::HostMemory);
  auto* const records = reinterpret_cast<HostRecord*>(block.Bytes());

  EntryHeads heads(file, index);
  const char* stored = PakHasNames(index) ? PakNameTable(index) : nullptr;
  char name[kRecordNameSize] = {};  // the W listing's narrow names, one after another
  for (std::uint32_t first = 0; first <= count; first += kRecordsAtOnce) {
    const std::uint32_t end = std::min(count + 1, first + kRecordsAtOnce);  // the zero record too
    std::memset(records + first, 0, std::size_t{end - first} * sizeof(HostRecord));
    for (std::uint32_t i = first; i < end && i < count; ++i) {
      const std::uint8_t* read = heads.Head(i);
      if (read == nullptr) return FailWith(FailureReason::CannotRead);
      std::uint8_t head[kEntryHeadSize];
      std::memcpy(head, read, kEntryHeadSize);
      HostRecord& record = records[i];
      FillFields(head, i, PakEntryAt(index, i).size, record);
      FillName(index, i, stored, head, name, record);
    }
  }
  list = std::move(block);
  return true;
}

template <typename HostRecord>
std::int32_t GetArchiveInfoBody(const SourcePath& source, bool sourceValid, std::uint32_t flags,
                                void** listOut) {
  // A failing call leaves the host no stale handle, early returns included.
  if (listOut != nullptr) *listOut = nullptr;
  if (InputKindOf(flags) != kInputKindFile) {
    return FailCode(FailureReason::UnsupportedRequest, NotImplemented);
  }
  if (listOut == nullptr) return FailCode(FailureReason::NoResultPlace, Failure);
  if (!sourceValid) return FailCode(FailureReason::MalformedPath, Failure);
  ScopedFile file(OpenSource(source));
  if (!file.IsOpen()) return FailCode(FailureReason::CannotOpen, Failure);
  HostBlock list;
  if (!BuildListing<HostRecord>(file.Get(), list)) return Failure;
  *listOut = list.Release();
  return Success;
}

}  // namespace
}  // namespace vesmar

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL GetArchiveInfo(const char* source, SusieLongPtr,
                                                   std::uint32_t flags, void** listOut) {
  using namespace vesmar;
  if (listOut != nullptr) *listOut = nullptr;
  return GuardExport(kArchiveExportFailure, [&] {
    return GetArchiveInfoBody<FileInfoRecord>(AnsiSource(source), true, flags, listOut);
  });
}

VESMAR_API std::int32_t VESMAR_CALL GetArchiveInfoW(const SusieWideChar* source, SusieLongPtr,
                                                    std::uint32_t flags, void** listOut) {
  using namespace vesmar;
  if (listOut != nullptr) *listOut = nullptr;
  return GuardExport(kArchiveExportFailure, [&] {
    SourcePath path;
    const bool valid = WideSource(source, path);
    return GetArchiveInfoBody<FileInfoRecordW>(path, valid, flags, listOut);
  });
}
}
