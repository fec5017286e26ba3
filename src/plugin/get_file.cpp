// GetFile and GetFileW: one entry's bytes in a host block. Virtual positions
// go to the virtual branch, conversion bits to the composition pipeline;
// everything else is extracted raw, with an "OGGPAK" wrapper removed.
#include <cstring>
#include <memory>

#include "bitmap/dib.h"
#include "composite/compose_entry.h"
#include "composite/virtual_entry.h"
#include "pak/entry_lookup.h"
#include "pak/pak_index.h"
#include "platform/failure_reason.h"
#include "platform/file.h"
#include "platform/host_memory.h"
#include "platform/result_code.h"
#include "plugin/entry_position.h"
#include "plugin/export_guard.h"
#include "plugin/exports.h"
#include "plugin/failure_report.h"
#include "plugin/raw_extraction.h"
#include "plugin/request_flags.h"
#include "plugin/source_path.h"

namespace vesmar {
namespace {

bool TakePicture(Dib& dib, HostBlock& out) {
  if (!dib.block) return false;  // a conversion without a picture is no success
  out = std::move(dib.block);
  return true;
}

bool ConvertEntry(const char* source, FileHandle file, const PakIndex& index, std::uint32_t i,
                  std::uint32_t position, std::uint64_t fileSize, HostBlock& out) {
  const std::uint32_t size = PakEntryAt(index, i).size;
  const std::uint64_t offset = PakEntryOffset(index, i);
  // Before allocating for it.
  if (!RangeInFile(offset, size, fileSize)) return FailWith(FailureReason::EntryPastEnd);
  // Not cleared first: the read fills every byte, and clearing would touch
  // the whole block once more.
  const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  if (!ReadAtOffset(file, offset, bytes.get(), size)) return FailWith(FailureReason::CannotRead);

  char number[12];
  const char* name = RequestNameOf(index, i, number);
  Dib dib;
  if (!ComposeEntry(source, file, index, bytes.get(), size, name, position, dib)) return false;
  return TakePicture(dib, out);
}

bool ExtractRaw(FileHandle file, const PakIndex& index, std::uint32_t i, std::uint64_t fileSize,
                HostBlock& out) {
  const std::uint32_t size = PakEntryAt(index, i).size;
  const std::uint64_t offset = PakEntryOffset(index, i);
  std::uint8_t head[kOggPakHeadSize];
  std::uint32_t kept = 0;         // head bytes that are part of the output
  std::uint32_t length = size;    // output length
  std::uint64_t restAt = offset;  // where the bytes after the kept head start
  if (size > kOggPakHeadSize) {
    if (!ReadAtOffset(file, offset, head, kOggPakHeadSize)) {
      return FailWith(FailureReason::CannotRead);
    }
    restAt = offset + kOggPakHeadSize;
    length = RawExtractedSize(head, size);
    if (!IsWrappedAudio(head, size)) kept = kOggPakHeadSize;
  }
  const std::uint32_t rest = length - kept;
  // Before allocating for it.
  if (!RangeInFile(restAt, rest, fileSize)) return FailWith(FailureReason::EntryPastEnd);

  HostBlock block = HostBlock::Allocate(length);
  if (!block) return FailWith(FailureReason::HostMemory);
  std::memcpy(block.Bytes(), head, kept);
  if (rest > 0 && !ReadAtOffset(file, restAt, block.Bytes() + kept, rest)) {
    return FailWith(FailureReason::CannotRead);
  }
  out = std::move(block);
  return true;
}

bool ExtractStored(const char* source, FileHandle file, std::uint32_t position, HostBlock& out) {
  PakIndex index;
  std::uint64_t fileSize = 0;
  if (!LoadPakIndex(file, index)) return false;
  if (!GetFileSize64(file, fileSize)) return FailWith(FailureReason::CannotRead);
  const std::uint32_t i = DecodeEntryPosition(position).entryIndex;
  if (i >= PakEntryCount(index)) return FailWith(FailureReason::BadPosition);
  if (PakEntryAt(index, i).size == 0) return FailWith(FailureReason::EntryEmpty);
  if ((position & kConversionBits) != 0) {
    return ConvertEntry(source, file, index, i, position, fileSize, out);
  }
  return ExtractRaw(file, index, i, fileSize, out);
}

bool ExtractVirtual(const char* source, FileHandle file, std::uint32_t position, HostBlock& out) {
  Dib dib;
  if (!RenderVirtualEntry(source, file, position, dib)) return false;
  return TakePicture(dib, out);
}

std::int32_t GetFileBody(const SourcePath& source, bool sourceValid, SusieLongPtr position,
                         void** dataOut, std::uint32_t flags) {
  // A failing call leaves the host no stale handle, early returns included.
  if (dataOut != nullptr) *dataOut = nullptr;
  if (OutputKindOf(flags) == 0) return FailCode(FailureReason::UnsupportedRequest, NotImplemented);
  if (flags != kGetFileFlags) return FailCode(FailureReason::UnsupportedRequest, Failure);
  if (dataOut == nullptr) return FailCode(FailureReason::NoResultPlace, Failure);
  if (!sourceValid) return FailCode(FailureReason::MalformedPath, Failure);
  ScopedFile file(OpenSource(source));
  if (!file.IsOpen()) return FailCode(FailureReason::CannotOpen, Failure);

  // The low 32 bits: a sign-extended int from a 64-bit host is the same position.
  const auto value = static_cast<std::uint32_t>(position);
  const char* matchPath = MatchPathOf(source);
  HostBlock out;
  const bool done = IsVirtualPosition(DecodeEntryPosition(value))
                        ? ExtractVirtual(matchPath, file.Get(), value, out)
                        : ExtractStored(matchPath, file.Get(), value, out);
  if (!done) return Failure;
  *dataOut = out.Release();
  return Success;
}

}  // namespace
}  // namespace vesmar

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL GetFile(const char* source, SusieLongPtr position,
                                            void** dataOut, std::uint32_t flags, void*,
                                            SusieLongPtr) {
  using namespace vesmar;
  if (dataOut != nullptr) *dataOut = nullptr;
  return GuardExport(kArchiveExportFailure, [&] {
    return GetFileBody(AnsiSource(source), true, position, dataOut, flags);
  });
}

VESMAR_API std::int32_t VESMAR_CALL GetFileW(const SusieWideChar* source, SusieLongPtr position,
                                             void** dataOut, std::uint32_t flags, void*,
                                             SusieLongPtr) {
  using namespace vesmar;
  if (dataOut != nullptr) *dataOut = nullptr;
  return GuardExport(kArchiveExportFailure, [&] {
    SourcePath path;
    const bool valid = WideSource(source, path);
    return GetFileBody(path, valid, position, dataOut, flags);
  });
}
}
