// Unpacking: the parts and entries as the loader finds them, each entry's
// bytes streamed to its file through a digest, and the bytes between the
// covered ranges scanned for anything that is not zero.
#include "pak/unpack_pak.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "pak/covered_ranges.h"
#include "pak/entry_file_names.h"
#include "pak/entry_lookup.h"
#include "platform/name_case.h"

namespace vesmar {
namespace {

// Two passes over the archive share one PakManifest. Describe fills it with the parts, one file
// record for each entry and the filler runs; WriteEntries later goes by those records and adds
// each digest once its file is finished. ReadPieces does the bulk reading for both passes through
// a buffer of kPieceSize bytes that its caller owns. Failures end up in a PakWriteProblem, with
// the entry's index where a single entry is to blame.
constexpr std::size_t kPieceSize = 1 << 20;
// Non-zero bytes this close together share one filler run.
constexpr std::uint64_t kFillerJoin = 16;

using EntryHead = std::array<std::uint8_t, kEntryHeadSize>;

// Reads `length` bytes from `offset` a piece at a time, handing each to `take`.
template <typename Take>
bool ReadPieces(FileHandle file, std::uint64_t offset, std::uint64_t length, std::uint8_t* buffer,
                Take take) {
  // One seek is enough, because the reads that follow advance the file position themselves. A zero
  // length succeeds without seeking or calling `take`. False can mean a failed seek, a failed read
  // or a refusal by `take`, so a caller that must tell them apart keeps its own flag.
  std::uint64_t reached = 0;
  if (length > 0 &&
      !SeekFile(file, static_cast<std::int64_t>(offset), SeekOrigin::Begin, reached)) {
    return false;
  }
  while (length > 0) {
    // The minimum is taken in 64 bits before narrowing, so a huge length cannot be cut short. A
    // length of 2,621,440 goes out as 1,048,576, 1,048,576 and 524,288 bytes.
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length, kPieceSize));
    if (!ReadFileExact(file, buffer, static_cast<std::uint32_t>(piece)) || !take(buffer, piece)) {
      return false;
    }
    length -= piece;
  }
  return true;
}

// Gathers the non-zero bytes of one gap into runs.
struct FillerScan {
  // The list is shared by all gaps, while the two fields below start afresh for each gap, so a run
  // never reaches across a covered range. Within a gap they carry over between calls, so a run may
  // span two pieces.
  std::vector<FillerRun>& runs;
  bool open = false;
  std::uint64_t lastNonZero = 0;

  void Take(std::uint64_t at, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) {
      if (bytes[k] == 0) continue;
      const std::uint64_t p = at + k;
      // With a run begun at 100 and the next non-zero byte at 110, the resize pads the run with
      // zeros to 10 bytes and the push puts the new byte at index 10. A distance of 16 still
      // joins; 17 starts a new run.
      if (open && p - lastNonZero <= kFillerJoin) {
        runs.back().bytes.resize(static_cast<std::size_t>(p - runs.back().at), 0);
      } else {
        runs.push_back({p, {}});
        open = true;
      }
      runs.back().bytes.push_back(bytes[k]);
      lastNonZero = p;
    }
  }
};

bool FindFillers(FileHandle file, PakManifest& manifest, PakWriteProblem& problem) {
  const PakParts& parts = manifest.parts;
  const std::vector<ByteRange> covered = CoveredRanges(parts);
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kPieceSize);
  for (std::size_t k = 0; k < covered.size(); ++k) {
    // Ranges 0 to 100 and 160 to 200 in a file of 256 bytes give the gaps 100 to 160 and 200 to
    // 256. Ranges that touch leave nothing to scan.
    const std::uint64_t from = covered[k].end;
    const std::uint64_t to = k + 1 < covered.size() ? covered[k + 1].start : parts.fileSize;
    if (from >= to) continue;
    FillerScan scan{manifest.fillers};
    // Pieces arrive without their position, so the archive offset is counted here.
    std::uint64_t at = from;
    if (!ReadPieces(file, from, to - from, buffer.get(),
                    [&](const std::uint8_t* bytes, std::size_t size) {
                      scan.Take(at, bytes, size);
                      at += size;
                      return true;
                    })) {
      return Fail(problem, PakWriteFailure::ArchiveReadFailed);
    }
  }
  return true;
}

bool Describe(FileHandle archive, PakManifest& manifest, PakWriteProblem& problem) {
  if (!ReadPakParts(archive, manifest.parts, problem)) return false;
  const PakParts& parts = manifest.parts;
  const std::uint64_t blockSize = PakPartsHeader(parts).blockSize;
  const std::uint32_t count = static_cast<std::uint32_t>(parts.entries.size());
  std::vector<EntryHead> heads(count);
  manifest.files.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const PakEntry& entry = parts.entries[i];
    const std::uint64_t start = entry.blockOffset * blockSize;
    // Comparing `start` first keeps the subtraction from wrapping. In a file of 1000 bytes, an
    // entry at 900 may have 100 bytes but not 101. An empty entry passes wherever it points, since
    // none of its bytes are read.
    if (entry.size > 0 && (start > parts.fileSize || parts.fileSize - start < entry.size)) {
      return Fail(problem, PakWriteFailure::EntryOutsideArchive, i);
    }
    // An entry shorter than the head leaves the rest zero, so the checks and the naming below
    // never see undefined bytes.
    heads[i].fill(0);
    const std::uint32_t headSize = std::min(entry.size, kEntryHeadSize);
    if (headSize > 0 && !ReadAtOffset(archive, start, heads[i].data(), headSize)) {
      return Fail(problem, PakWriteFailure::ArchiveReadFailed, i);
    }
    // Unwrapped only when putting the head back gives the stored bytes.
    ManifestEntryFile& file = manifest.files[i];
    if (IsWrappedAudio(heads[i].data(), entry.size) &&
        OggPakPayloadLength(heads[i].data()) == entry.size - kOggPakHeadSize) {
      file.unwrapped = true;
      // WriteEntries skips these bytes, so the manifest holds the only copy outside the archive.
      std::memcpy(file.wrapper, heads[i].data(), kOggPakHeadSize);
    }
  }
  // Naming takes all the heads together, hence the second loop.
  const std::vector<std::string> names = DefaultEntryFileNames(parts.names, heads);
  for (std::uint32_t i = 0; i < count; ++i) manifest.files[i].file = names[i];
  return FindFillers(archive, manifest, problem);
}

bool CheckFileNames(const PakManifest& manifest, PakWriteProblem& problem) {
  // Starting with the manifest's own name makes an entry that folds to it count as a duplicate.
  std::set<std::string> taken{kPakManifestFileName};
  for (std::uint32_t i = 0; i < manifest.files.size(); ++i) {
    std::string folded = manifest.files[i].file;
    for (char& c : folded) c = FoldAsciiLetter(c);
    // Portability is judged on the name as spelled, uniqueness on the folded one: "A.ogg" and
    // "a.ogg" collide, and the later entry is reported.
    if (!IsPortableFileName(manifest.files[i].file) || !taken.insert(folded).second) {
      return Fail(problem, PakWriteFailure::UnsafeFileName, i);
    }
  }
  return true;
}

bool WriteEntries(FileHandle archive, PakManifest& manifest, const UnpackOutput& output,
                  PakWriteProblem& problem) {
  const PakParts& parts = manifest.parts;
  // The loop below indexes both lists with one counter, so a manifest changed by the caller must
  // still pair them one to one.
  if (manifest.files.size() != parts.entries.size()) {
    return Fail(problem, PakWriteFailure::ManifestLayout);
  }
  // All names are checked before the first `begin`, so a bad one produces no output at all.
  if (!CheckFileNames(manifest, problem)) return false;
  const std::uint64_t blockSize = PakPartsHeader(parts).blockSize;
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kPieceSize);
  for (std::uint32_t i = 0; i < parts.entries.size(); ++i) {
    ManifestEntryFile& file = manifest.files[i];
    const PakEntry& entry = parts.entries[i];
    // Entry ranges are not checked again here: the manifest must still describe this archive, and
    // an unwrapped entry must be at least as long as its wrapper head.
    const std::uint64_t skip = file.unwrapped ? kOggPakHeadSize : 0;
    if (!output.begin(output.context, file.file.c_str())) {
      return Fail(problem, PakWriteFailure::OutputFailed, i);
    }
    Sha256 digest;
    // ReadPieces returns false for both kinds of failure; this flag tells a refused write from a
    // failed read.
    bool written = true;
    const bool read = ReadPieces(archive, entry.blockOffset * blockSize + skip, entry.size - skip,
                                 buffer.get(), [&](const std::uint8_t* bytes, std::size_t size) {
                                   digest.Update(bytes, size);
                                   written = output.write(output.context, bytes, size);
                                   return written;
                                 });
    if (!read || !written) {
      output.end(output.context, false);
      return Fail(problem,
                  written ? PakWriteFailure::ArchiveReadFailed : PakWriteFailure::OutputFailed, i);
    }
    if (!output.end(output.context, true)) return Fail(problem, PakWriteFailure::OutputFailed, i);
    file.sha256 = digest.Finish();
  }
  return true;
}

}  // namespace

bool DescribePakForUnpack(FileHandle archive, PakManifest& manifest, PakWriteProblem& problem) {
  problem = PakWriteProblem{};
  return BuildOrFail(manifest, problem,
                     [&](PakManifest& described) { return Describe(archive, described, problem); });
}

bool UnpackPakEntries(FileHandle archive, PakManifest& manifest, const UnpackOutput& output,
                      PakWriteProblem& problem) {
  problem = PakWriteProblem{};
  try {
    return WriteEntries(archive, manifest, output, problem);
  } catch (const std::bad_alloc&) {
    return Fail(problem, PakWriteFailure::OutOfMemory);
  }
}

bool UnpackPak(FileHandle archive, const UnpackOutput& output, PakManifest& manifest,
               PakWriteProblem& problem) {
  if (!DescribePakForUnpack(archive, manifest, problem)) return false;
  if (UnpackPakEntries(archive, manifest, output, problem)) return true;
  // UnpackPakEntries alone leaves the manifest filled after a failure, with digests only for the
  // entries finished before it.
  manifest = PakManifest{};
  return false;
}

}  // namespace vesmar
