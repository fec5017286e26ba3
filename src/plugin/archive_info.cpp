// GetArchiveInfo and GetArchiveInfoW: one record per stored entry and a zero
// record, in one host block. Virtual entries are never listed. Every entry's
// head must be readable, or the whole listing fails; that is settled from the
// file size before the list is allocated.
#include <cstring>

#include "pak/buffered_reader.h"
#include "pak/entry_lookup.h"
#include "pak/name_table.h"
#include "pak/pak_index.h"
#include "platform/failure_reason.h"
#include "platform/file.h"
#include "platform/host_memory.h"
#include "platform/result_code.h"
#include "plugin/entry_naming.h"
#include "plugin/entry_position.h"
#include "plugin/exports.h"
#include "plugin/failure_report.h"
#include "plugin/file_info_record.h"
#include "plugin/raw_extraction.h"
#include "plugin/request_flags.h"
#include "plugin/source_path.h"
#include "plugin/wide_record.h"

namespace vesmar {
namespace {

// Heads of consecutive small entries usually share one window.
constexpr std::uint32_t kHeadWindow = 4096;

bool AllHeadsInFile(const PakIndex& index, std::uint64_t fileSize) {
  for (std::uint32_t i = 0; i < PakEntryCount(index); ++i) {
    if (!RangeInFile(PakEntryOffset(index, i), kEntryHeadSize, fileSize)) {
      return FailHeadPastEnd(index, i);
    }
  }
  return true;
}

void StoreRecord(const FileInfoRecord& record, FileInfoRecord* at) {
  std::memcpy(at, &record, sizeof record);
}

void StoreRecord(const FileInfoRecord& record, FileInfoRecordW* at) {
  FileInfoRecordW wide;
  WidenListedRecord(record, wide);
  std::memcpy(at, &wide, sizeof wide);
}

// One record per entry in the host's form: FileInfoRecord or its W twin. Each
// is filled as an ANSI record first, so both families list alike.
template <typename HostRecord>
bool BuildListing(FileHandle file, HostBlock& list) {
  PakIndex index;
  std::uint64_t fileSize = 0;
  if (!LoadPakIndex(file, index)) return false;
  if (!GetFileSize64(file, fileSize)) return FailWith(FailureReason::CannotRead);
  if (!AllHeadsInFile(index, fileSize)) return false;

  const std::uint32_t count = index.header.entryCount;
  // At most 100001 records (of 848 bytes at most): the loader caps the count.
  const std::uint64_t listSize = (std::uint64_t{count} + 1) * sizeof(HostRecord);
  HostBlock block = HostBlock::Allocate(static_cast<std::size_t>(listSize));
  if (!block) return FailWith(FailureReason::HostMemory);
  std::memset(block.Get(), 0, static_cast<std::size_t>(listSize));

  BufferedReader reader(file, kHeadWindow, 0);
  const bool named = PakHasNames(index);
  NameWalk names(PakNameTable(index));
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t head[kEntryHeadSize];
    reader.MoveTo(PakEntryOffset(index, i));
    if (!reader.Read(head, kEntryHeadSize)) return FailWith(FailureReason::CannotRead);
    FileInfoRecord record{};
    FillMethod(head, record.method);
    EntryPosition position;
    position.entryIndex = i;
    record.position = EncodeEntryPosition(position);
    const std::uint32_t size = PakEntryAt(index, i).size;
    record.packedSize = size;
    record.unpackedSize = RawExtractedSize(head, size);
    FormListedName(index, i, named ? names.Next() : std::string_view(), head, record.fileName);
    StoreRecord(record, reinterpret_cast<HostRecord*>(block.Bytes()) + i);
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
  BeginExportCall();
  try {
    return SettleFailure(
        GetArchiveInfoBody<FileInfoRecord>(AnsiSource(source), true, flags, listOut));
  } catch (...) {
    if (listOut != nullptr) *listOut = nullptr;
    return FailureFromException();
  }
}

VESMAR_API std::int32_t VESMAR_CALL GetArchiveInfoW(const SusieWideChar* source, SusieLongPtr,
                                                    std::uint32_t flags, void** listOut) {
  using namespace vesmar;
  BeginExportCall();
  try {
    SourcePath path;
    const bool valid = WideSource(source, path);
    return SettleFailure(GetArchiveInfoBody<FileInfoRecordW>(path, valid, flags, listOut));
  } catch (...) {
    if (listOut != nullptr) *listOut = nullptr;
    return FailureFromException();
  }
}
}
