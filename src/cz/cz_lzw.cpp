// Decoding one LZW block. Every string a code stands for is a run of bytes
// already written to this block's output (the previous string followed by the
// first byte of the one after it), so an entry is just a pointer and a length
// into the output: no string store, no copy of the previous string, and the
// memory used is the fixed dictionary whatever the input.
#include <cstring>

#include "cz/cz_lzw.h"

namespace vesmar {

bool AllocateLzwWorkspace(LzwWorkspace& workspace) {
  if (!workspace.entries) workspace.entries.reset(new (std::nothrow) LzwEntry[kLzwMaxEntries]);
  return workspace.entries != nullptr;
}

std::uint64_t LzwMaxOutput(std::uint32_t codeCount) {
  const std::uint64_t n = codeCount;
  return n * (n + 3) / 2;
}

bool DecodeLzwBlock(const std::uint8_t* codes, std::uint32_t codeCount, std::uint32_t rawSize,
                    std::uint8_t* output) {
  LzwWorkspace workspace;
  return DecodeLzwBlock(codes, codeCount, rawSize, output, workspace);
}

bool DecodeLzwBlock(const std::uint8_t* codes, std::uint32_t codeCount, std::uint32_t rawSize,
                    std::uint8_t* output, LzwWorkspace& workspace) {
  if (rawSize == 0 || !AllocateLzwWorkspace(workspace)) return false;
  LzwEntry* entries = workspace.entries.get();

  // Bytes 0-255 back the single-byte entries; 256 is the 0x00 the previous
  // string starts as, and 257 receives the first byte of the first string, so
  // that entry 256 (0x00 plus that byte) is contiguous like every other entry.
  std::uint8_t seed[258];
  for (int i = 0; i < 256; ++i) {
    seed[i] = static_cast<std::uint8_t>(i);
    entries[i] = {seed + i, 1};
  }
  seed[256] = 0;
  seed[257] = 0;

  LzwEntry previous = {seed + 256, 1};
  std::uint32_t next = 256;
  std::uint64_t produced = 0;
  for (std::uint32_t i = 0; i < codeCount; ++i) {
    if (next >= kLzwMaxEntries) break;  // entry 65,535 is defined: the dictionary is full
    const std::uint32_t code = static_cast<std::uint32_t>(codes[2 * std::size_t{i}]) |
                               (static_cast<std::uint32_t>(codes[2 * std::size_t{i} + 1]) << 8);
    std::uint8_t* at = output + produced;
    std::uint32_t stringLength;
    if (code < next) {
      const LzwEntry entry = entries[code];
      stringLength = entry.length;
      if (produced + stringLength > rawSize) break;
      // Entries point at bytes written before `at`, so the ranges never overlap.
      std::memcpy(at, entry.start, stringLength);
    } else if (code == next) {
      stringLength = previous.length + 1;
      if (produced + stringLength > rawSize) break;
      std::memcpy(at, previous.start, previous.length);
      at[previous.length] = previous.start[0];
    } else {
      break;
    }
    // The new entry is the previous string plus this string's first byte; for
    // every string but the first those bytes are already adjacent in the output.
    if (previous.start == seed + 256) seed[257] = at[0];
    entries[next++] = {previous.start, previous.length + 1};
    previous = {at, stringLength};
    produced += stringLength;
  }
  return true;
}

}  // namespace vesmar
