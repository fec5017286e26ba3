// Rebuilding an archive with replaced entries: take it apart, plan the new
// layout, then copy. Runs of the source that travel unchanged are copied with
// large sequential reads, so a rebuild costs about one copy of the file.
#include "pak/rebuild_pak.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "pak/entry_lookup.h"
#include "pak/ogg_wrapper.h"
#include "pak/rewrite_plan.h"

namespace vesmar {
namespace {

// Streams a changed archive to the caller's sink in two phases: all checks on the request and the
// layout come first, then the bytes. Rebuild takes the source apart, pairs each replacement with a
// NewBytes, has PlanPakRewrite turn the entries into segments, and compares the rebuilt index with
// entries that begin inside it. WritePlan then walks the segments in order. SourceCopy and that
// walk share one SinkWriter, so a pending source run must be flushed before anything else is
// written. Replacement bodies are borrowed spans: the caller's buffers must stay alive until
// RebuildPak returns.
struct NewBytes {
  std::uint8_t head[kOggPakHeadSize] = {};  // the wrapper put in front, when headSize is 15
  std::uint32_t headSize = 0;
  std::span<const std::uint8_t> body;
};

// Copies runs of the source to the writer, joining runs that continue each
// other into one sequential read.
class SourceCopy {
 public:
  SourceCopy(FileHandle file, SinkWriter& writer, PakWriteProblem& problem)
      : file_(file), writer_(writer), problem_(problem) {}

  // Only notes the run; bytes move when a later run does not continue it, or on Flush. Add(0,
  // 4096) then Add(4096, 8192) becomes one run of 12288 bytes. The last run stays pending, so the
  // caller must finish with Flush.
  bool Add(std::uint64_t from, std::uint64_t length) {
    if (length_ > 0 && from_ + length_ == from) {
      length_ += length;
      return true;
    }
    if (!Flush()) return false;
    from_ = from;
    length_ = length;
    return true;
  }

  bool Flush() {
    if (length_ == 0) return true;
    // The seek is skipped when the file already stands at the run. The starting value of position_
    // matches no real offset, so the first run seeks wherever earlier reads left the file.
    if (position_ != from_ &&
        !SeekFile(file_, static_cast<std::int64_t>(from_), SeekOrigin::Begin, position_)) {
      return Fail(problem_, PakWriteFailure::ArchiveReadFailed);
    }
    while (length_ > 0) {
      std::size_t available = 0;
      // Bytes are read straight into the writer's own buffer, so a run longer than the room
      // offered takes several passes. Commit follows only a complete read, which keeps a failed
      // read out of the output count.
      std::uint8_t* room = writer_.Room(available);
      if (room == nullptr) return Fail(problem_, PakWriteFailure::OutputFailed);
      const std::uint32_t take =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(length_, available));
      if (!ReadFileExact(file_, room, take))
        return Fail(problem_, PakWriteFailure::ArchiveReadFailed);
      writer_.Commit(take);
      position_ += take;
      from_ += take;
      length_ -= take;
    }
    return true;
  }

 private:
  FileHandle file_;
  SinkWriter& writer_;
  PakWriteProblem& problem_;
  std::uint64_t position_ = ~std::uint64_t{0};  // unknown until the first seek
  std::uint64_t from_ = 0;
  std::uint64_t length_ = 0;
};

// Treats head and body as one sequence, with `from` counted from the start of the head. With
// headSize 15, from 10 and length 20, it writes 5 head bytes, then 15 bytes from the start of the
// body. With headSize 0 it goes straight to the body.
bool WriteNew(SinkWriter& writer, const NewBytes& bytes, std::uint64_t from, std::uint64_t length) {
  if (from < bytes.headSize) {
    const std::uint64_t take = std::min<std::uint64_t>(length, bytes.headSize - from);
    if (!writer.Write(bytes.head + from, static_cast<std::size_t>(take))) return false;
    from += take;
    length -= take;
  }
  if (length == 0) return true;
  return writer.Write(bytes.body.data() + (from - bytes.headSize),
                      static_cast<std::size_t>(length));
}

bool WritePlan(FileHandle file, const PakParts& parts, const RewritePlan& plan,
               const std::vector<std::uint8_t>& index,
               const std::vector<std::uint32_t>& replacementOf,
               const std::vector<NewBytes>& newBytes, const ByteSink& output,
               PakWriteProblem& problem) {
  const std::uint64_t blockSize = PakPartsHeader(parts).blockSize;
  SinkWriter writer(output);
  SourceCopy copy(file, writer, problem);
  for (const RewriteSegment& segment : plan.segments) {
    if (segment.kind == SegmentKind::Original || segment.kind == SegmentKind::Entry) {
      // An Entry segment counts `from` from the entry's first byte, an Original segment from the
      // start of the file, so only the former needs a base.
      const std::uint64_t base = segment.kind == SegmentKind::Entry
                                     ? parts.entries[segment.entry].blockOffset * blockSize
                                     : 0;
      if (!copy.Add(base + segment.from, segment.length)) return false;
      continue;
    }
    // The remaining kinds write to the sink directly. Source bytes still pending belong before
    // them and would otherwise land after them.
    if (!copy.Flush()) return false;
    bool written = true;
    if (segment.kind == SegmentKind::Index) {
      written = writer.Write(index.data() + segment.from, static_cast<std::size_t>(segment.length));
    } else if (segment.kind == SegmentKind::Zeros) {
      written = writer.WriteZeros(segment.length);
    } else {
      written =
          WriteNew(writer, newBytes[replacementOf[segment.entry]], segment.from, segment.length);
    }
    if (!written) return Fail(problem, PakWriteFailure::OutputFailed);
  }
  if (!copy.Flush()) return false;
  if (!writer.Flush()) return Fail(problem, PakWriteFailure::OutputFailed);
  // The plan's size is what a caller may have been told; nothing past it.
  if (writer.Position() != plan.size) return Fail(problem, PakWriteFailure::LayoutUnsupported);
  return true;
}

// Unchanged entries whose bytes begin inside the index read the rebuilt
// index there: it must hold what they held.
bool CheckIndexAliases(FileHandle file, const PakParts& parts, const RewritePlan& plan,
                       const std::vector<std::uint8_t>& index, PakWriteProblem& problem) {
  const std::uint64_t blockSize = PakPartsHeader(parts).blockSize;
  std::vector<std::uint8_t> stored;
  for (std::uint32_t m : plan.indexAliases) {
    const std::uint64_t start = parts.entries[m].blockOffset * blockSize;
    // A member of the index cluster may begin past the index itself, reached through a chain of
    // overlapping entries. Its bytes are copied from the source, so there is nothing to compare.
    if (start >= index.size()) continue;
    // Only the part inside the index is compared: with an index of 5000 bytes, an entry at 4096 of
    // size 3000 has 904 bytes checked. The plan lists aliases only when old and new index are
    // equally long, so the same offsets apply to both.
    const std::uint64_t end = std::min<std::uint64_t>(start + parts.entries[m].size, index.size());
    stored.resize(static_cast<std::size_t>(end - start));
    if (!ReadAtOffset(file, start, stored.data(), static_cast<std::uint32_t>(stored.size()))) {
      return Fail(problem, PakWriteFailure::ArchiveReadFailed, m);
    }
    if (std::memcmp(stored.data(), index.data() + start, stored.size()) != 0) {
      return Fail(problem, PakWriteFailure::EntryInsideIndex, m);
    }
  }
  return true;
}

bool Rebuild(FileHandle source, std::span<const PakReplacement> replacements,
             const ByteSink& output, PakRebuildSummary& summary, PakWriteProblem& problem) {
  PakParts parts;
  if (!ReadPakParts(source, parts, problem)) return false;
  const std::uint32_t count = static_cast<std::uint32_t>(parts.entries.size());
  const PakHeader header = PakPartsHeader(parts);
  const std::uint64_t blockSize = header.blockSize;

  std::vector<RewriteEntry> entries(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    entries[i].start = parts.entries[i].blockOffset * blockSize;
    entries[i].size = parts.entries[i].size;
  }
  // Maps an entry to its position in `replacements` and `newBytes`; kNoProblemEntry marks an entry
  // without one, which is also how a second replacement of the same entry is noticed.
  std::vector<std::uint32_t> replacementOf(count, kNoProblemEntry);
  std::vector<NewBytes> newBytes(replacements.size());
  for (std::size_t r = 0; r < replacements.size(); ++r) {
    const std::uint32_t i = replacements[r].entryIndex;
    const std::span<const std::uint8_t> body = replacements[r].bytes;
    if (i >= count) return Fail(problem, PakWriteFailure::EntryIndexOutOfRange, i);
    if (replacementOf[i] != kNoProblemEntry) {
      return Fail(problem, PakWriteFailure::DuplicateReplacement, i);
    }
    if (body.empty()) return Fail(problem, PakWriteFailure::EmptyReplacement, i);
    replacementOf[i] = static_cast<std::uint32_t>(r);
    NewBytes& bytes = newBytes[r];
    bytes.body = body;
    // An entry no longer than the head has no room for a payload behind it, so it is not probed
    // for a wrapper.
    if (entries[i].size > kOggPakHeadSize) {
      if (!ReadAtOffset(source, entries[i].start, bytes.head, kOggPakHeadSize)) {
        return Fail(problem, PakWriteFailure::EntryOutsideArchive, i);
      }
      // If the new bytes bring their own wrapper, or the old entry had none, headSize stays 0 and
      // the head just read is ignored.
      if (IsWrappedAudio(bytes.head, entries[i].size) &&
          !IsWrappedAudio(body.data(), body.size())) {
        // Head and body together must fit the table's 32-bit size field, and the limit is tested
        // by subtraction so that the test itself cannot wrap.
        if (body.size() > 0xFFFFFFFFu - kOggPakHeadSize) {
          return Fail(problem, PakWriteFailure::TooLarge, i);
        }
        SetOggPakPayloadLength(bytes.head, static_cast<std::uint32_t>(body.size()));
        bytes.headSize = kOggPakHeadSize;
        ++summary.wrappedEntries;
      }
    }
    entries[i].changed = true;
    // The planner must reserve room for the head too: a body of 1000 bytes that gets a head counts
    // as 1015.
    entries[i].newSize = bytes.headSize + std::uint64_t{body.size()};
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
  const std::vector<std::uint8_t> index = LayOutPakIndex(parts, plan.table, plan.dataOffset);
  // Last check before output begins; it needs the finished index, so it cannot move ahead of
  // LayOutPakIndex.
  if (!CheckIndexAliases(source, parts, plan, index, problem)) return false;
  summary.outputSize = plan.size;
  return WritePlan(source, parts, plan, index, replacementOf, newBytes, output, problem);
}

}  // namespace

bool RebuildPak(FileHandle source, std::span<const PakReplacement> replacements,
                const ByteSink& output, PakRebuildSummary& summary, PakWriteProblem& problem) {
  // Clears what an earlier call may have left. A failure in planning or checking leaves the sink
  // untouched, but a read or write error during WritePlan can come after part of the archive has
  // gone out.
  problem = PakWriteProblem{};
  return BuildOrFail(summary, problem, [&](PakRebuildSummary& made) {
    return Rebuild(source, replacements, output, made, problem);
  });
}

}  // namespace vesmar
