// Decoding one LZW block. Every string a code stands for is a run of bytes
// already written to this block's output (the previous string followed by the
// first byte of the one after it), so an entry is just a pointer and a length
// into the output: no string store, no copy of the previous string, and the
// memory used is the fixed dictionary whatever the input.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "cz/cz_lzw.h"

namespace vesmar {
namespace {

// Strings up to this long are copied as one fixed 16-byte chunk when the
// region has room for it; the bytes past the string are overwritten by the
// strings that follow, or cleared when the block ends.
constexpr std::uint32_t kShortString = 16;

inline void CopyChunk(std::uint8_t* to, const std::uint8_t* from) {
  // The whole chunk is loaded before anything is stored: it may overlap the
  // bytes it lands on, though never the string's own bytes.
  std::uint8_t chunk[kShortString];
  std::memcpy(chunk, from, kShortString);
  std::memcpy(to, chunk, kShortString);
}

// Codes are read as native u16s and the fast run moves an entry as one 64-bit
// word, start in its low half: both need a little-endian processor, as every
// target of the library is.
static_assert(sizeof(LzwEntry) == 8 && offsetof(LzwEntry, start) == 0 &&
              std::endian::native == std::endian::little);

// Code i of a block.
inline std::uint32_t CodeAt(const std::uint8_t* codes, std::uint32_t i) {
  std::uint16_t code;
  std::memcpy(&code, codes + 2 * std::size_t{i}, 2);
  return code;
}

}  // namespace

std::uint64_t LzwMaxOutput(std::uint32_t codeCount) {
  const std::uint64_t n = codeCount;
  return n * (n + 3) / 2;
}

std::uint32_t LzwEntriesFor(std::uint32_t codeCount) {
  return 256 + std::min<std::uint32_t>(codeCount, static_cast<std::uint32_t>(kLzwMaxEntries - 256));
}

LzwBufferLayout LzwBufferLayoutFor(std::uint32_t totalRawSize, std::uint32_t mostCodes) {
  LzwBufferLayout layout;
  layout.seedOffset = totalRawSize;
  layout.entriesAt = (std::uint64_t{totalRawSize} + kLzwSeedSize + alignof(LzwEntry) - 1) /
                     alignof(LzwEntry) * alignof(LzwEntry);
  layout.entryCount = LzwEntriesFor(mostCodes);
  layout.size = layout.entriesAt + std::uint64_t{layout.entryCount} * sizeof(LzwEntry);
  return layout;
}

bool LzwRegionsLayoutFor(std::uint32_t regions, std::uint32_t regionSize, std::uint32_t mostCodes,
                         LzwBufferLayout& layout) {
  const std::uint64_t regionBytes = std::uint64_t{regions} * regionSize;
  if (regionBytes > UINT32_MAX - kLzwSeedSize) return false;
  layout = LzwBufferLayoutFor(static_cast<std::uint32_t>(regionBytes), mostCodes);
  return true;
}

std::uint32_t DecodeLzwRegion(const std::uint8_t* codes, std::uint32_t codeCount,
                              std::uint32_t rawSize, std::uint8_t* base, std::uint32_t regionOffset,
                              std::uint32_t seedOffset, LzwEntry* entries) {
  // Bytes 0-255 back the single-byte entries; 256 is the 0x00 the previous
  // string starts as, and 257 receives the first byte of the first string, so
  // that entry 256 (0x00 plus that byte) is contiguous like every other entry.
  std::uint8_t* seed = base + seedOffset;
  for (std::uint32_t i = 0; i < 256; ++i) {
    seed[i] = static_cast<std::uint8_t>(i);
    entries[i] = {seedOffset + i, 1};
  }
  std::memset(seed + 256, 0, kLzwSeedSize - 256);

  std::uint8_t* const output = base + regionOffset;
  LzwEntry previous = {seedOffset + 256, 1};
  std::uint32_t produced = 0;
  std::uint32_t chunkEnd = 0;  // end of the furthest chunk copy
  // Each code defines one entry, so code i defines entry 256 + i (`next`);
  // entry 65,535 is defined after 65,280 codes and the dictionary is full.
  const std::uint32_t usable =
      std::min<std::uint32_t>(codeCount, static_cast<std::uint32_t>(kLzwMaxEntries - 256));
  // While 16 bytes of the region are left, any string of up to 16 bytes fits
  // and is copied as one chunk.
  const std::uint32_t fastEnd = rawSize >= kShortString ? rawSize - kShortString : 0;
  std::uint32_t i = 0;
  while (i < usable) {
    // The careful step: the first code, a code at or above `next`, a long
    // string, and every code once fewer than 16 bytes of the region are left.
    const std::uint32_t code = CodeAt(codes, i);
    const std::uint32_t next = 256 + i;
    std::uint8_t* at = output + produced;
    std::uint32_t stringLength;
    // rawSize - produced never wraps: produced stays at or below rawSize.
    const std::uint32_t room = rawSize - produced;
    if (code < next) {
      const LzwEntry entry = entries[code];
      stringLength = entry.length;
      if (stringLength > room) break;
      // Entries point at bytes written before `at` (or at the seed), so the
      // string's bytes are never overwritten while they are copied.
      if (stringLength <= kShortString && room >= kShortString) {
        CopyChunk(at, base + entry.start);
        chunkEnd = produced + kShortString;
      } else {
        std::memcpy(at, base + entry.start, stringLength);
      }
    } else if (code == next) {
      stringLength = previous.length + 1;
      if (stringLength > room) break;
      const std::uint8_t* from = base + previous.start;
      if (previous.length < kShortString && room >= kShortString) {
        CopyChunk(at, from);
        chunkEnd = produced + kShortString;
      } else {
        std::memcpy(at, from, previous.length);
      }
      at[previous.length] = from[0];
    } else {
      break;
    }
    // The new entry is the previous string plus this string's first byte; for
    // every string but the first those bytes are already adjacent in the output.
    if (i == 0) seed[257] = at[0];
    entries[next] = {previous.start, previous.length + 1};
    previous = {regionOffset + produced, stringLength};
    produced += stringLength;
    ++i;

    // The fast run: codes below `next` standing for strings of up to 16
    // bytes, while 16 bytes of the region are left. It hands anything else
    // back to the careful step above.
    // Offsets are from `base` here, as the entries hold them, but held at the
    // width of a pointer.
    const std::uint8_t* codeAt = codes + 2 * std::size_t{i};
    const std::uint8_t* const codesEnd = codes + 2 * std::size_t{usable};
    const std::size_t runFrom = 256 + std::size_t{i};
    std::size_t defining = runFrom;
    std::size_t to = std::size_t{regionOffset} + produced;
    const std::size_t fastTo = std::size_t{regionOffset} + fastEnd;
    std::uint64_t previousPacked = previous.start | (std::uint64_t{previous.length} << 32);
    while (codeAt != codesEnd && to <= fastTo) {
      // A string adds at most 16 bytes, so this many codes stay within the
      // bound without checking it for each.
      const std::size_t leg = std::min<std::size_t>(static_cast<std::size_t>(codesEnd - codeAt) / 2,
                                                    (fastTo - to) / kShortString + 1);
      const std::uint8_t* const legEnd = codeAt + 2 * leg;
      for (; codeAt != legEnd; codeAt += 2, ++defining) {
        const std::size_t fastCode = CodeAt(codeAt, 0);
        if (fastCode >= defining) break;
        // The entry as one word: its start in the low half, its length in the high.
        std::uint64_t packed;
        std::memcpy(&packed, &entries[fastCode], 8);
        const std::uint32_t length = static_cast<std::uint32_t>(packed >> 32);
        if (length > kShortString) break;
        CopyChunk(base + to, base + static_cast<std::uint32_t>(packed));
        const std::uint64_t defined = previousPacked + (std::uint64_t{1} << 32);
        std::memcpy(&entries[defining], &defined, 8);
        previousPacked = (packed & 0xFFFFFFFF00000000u) | to;
        to += length;
      }
      if (codeAt != legEnd) break;  // handed back
    }
    if (defining != runFrom) {
      // The last chunk went where the last string starts.
      previous = {static_cast<std::uint32_t>(previousPacked),
                  static_cast<std::uint32_t>(previousPacked >> 32)};
      chunkEnd = previous.start - regionOffset + kShortString;
      produced = static_cast<std::uint32_t>(to - regionOffset);
      i = static_cast<std::uint32_t>(defining - 256);
    }
  }
  // What the last chunk copies left past the last string is cleared, so bytes
  // the block never reached hold 0 in a zeroed region.
  if (chunkEnd > produced) std::memset(output + produced, 0, chunkEnd - produced);
  return produced;
}

}  // namespace vesmar
