// Planning a rebuild. The original is cut into clusters (the index, then
// runs of entries whose bytes overlap, in file order) and the gaps between
// them. A cluster of one changed entry is replaced by the new bytes padded to
// a whole block; a cluster several entries share is kept for the unchanged
// ones, and a changed member's new bytes go right after it (entry 0's right
// before it: the table is found by entry 0 opening the data area). Gaps are
// copied. Each step moves the output by whole blocks, so every entry that
// starts on a block boundary still does.
#include "pak/rewrite_plan.h"

#include <algorithm>
#include <new>
#include <set>
#include <utility>

#include "platform/byte_reader.h"

namespace vesmar {
namespace {

// Larger sources are refused outright, so no sum below can overflow.
constexpr std::uint64_t kMaxSourceSize = std::uint64_t{1} << 48;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

struct Cluster {
  std::uint64_t start = 0;
  std::uint64_t end = 0;          // past the last byte a member covers
  std::uint64_t slotEnd = 0;      // end rounded up to a block, short of what follows
  std::uint32_t firstMember = 0;  // into Planner::members, in (start, index) order
  std::uint32_t memberCount = 0;
  bool isIndex = false;
  bool firstEntryBefore = false;  // changed entry 0 is written just before it
};

// Where a stretch of the original went, for placing entries of size 0.
struct Span {
  std::uint64_t inStart = 0;
  std::uint64_t inEnd = 0;
  std::uint64_t outStart = 0;
  std::uint64_t outLength = 0;
};

struct Planner {
  Planner(const RewriteRequest& request_, RewritePlan& plan_, PakWriteProblem& problem_)
      : request(request_), plan(plan_), problem(problem_), blockSize(request_.blockSize) {}

  const RewriteRequest& request;
  RewritePlan& plan;
  PakWriteProblem& problem;
  std::uint64_t blockSize;

  std::vector<Cluster> clusters;
  std::vector<std::uint32_t> members;
  std::vector<std::uint32_t> clusterOf;                        // per entry of size > 0
  std::vector<std::pair<std::uint32_t, std::uint32_t>> after;  // (cluster, entry), ascending
  std::vector<std::pair<std::uint64_t, std::uint32_t>> atGap;  // (offset, entry), ascending
  std::vector<std::uint64_t> newStart;
  std::vector<Span> spans;
  std::size_t nextAfter = 0;
  std::size_t nextAtGap = 0;

  const RewriteEntry& At(std::uint32_t i) const { return request.entries[i]; }
  std::uint64_t End(std::uint32_t i) const { return At(i).start + At(i).size; }
  std::uint64_t AlignUp(std::uint64_t value) const {
    return (value + blockSize - 1) / blockSize * blockSize;
  }
  std::uint64_t Out() const { return plan.size; }

  void Emit(SegmentKind kind, std::uint32_t entry, std::uint64_t from, std::uint64_t length) {
    if (length == 0) return;
    if (kind == SegmentKind::Zeros || kind == SegmentKind::Original) entry = 0;
    if (!plan.segments.empty()) {
      RewriteSegment& last = plan.segments.back();
      if (last.kind == kind && last.entry == entry &&
          (kind == SegmentKind::Zeros || last.from + last.length == from)) {
        last.length += length;
        plan.size += length;
        return;
      }
    }
    plan.segments.push_back({kind, entry, from, length});
    plan.size += length;
  }

  void Note(std::uint64_t inStart, std::uint64_t inEnd, std::uint64_t outStart) {
    if (inEnd > inStart) spans.push_back({inStart, inEnd, outStart, Out() - outStart});
  }

  bool CheckEntries() {
    if (request.fileSize > kMaxSourceSize) return Fail(problem, PakWriteFailure::TooLarge);
    for (std::uint32_t i = 0; i < request.entries.size(); ++i) {
      const RewriteEntry& entry = At(i);
      if (entry.size > 0 && !RangeFits(entry.start, entry.size)) {
        return Fail(problem, PakWriteFailure::EntryOutsideArchive, i);
      }
      if (entry.changed && entry.newSize == 0) {
        return Fail(problem, PakWriteFailure::EmptyReplacement, i);
      }
      if (entry.changed && entry.newSize > 0xFFFFFFFFu) {
        return Fail(problem, PakWriteFailure::TooLarge, i);
      }
    }
    return true;
  }

  bool RangeFits(std::uint64_t start, std::uint64_t size) const {
    return start <= request.fileSize && request.fileSize - start >= size;
  }

  void FormClusters() {
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < request.entries.size(); ++i) {
      if (At(i).size > 0) order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return At(a).start != At(b).start ? At(a).start < At(b).start : a < b;
    });
    clusterOf.assign(request.entries.size(), kNone);
    Cluster index;
    index.end = request.indexEnd;
    index.isIndex = true;
    clusters.push_back(index);
    for (std::uint32_t i : order) {
      if (At(i).start >= clusters.back().end) {
        Cluster next;
        next.start = At(i).start;
        next.end = End(i);
        next.firstMember = static_cast<std::uint32_t>(members.size());
        clusters.push_back(next);
      }
      Cluster& current = clusters.back();
      current.end = std::max(current.end, End(i));
      ++current.memberCount;
      members.push_back(i);
      clusterOf[i] = static_cast<std::uint32_t>(clusters.size() - 1);
    }
    for (std::size_t k = 0; k < clusters.size(); ++k) {
      Cluster& c = clusters[k];
      const std::uint64_t next = k + 1 < clusters.size() ? clusters[k + 1].start : request.fileSize;
      c.slotEnd = c.isIndex ? c.end : std::min(AlignUp(c.end), std::max(next, c.end));
    }
  }

  // The cluster `p` falls in or after: the last one starting at or before it.
  std::uint32_t ClusterAt(std::uint64_t p) const {
    const auto it = std::upper_bound(clusters.begin(), clusters.end(), p,
                                     [](std::uint64_t v, const Cluster& c) { return v < c.start; });
    return static_cast<std::uint32_t>(it - clusters.begin() - 1);
  }

  // A changed entry that cannot take a slot of its own where it was.
  bool Detach(std::uint32_t k, std::uint32_t i) {
    Cluster& c = clusters[k];
    if (c.isIndex) return Fail(problem, PakWriteFailure::EntryInsideIndex, i);
    if (i != 0) {
      after.emplace_back(k, i);
    } else if (c.start == At(0).start) {
      c.firstEntryBefore = true;
    } else {
      return Fail(problem, PakWriteFailure::SharedFirstEntry, 0);
    }
    return true;
  }

  bool PlaceChanged() {
    for (std::uint32_t i = 0; i < request.entries.size(); ++i) {
      const RewriteEntry& entry = At(i);
      if (!entry.changed) continue;
      if (entry.size > 0) {
        const Cluster& c = clusters[clusterOf[i]];
        if (c.isIndex) return Fail(problem, PakWriteFailure::EntryInsideIndex, i);
        if (c.memberCount > 1 && !Detach(clusterOf[i], i)) return false;
        continue;
      }
      // Size 0 before: no slot; inside a cluster it goes with that cluster.
      if (entry.start >= request.fileSize) {
        atGap.emplace_back(request.fileSize, i);
        continue;
      }
      const std::uint32_t k = ClusterAt(entry.start);
      if (entry.start < clusters[k].end) {
        if (!Detach(k, i)) return false;
      } else {
        atGap.emplace_back(entry.start, i);
      }
    }
    std::stable_sort(after.begin(), after.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(atGap.begin(), atGap.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
  }

  void Insert(std::uint32_t i) {
    Emit(SegmentKind::Zeros, 0, 0, AlignUp(Out()) - Out());
    newStart[i] = Out();
    const std::uint64_t size = At(i).newSize;
    Emit(SegmentKind::NewEntry, i, 0, size);
    Emit(SegmentKind::Zeros, 0, 0, AlignUp(size) - size);
  }

  // Original bytes [from, to) no entry covers, with the inserts that fall in them.
  void Gap(std::uint64_t from, std::uint64_t to, bool last) {
    while (nextAtGap < atGap.size() &&
           (atGap[nextAtGap].first < to || (last && atGap[nextAtGap].first <= to))) {
      const std::uint64_t at = std::max(atGap[nextAtGap].first, from);
      const std::uint64_t outStart = Out();
      Emit(SegmentKind::Original, 0, from, at - from);
      Note(from, at, outStart);
      Insert(atGap[nextAtGap].second);
      from = at;
      ++nextAtGap;
    }
    const std::uint64_t outStart = Out();
    Emit(SegmentKind::Original, 0, from, to - from);
    Note(from, to, outStart);
  }

  // Cluster bytes [from, to): each byte from the first unchanged member (in
  // table order) that covers it, zeros where only changed members did.
  void Paint(const Cluster& c, std::uint64_t from, std::uint64_t to) {
    if (c.memberCount == 1) {
      const std::uint32_t m = members[c.firstMember];
      if (!At(m).changed) {
        Emit(SegmentKind::Entry, m, from - At(m).start, to - from);
        return;
      }
    }
    std::vector<std::pair<std::uint64_t, std::int64_t>> events;  // (offset, +1 + m or -(1 + m))
    for (std::uint32_t k = 0; k < c.memberCount; ++k) {
      const std::uint32_t m = members[c.firstMember + k];
      const std::uint64_t start = std::max(At(m).start, from);
      const std::uint64_t end = std::min(End(m), to);
      if (At(m).changed || start >= end) continue;
      events.emplace_back(start, std::int64_t{m} + 1);
      events.emplace_back(end, -(std::int64_t{m} + 1));
    }
    std::sort(events.begin(), events.end());
    std::set<std::uint32_t> active;
    std::uint64_t at = from;
    for (std::size_t e = 0; e <= events.size(); ++e) {
      const std::uint64_t next = e < events.size() ? events[e].first : to;
      if (next > at) {
        if (active.empty()) {
          Emit(SegmentKind::Zeros, 0, 0, next - at);
        } else {
          const std::uint32_t m = *active.begin();
          Emit(SegmentKind::Entry, m, at - At(m).start, next - at);
        }
        at = next;
      }
      if (e == events.size()) break;
      const std::int64_t event = events[e].second;
      if (event > 0) {
        active.insert(static_cast<std::uint32_t>(event - 1));
      } else {
        active.erase(static_cast<std::uint32_t>(-event - 1));
      }
    }
  }

  bool LayIndex(const Cluster& c) {
    const std::uint64_t oldEnd = request.indexEnd;
    const std::uint64_t newEnd = request.newIndexLength;
    Emit(SegmentKind::Index, 0, 0, newEnd);
    if (newEnd != oldEnd) {
      if (c.memberCount > 0) {
        return Fail(problem, PakWriteFailure::EntryInsideIndex, members[c.firstMember]);
      }
      // Pad so the rest moves by whole blocks.
      Emit(SegmentKind::Zeros, 0, 0,
           (oldEnd % blockSize + blockSize - newEnd % blockSize) % blockSize);
      Note(0, oldEnd, 0);
      return true;
    }
    if (c.end > oldEnd) Paint(c, oldEnd, c.end);
    for (std::uint32_t k = 0; k < c.memberCount; ++k) {
      const std::uint32_t m = members[c.firstMember + k];
      newStart[m] = At(m).start;
      plan.indexAliases.push_back(m);
    }
    Note(0, c.end, 0);
    return true;
  }

  bool Walk() {
    newStart.assign(request.entries.size(), 0);
    std::uint64_t in = 0;
    for (std::uint32_t k = 0; k < clusters.size(); ++k) {
      const Cluster& c = clusters[k];
      if (c.isIndex) {
        if (!LayIndex(c)) return false;
        in = c.end;
        continue;
      }
      Gap(in, c.start, false);
      if (c.firstEntryBefore) Insert(0);
      const std::uint64_t outStart = Out();
      const std::uint32_t first = members[c.firstMember];
      if (c.memberCount == 1 && At(first).changed) {
        newStart[first] = outStart;
        const std::uint64_t size = At(first).newSize;
        Emit(SegmentKind::NewEntry, first, 0, size);
        Emit(SegmentKind::Zeros, 0, 0, AlignUp(size) - size);
        Note(c.start, c.slotEnd, outStart);
        in = c.slotEnd;
      } else {
        Paint(c, c.start, c.end);
        for (std::uint32_t m = 0; m < c.memberCount; ++m) {
          const std::uint32_t i = members[c.firstMember + m];
          if (!At(i).changed) newStart[i] = outStart + (At(i).start - c.start);
        }
        Note(c.start, c.end, outStart);
        Gap(c.end, c.slotEnd, false);
        in = c.slotEnd;
      }
      for (; nextAfter < after.size() && after[nextAfter].first == k; ++nextAfter) {
        Insert(after[nextAfter].second);
      }
    }
    Gap(in, request.fileSize, true);
    return true;
  }

  // Entries of size 0 that stay so: where their offset went, on a block.
  std::uint64_t MapPoint(std::uint64_t p) const {
    std::uint64_t mapped = Out();
    const auto it = std::upper_bound(spans.begin(), spans.end(), p,
                                     [](std::uint64_t v, const Span& s) { return v < s.inStart; });
    if (it != spans.begin()) {
      const Span& s = *(it - 1);
      if (p < s.inEnd) {
        mapped = s.outStart + std::min(p - s.inStart, s.outLength);
      } else {
        mapped = s.outStart + s.outLength + (p - s.inEnd);
      }
    }
    return mapped / blockSize * blockSize;
  }

  bool FillTable() {
    const std::uint32_t count = static_cast<std::uint32_t>(request.entries.size());
    plan.table.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const RewriteEntry& entry = At(i);
      // Past the end an entry of size 0 has no place to move with: it stays.
      if (entry.size == 0 && !entry.changed) {
        newStart[i] = entry.start < request.fileSize ? MapPoint(entry.start) : entry.start;
      }
      if (newStart[i] % blockSize != 0) {
        return Fail(problem, PakWriteFailure::LayoutUnsupported, i);
      }
      if (newStart[i] / blockSize > 0xFFFFFFFFu) return Fail(problem, PakWriteFailure::TooLarge, i);
      plan.table[i].blockOffset = static_cast<std::uint32_t>(newStart[i] / blockSize);
      plan.table[i].size = static_cast<std::uint32_t>(entry.changed ? entry.newSize : entry.size);
    }
    return true;
  }

  // The header's dataOffset keeps its place within entry 0's block; then the
  // table must still be found and the index end before the data area.
  bool CheckReadable() {
    if (plan.size > kPakMaxArchiveSize) return Fail(problem, PakWriteFailure::TooLarge);
    const std::uint64_t firstStart = At(0).start;
    if (request.dataOffset < firstStart || request.dataOffset - firstStart >= blockSize) {
      return Fail(problem, PakWriteFailure::LayoutUnsupported, 0);
    }
    const std::uint64_t dataOffset = newStart[0] + (request.dataOffset - firstStart);
    if (dataOffset > 0xFFFFFFFFu) return Fail(problem, PakWriteFailure::TooLarge);
    if (dataOffset < request.newIndexLength)
      return Fail(problem, PakWriteFailure::IndexPastDataArea);
    plan.dataOffset = static_cast<std::uint32_t>(dataOffset);
    if (request.stretch.size() % 4 != 0) return Fail(problem, PakWriteFailure::StretchMisaligned);
    const std::uint64_t marker = dataOffset / blockSize;
    for (std::size_t at = 0; at < request.stretch.size(); at += 4) {
      if (LoadU32Le(request.stretch.data() + at) == marker) {
        return Fail(problem, PakWriteFailure::MarkerInStretch);
      }
    }
    return true;
  }

  bool Run() {
    if (blockSize == 0 || request.entries.empty() || request.indexEnd > request.fileSize) {
      return Fail(problem, PakWriteFailure::LayoutUnsupported);
    }
    if (!CheckEntries()) return false;
    FormClusters();
    return PlaceChanged() && Walk() && FillTable() && CheckReadable();
  }
};

}  // namespace

bool PlanPakRewrite(const RewriteRequest& request, RewritePlan& plan, PakWriteProblem& problem) {
  return BuildOrFail(plan, problem, [&](RewritePlan& made) {
    Planner planner(request, made, problem);
    return planner.Run();
  });
}

}  // namespace vesmar
