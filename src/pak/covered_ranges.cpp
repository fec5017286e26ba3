// The union of the index and the entries' bytes.
#include "pak/covered_ranges.h"

#include <algorithm>

namespace vesmar {

// Gathers the index and the non-empty entries as half-open ranges, sorts them by start, then
// merges them in one pass.
std::vector<ByteRange> CoveredRanges(const PakParts& parts) {
  const std::uint64_t blockSize = PakPartsHeader(parts).blockSize;
  std::vector<ByteRange> ranges{{0, parts.indexEnd}};
  for (const PakEntry& entry : parts.entries) {
    if (entry.size == 0) continue;
    const std::uint64_t start = entry.blockOffset * blockSize;
    ranges.push_back({start, start + entry.size});
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.start < b.start; });
  std::vector<ByteRange> joined;
  for (const ByteRange& range : ranges) {
    // With starts sorted, a range can only meet the last joined one. The max keeps that one's end
    // when the new range lies inside it: [0, 100) then [20, 50) stays [0, 100).
    if (!joined.empty() && range.start <= joined.back().end) {
      joined.back().end = std::max(joined.back().end, range.end);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

}  // namespace vesmar
