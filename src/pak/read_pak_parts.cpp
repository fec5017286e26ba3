// Taking an archive apart: the loader finds the table and checks the names;
// the stretch before the table and the extra records, which it skips, are
// read here.
#include <cstring>
#include <new>

#include "pak/entry_lookup.h"
#include "pak/pak_parts.h"

namespace vesmar {
namespace {

bool ReadRange(FileHandle file, std::uint64_t offset, std::vector<std::uint8_t>& bytes,
               std::uint64_t size) {
  bytes.resize(static_cast<std::size_t>(size));
  return size == 0 || ReadAtOffset(file, offset, bytes.data(), static_cast<std::uint32_t>(size));
}

bool ReadInto(FileHandle file, PakParts& parts, PakWriteProblem& problem) {
  PakIndex index;
  std::uint64_t start = 0;
  if (!SeekFile(file, 0, SeekOrigin::Begin, start) || !LoadPakIndex(file, index) ||
      !GetFileSize64(file, parts.fileSize)) {
    return Fail(problem, PakWriteFailure::ArchiveUnreadable);
  }
  const PakHeader& header = index.header;
  const std::uint32_t count = header.entryCount;
  std::memcpy(parts.header, header.raw, kPakHeaderSize);

  // The stretch ends before dataOffset and the extras are at most 1.2 MB:
  // both sizes fit one read.
  const std::uint64_t tableEnd = index.tableAt + std::uint64_t{kPakEntryRecordSize} * count;
  const std::uint64_t extrasSize =
      (header.archiveFlags & kPakHasExtras) != 0 ? std::uint64_t{kPakExtraRecordSize} * count : 0;
  if (!ReadRange(file, kPakHeaderSize, parts.stretch, index.tableAt - kPakHeaderSize) ||
      !ReadRange(file, tableEnd, parts.extras, extrasSize)) {
    return Fail(problem, PakWriteFailure::ArchiveUnreadable);
  }
  parts.entries.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) parts.entries[i] = PakEntryAt(index, i);

  std::uint64_t indexEnd = tableEnd + extrasSize;
  if (PakHasNames(index)) {
    const std::uint8_t* region = index.region.get();
    const std::size_t leadAt = std::size_t{kPakEntryRecordSize} * count;
    parts.leadString.assign(region + leadAt, region + index.namesAt);
    parts.names.assign(region + index.namesAt, region + index.namesAt + index.namesLength);
    indexEnd += parts.leadString.size() + parts.names.size();
  }
  parts.indexEnd = indexEnd;
  return true;
}

}  // namespace

bool ReadPakParts(FileHandle file, PakParts& parts, PakWriteProblem& problem) {
  return BuildOrFail(parts, problem, [&](PakParts& read) { return ReadInto(file, read, problem); });
}

}  // namespace vesmar
