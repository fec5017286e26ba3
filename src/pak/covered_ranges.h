// Which bytes of an archive its index and entries cover, as ascending,
// disjoint ranges. What lies between them (padding, free space, stray
// bytes) is what a manifest records as fillers when it is not zero.
#pragma once

#include <cstdint>
#include <vector>

#include "pak/pak_parts.h"

namespace vesmar {

struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;  // past the last byte
};

// [0, indexEnd) and every entry's bytes, overlapping or touching ranges joined.
std::vector<ByteRange> CoveredRanges(const PakParts& parts);

}  // namespace vesmar
