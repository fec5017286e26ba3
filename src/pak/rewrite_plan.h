// The layout of a rebuilt archive. Everything keeps its place and its order
// in the file: an entry that changes takes its old slot (its bytes and the
// padding to the next block), and whatever follows moves by whole blocks, so
// unchanged entries, gaps and trailing bytes travel untouched and an archive
// with nothing changed comes out byte for byte. Planning checks everything a
// reader needs (table findable, index before the data area, 4 GiB) before a
// single byte is written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pak/pak_index.h"
#include "pak/pak_write_problem.h"

namespace vesmar {

// Nothing may reach or pass this: offsets and sizes are 32-bit in the table.
inline constexpr std::uint64_t kPakMaxArchiveSize = std::uint64_t{1} << 32;

struct RewriteEntry {
  std::uint64_t start = 0;  // original byte offset (blockOffset × blockSize)
  std::uint32_t size = 0;   // original size
  bool changed = false;
  std::uint64_t newSize = 0;  // when changed
};

struct RewriteRequest {
  std::uint32_t blockSize = 0;
  std::uint32_t dataOffset = 0;           // the original's
  std::uint64_t indexEnd = 0;             // where the original's index ended
  std::uint64_t newIndexLength = 0;       // the rebuilt index (the same unless its parts changed)
  std::uint64_t fileSize = 0;             // the original's length
  std::span<const std::uint8_t> stretch;  // between the header and the table
  std::span<const RewriteEntry> entries;
};

enum class SegmentKind : std::uint8_t {
  Index,     // the rebuilt index, from its byte `from`
  Zeros,     // padding, and bytes only changed entries used
  Original,  // bytes of the original no entry covers, from its offset `from`
  Entry,     // an unchanged entry's bytes, from its byte `from`
  NewEntry,  // a changed entry's new bytes, from its byte `from`
};

struct RewriteSegment {
  SegmentKind kind = SegmentKind::Zeros;
  std::uint32_t entry = 0;  // Entry and NewEntry
  std::uint64_t from = 0;
  std::uint64_t length = 0;
};

struct RewritePlan {
  std::vector<RewriteSegment> segments;  // the whole output, in order
  std::vector<PakEntry> table;           // the rebuilt entry records
  std::uint32_t dataOffset = 0;          // the rebuilt header's
  std::uint64_t size = 0;                // bytes the segments add up to
  // Unchanged entries whose bytes begin inside the index: their bytes there
  // must equal the rebuilt index's, which the caller checks.
  std::vector<std::uint32_t> indexAliases;
};

// On failure `plan` is empty and `problem` says why.
bool PlanPakRewrite(const RewriteRequest& request, RewritePlan& plan, PakWriteProblem& problem);

}  // namespace vesmar
