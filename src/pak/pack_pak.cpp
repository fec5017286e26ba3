// Packing from a manifest: hash every entry file to find the changed ones,
// plan as for a rebuild, then write the index, the recorded fillers (zeros
// elsewhere) and each entry's stored bytes: its file, behind its wrapper when
// the manifest records one.
#include "pak/pack_pak.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pak/rewrite_plan.h"

namespace vesmar {
namespace {

// Bounds each read, so that the casts of a piece to 32 bits lose nothing.
constexpr std::size_t kPieceSize = 1 << 20;

// Filled by Survey, one per manifest file in the same order. An entry's stored size is `size`,
// plus the 15 bytes of the head when `wrapped` is set.
struct FileFacts {
  std::uint64_t size = 0;  // of the file
  bool changed = false;
  // The manifest's wrapper goes in front: the file holds the payload. Not so
  // for a changed file that is itself wrapped audio, which is stored as it is.
  bool wrapped = false;
};

// The stored bytes of entries, read from their files; one file open at a time.
class EntryFiles {
 public:
  // Keeps references only, so all four arguments must outlive this object.
  EntryFiles(const PakManifest& manifest, const PackInput& input,
             const std::vector<FileFacts>& facts, PakWriteProblem& problem)
      : manifest_(manifest), input_(input), facts_(facts), problem_(problem) {}
  EntryFiles(const EntryFiles&) = delete;
  EntryFiles& operator=(const EntryFiles&) = delete;
  ~EntryFiles() { CloseFile(file_); }

  // Stored bytes [from, from + length) of entry `e`, handed to `take` piece by piece.
  template <typename Take>
  bool Read(std::uint32_t e, std::uint64_t from, std::uint64_t length, Take take) {
    const ManifestEntryFile& file = manifest_.files[e];
    // A range may begin inside the head. With from = 10 and length = 20, five bytes come from the
    // head, and the remaining 15 start at offset 0 of the file.
    if (facts_[e].wrapped && from < kOggPakHeadSize) {
      std::uint8_t head[kOggPakHeadSize];
      std::memcpy(head, file.wrapper, kOggPakHeadSize);
      // The recorded head still carries the old payload length, so it is patched to the size of
      // the present file. Survey has already refused sizes that do not fit 32 bits.
      SetOggPakPayloadLength(head, static_cast<std::uint32_t>(facts_[e].size));
      const std::uint64_t part = std::min<std::uint64_t>(length, kOggPakHeadSize - from);
      // When `take` refuses, Read returns false without setting the problem, so the caller has to
      // know that the refusal was its own.
      if (!take(head + from, static_cast<std::size_t>(part))) return false;
      from += part;
      length -= part;
    }
    // A range that is empty or ends within the head never opens the file.
    if (length == 0) return true;
    const std::uint64_t at = from - (facts_[e].wrapped ? kOggPakHeadSize : 0);
    if (!Open(e)) return false;
    std::uint64_t reached = 0;
    // Successive ranges of one entry that follow on from each other need no seek.
    if (position_ != at &&
        !SeekFile(file_, static_cast<std::int64_t>(at), SeekOrigin::Begin, reached)) {
      return Fail(problem_, PakWriteFailure::EntryFileUnreadable, e);
    }
    position_ = at;
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kPieceSize);
    while (length > 0) {
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::uint64_t>(length, kPieceSize));
      if (!ReadFileExact(file_, buffer_.get(), static_cast<std::uint32_t>(piece))) {
        return Fail(problem_, PakWriteFailure::EntryFileUnreadable, e);
      }
      position_ += piece;
      length -= piece;
      if (!take(buffer_.get(), piece)) return false;
    }
    return true;
  }

 private:
  bool Open(std::uint32_t e) {
    // A failed open leaves file_ invalid, so the entry number alone does not prove that the file
    // is open.
    if (e == current_ && file_ != kInvalidFile) return true;
    CloseFile(file_);
    current_ = e;
    // No real offset equals this value, so the first read after opening always seeks.
    position_ = ~std::uint64_t{0};
    file_ = input_.open(input_.context, manifest_.files[e].file.c_str());
    return file_ != kInvalidFile || Fail(problem_, PakWriteFailure::EntryFileUnreadable, e);
  }

  const PakManifest& manifest_;
  const PackInput& input_;
  const std::vector<FileFacts>& facts_;
  PakWriteProblem& problem_;
  FileHandle file_ = kInvalidFile;  // entry current_'s, owned
  std::uint32_t current_ = kNoProblemEntry;
  std::uint64_t position_ = 0;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

// Each file's size and whether it still has the recorded digest and size.
bool Survey(const PakManifest& manifest, const PackInput& input, std::vector<FileFacts>& facts,
            PakWriteProblem& problem) {
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kPieceSize);
  // files, facts and parts.entries are all read with the same index, so the manifest must have as
  // many entries as files.
  facts.resize(manifest.files.size());
  for (std::uint32_t i = 0; i < manifest.files.size(); ++i) {
    const ManifestEntryFile& file = manifest.files[i];
    ScopedFile handle(input.open(input.context, file.file.c_str()));
    std::uint64_t size = 0;
    if (!handle.IsOpen() || !GetFileSize64(handle.Get(), size)) {
      return Fail(problem, PakWriteFailure::EntryFileUnreadable, i);
    }
    Sha256 digest;
    std::uint8_t head[kOggPakHeadSize] = {};
    // An empty file skips the loop: its digest is that of no bytes and its head stays zero.
    for (std::uint64_t left = size; left > 0;) {
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize));
      if (!ReadFileExact(handle.Get(), buffer.get(), static_cast<std::uint32_t>(piece))) {
        return Fail(problem, PakWriteFailure::EntryFileUnreadable, i);
      }
      // True on the first piece only. A file shorter than the head leaves zeros behind it, and
      // IsWrappedAudio turns it down by size.
      if (left == size) std::memcpy(head, buffer.get(), std::min<std::size_t>(piece, sizeof head));
      digest.Update(buffer.get(), piece);
      left -= piece;
    }
    const bool sameBytes = digest.Finish() == file.sha256;
    facts[i].size = size;
    // Matching bytes keep the recorded wrapper even if the payload itself begins like a head. Only
    // a changed file that brings its own head goes without, as it would otherwise be wrapped
    // twice.
    facts[i].wrapped = file.unwrapped && (sameBytes || !IsWrappedAudio(head, size));
    const std::uint64_t stored = size + (facts[i].wrapped ? kOggPakHeadSize : 0);
    // The head can tip a file over the limit: 0xFFFFFFF5 bytes fit 32 bits, but 15 more do not.
    if (stored > 0xFFFFFFFFu) return Fail(problem, PakWriteFailure::TooLarge, i);
    // Compares stored sizes, not file sizes: a wrapped file of 985 bytes matches a recorded 1000.
    facts[i].changed = stored != manifest.parts.entries[i].size || !sameBytes;
  }
  return true;
}

// The original bytes no entry covers: the recorded fillers, zeros between them.
bool WriteOriginal(const std::vector<FillerRun>& fillers, std::uint64_t from, std::uint64_t length,
                   SinkWriter& writer) {
  // The search needs fillers sorted by `at` and not overlapping. It finds the first run beginning
  // after `from`, so the run before it may still cover `from`. With runs of 20 bytes at 100 and
  // 200 and from = 110, it finds 200, then steps back to 100, which ends at 120.
  auto run = std::upper_bound(fillers.begin(), fillers.end(), from,
                              [](std::uint64_t at, const FillerRun& r) { return at < r.at; });
  if (run != fillers.begin() && (run - 1)->at + (run - 1)->bytes.size() > from) --run;
  const std::uint64_t end = from + length;
  while (from < end) {
    // No filler is left in the range, so the rest is zeros.
    if (run == fillers.end() || run->at >= end) return writer.WriteZeros(end - from);
    if (run->at > from) {
      if (!writer.WriteZeros(run->at - from)) return false;
      from = run->at;
    }
    const std::uint64_t runEnd = std::min<std::uint64_t>(run->at + run->bytes.size(), end);
    // Starts partway into the run when `from` lies inside it: 10 bytes in, for a run at 100 and
    // from = 110.
    if (!writer.Write(run->bytes.data() + (from - run->at),
                      static_cast<std::size_t>(runEnd - from))) {
      return false;
    }
    from = runEnd;
    ++run;
  }
  return true;
}

// Every check that can be made ahead, including the plan and the aliases, comes before the first
// byte is written. A failure after that leaves partial output in the sink.
bool Pack(const PakManifest& manifest, const PackInput& input, const ByteSink& output,
          PakPackSummary& summary, PakWriteProblem& problem) {
  if (!CheckPakManifest(manifest, problem)) return false;
  if (input.open == nullptr) return Fail(problem, PakWriteFailure::EntryFileUnreadable, 0);
  std::vector<FileFacts> facts;
  if (!Survey(manifest, input, facts, problem)) return false;

  const PakParts& parts = manifest.parts;
  const PakHeader header = PakPartsHeader(parts);
  const std::uint32_t count = static_cast<std::uint32_t>(parts.entries.size());
  std::vector<RewriteEntry> entries(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Multiplied in 64 bits, since block 0x200000 with blocks of 2048 bytes already starts at 4
    // GiB.
    entries[i].start = parts.entries[i].blockOffset * std::uint64_t{header.blockSize};
    entries[i].size = parts.entries[i].size;
    entries[i].changed = facts[i].changed;
    entries[i].newSize = facts[i].size + (facts[i].wrapped ? kOggPakHeadSize : 0);
    if (facts[i].changed) ++summary.changedEntries;
  }
  RewriteRequest request;
  request.blockSize = header.blockSize;
  request.dataOffset = header.dataOffset;
  request.indexEnd = parts.indexEnd;
  request.newIndexLength = PakIndexLength(parts);
  request.fileSize = parts.fileSize;
  request.stretch = parts.stretch;
  request.entries = entries;
  RewritePlan plan;
  if (!PlanPakRewrite(request, plan, problem)) return false;
  // Laid out only after planning, because the index holds the entry table and data offset that the
  // plan chose.
  const std::vector<std::uint8_t> index = LayOutPakIndex(parts, plan.table, plan.dataOffset);

  EntryFiles files(manifest, input, facts, problem);
  // Unchanged entries that begin inside the index must find their bytes there.
  for (std::uint32_t m : plan.indexAliases) {
    const std::uint64_t start = entries[m].start;
    // The new index ends before this entry begins, so there is nothing to compare.
    if (start >= index.size()) continue;
    // Only the part inside the index is compared: for an index of 5000 bytes and an entry of 300
    // at 4900, the first 100.
    const std::uint64_t length = std::min<std::uint64_t>(entries[m].size, index.size() - start);
    const std::uint8_t* expected = index.data() + start;
    bool same = true;
    if (!files.Read(m, 0, length, [&](const std::uint8_t* bytes, std::size_t size) {
          // Returns true even after a mismatch, so that a false from Read can only mean an
          // unreadable file; `same` carries the verdict and skips further comparing.
          same = same && std::memcmp(bytes, expected, size) == 0;
          expected += size;
          return true;
        })) {
      return false;
    }
    if (!same) return Fail(problem, PakWriteFailure::EntryInsideIndex, m);
  }

  summary.outputSize = plan.size;
  SinkWriter writer(output);
  // Read returns false both for a bad entry file and for a refused write. This flag tells them
  // apart, so that a problem Read has already recorded is not overwritten with OutputFailed.
  bool sinkFailed = false;
  const auto toWriter = [&](const std::uint8_t* bytes, std::size_t size) {
    sinkFailed = !writer.Write(bytes, size);
    return !sinkFailed;
  };
  for (const RewriteSegment& segment : plan.segments) {
    bool written = true;
    switch (segment.kind) {
      case SegmentKind::Index:
        written =
            writer.Write(index.data() + segment.from, static_cast<std::size_t>(segment.length));
        break;
      case SegmentKind::Zeros:
        written = writer.WriteZeros(segment.length);
        break;
      case SegmentKind::Original:
        written = WriteOriginal(manifest.fillers, segment.from, segment.length, writer);
        break;
      case SegmentKind::Entry:
      case SegmentKind::NewEntry:
        if (!files.Read(segment.entry, segment.from, segment.length, toWriter)) {
          return sinkFailed ? Fail(problem, PakWriteFailure::OutputFailed) : false;
        }
        break;
    }
    if (!written) return Fail(problem, PakWriteFailure::OutputFailed);
  }
  if (!writer.Flush()) return Fail(problem, PakWriteFailure::OutputFailed);
  // Catches segments that do not add up to the planned size, which summary.outputSize already
  // reports.
  if (writer.Position() != plan.size) return Fail(problem, PakWriteFailure::LayoutUnsupported);
  return true;
}

}  // namespace

bool PackPak(const PakManifest& manifest, const PackInput& input, const ByteSink& output,
             PakPackSummary& summary, PakWriteProblem& problem) {
  // Cleared first so that a reused object does not carry over the problem of an earlier call.
  problem = PakWriteProblem{};
  return BuildOrFail(summary, problem, [&](PakPackSummary& made) {
    return Pack(manifest, input, output, made, problem);
  });
}

}  // namespace vesmar
