// What a manifest must satisfy before anything is read for it: the same rules
// the loader applies to an archive's index, plus the consistency of the
// recorded layout, so the planner only ever sees a layout an archive had.
#include <cstring>

#include "pak/covered_ranges.h"
#include "pak/entry_file_names.h"
#include "pak/pak_manifest.h"

namespace vesmar {
namespace {

// The recorded layout may describe a source of at most this size.
constexpr std::uint64_t kMaxRecordedFile = std::uint64_t{1} << 48;

// `count` strings, each with its terminator and at most kPakNameLimit bytes,
// filling `bytes` exactly.
bool HoldsStrings(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (at >= bytes.size()) return false;
    const void* end = std::memchr(bytes.data() + at, 0, bytes.size() - at);
    if (end == nullptr) return false;
    const std::size_t length = static_cast<const std::uint8_t*>(end) - (bytes.data() + at) + 1;
    if (length > kPakNameLimit) return false;
    at += length;
  }
  return at == bytes.size();
}

bool CheckParts(const PakManifest& manifest, PakWriteProblem& problem) {
  const PakParts& parts = manifest.parts;
  const PakHeader header = PakPartsHeader(parts);
  const std::size_t count = parts.entries.size();
  if (count == 0 || count > kPakMaxEntries || header.entryCount != count ||
      manifest.files.size() != count || header.blockSize == 0 || header.dataOffset == 0) {
    return Fail(problem, PakWriteFailure::ManifestLayout);
  }
  const bool hasNames = (header.archiveFlags & kPakHasNames) != 0;
  const bool hasExtras = (header.archiveFlags & kPakHasExtras) != 0;
  const bool hasLead = hasNames && header.leadStringFlag != 0;
  if (parts.extras.size() != (hasExtras ? count * kPakExtraRecordSize : 0) ||
      (hasNames ? !HoldsStrings(parts.names, count) : !parts.names.empty()) ||
      (hasLead ? !HoldsStrings(parts.leadString, 1) : !parts.leadString.empty())) {
    return Fail(problem, PakWriteFailure::ManifestLayout);
  }
  if (parts.fileSize > kMaxRecordedFile || parts.indexEnd < kPakHeaderSize ||
      parts.indexEnd > parts.fileSize || parts.indexEnd > header.dataOffset) {
    return Fail(problem, PakWriteFailure::ManifestLayout);
  }
  return true;
}

bool CheckEntries(const PakManifest& manifest, PakWriteProblem& problem) {
  const PakParts& parts = manifest.parts;
  const std::uint64_t blockSize = PakPartsHeader(parts).blockSize;
  for (std::uint32_t i = 0; i < parts.entries.size(); ++i) {
    const PakEntry& entry = parts.entries[i];
    const std::uint64_t start = entry.blockOffset * blockSize;
    if (entry.size > 0 && (start > parts.fileSize || parts.fileSize - start < entry.size)) {
      return Fail(problem, PakWriteFailure::ManifestLayout, i);
    }
    const ManifestEntryFile& file = manifest.files[i];
    if (!IsPortableFileName(file.file)) return Fail(problem, PakWriteFailure::UnsafeFileName, i);
    if (file.unwrapped && !IsWrappedAudio(file.wrapper, entry.size)) {
      return Fail(problem, PakWriteFailure::ManifestLayout, i);
    }
  }
  return true;
}

// Fillers lie after the index, inside the file, in order, and where no entry is.
bool CheckFillers(const PakManifest& manifest, PakWriteProblem& problem) {
  const PakParts& parts = manifest.parts;
  const std::vector<ByteRange> covered = CoveredRanges(parts);
  std::size_t next = 0;  // first covered range that ends after the last filler
  std::uint64_t previousEnd = parts.indexEnd;
  for (const FillerRun& run : manifest.fillers) {
    if (run.bytes.empty() || run.at < previousEnd || run.at > parts.fileSize ||
        parts.fileSize - run.at < run.bytes.size()) {
      return Fail(problem, PakWriteFailure::ManifestLayout);
    }
    const std::uint64_t end = run.at + run.bytes.size();
    while (next < covered.size() && covered[next].end <= run.at) ++next;
    if (next < covered.size() && covered[next].start < end) {
      return Fail(problem, PakWriteFailure::ManifestLayout);
    }
    previousEnd = end;
  }
  return true;
}

}  // namespace

bool CheckPakManifest(const PakManifest& manifest, PakWriteProblem& problem) {
  return CheckParts(manifest, problem) && CheckEntries(manifest, problem) &&
         CheckFillers(manifest, problem);
}

}  // namespace vesmar
