// Writing one LZW block. Greedy longest match, one dictionary probe per input
// byte: the table is a flat array of (tagged key, code) slots probed linearly,
// so nothing is allocated per code and a new block costs no clearing.
#include <algorithm>
#include <cstring>
#include <new>

#include "cz/cz_lzw_encode.h"

namespace vesmar {
namespace {

constexpr std::uint32_t kSlotBits = 17;
constexpr std::uint32_t kSlotCount = 1u << kSlotBits;
constexpr std::uint32_t kSlotMask = kSlotCount - 1;
constexpr std::uint32_t kTagShift = 24;  // keys are 24 bits: 16-bit prefix code, 8-bit byte
constexpr std::uint32_t kTagMask = 0xFFu << kTagShift;

inline std::uint32_t SlotOf(std::uint32_t key) {
  return (key * 2654435761u) >> (32 - kSlotBits);
}

// Moves to the next block's tag; after tag 255 the slots are cleared and the
// tags start again at 1 (0 is what a cleared slot holds).
void StartBlock(LzwEncodeTable& table) {
  if (table.tag == 255) {
    std::fill(table.slots.begin(), table.slots.end(), LzwEncodeSlot{0, 0});
    table.tag = 0;
  }
  ++table.tag;
}

inline void PutCode(std::uint8_t* codes, std::uint32_t index, std::uint32_t code) {
  codes[2 * std::size_t{index}] = static_cast<std::uint8_t>(code);
  codes[2 * std::size_t{index} + 1] = static_cast<std::uint8_t>(code >> 8);
}

}  // namespace

bool PrepareLzwEncodeTable(LzwEncodeTable& table) {
  table = {};
  try {
    table.slots.assign(kSlotCount, LzwEncodeSlot{0, 0});
  } catch (const std::bad_alloc&) {
    table = {};
    return false;
  }
  return true;
}

std::uint32_t EncodeLzwBlock(const std::uint8_t* raw, std::uint32_t size, LzwEncodeTable& table,
                             std::uint8_t* codes, std::uint32_t& codeCount) {
  StartBlock(table);
  LzwEncodeSlot* const slots = table.slots.data();
  const std::uint32_t tag = table.tag << kTagShift;
  // The decoder's previous string starts as one 0x00 byte, so its first code
  // defines entry 256: 0x00 followed by the block's first byte.
  const std::uint32_t firstKey = raw[0];
  slots[SlotOf(firstKey)] = {tag | firstKey, 256};
  std::uint32_t next = 257;
  std::uint32_t count = 0;
  std::uint32_t current = raw[0];  // code of the longest match so far
  std::uint32_t position = 1;
  while (position < size) {
    const std::uint32_t key = (current << 8) | raw[position];
    std::uint32_t slot = SlotOf(key);
    std::uint32_t found = 0;  // 0: no entry (no key maps to code 0)
    for (;;) {
      const LzwEncodeSlot s = slots[slot];
      if (s.taggedKey == (tag | key)) {
        found = s.code;
        break;
      }
      if ((s.taggedKey & kTagMask) != tag) break;  // empty for this block
      slot = (slot + 1) & kSlotMask;
    }
    if (found != 0) {
      current = found;
      ++position;
      continue;
    }
    PutCode(codes, count++, current);
    // A full block ends here; the byte at `position` starts the next one.
    if (count == kLzwMaxBlockCodes) {
      codeCount = count;
      return position;
    }
    // The entry the decoder defines at the next code: this string plus the
    // next one's first byte. After at most 65,279 codes, so next <= 65,535.
    slots[slot] = {tag | key, next++};
    current = raw[position++];
  }
  PutCode(codes, count++, current);
  codeCount = count;
  return size;
}

}  // namespace vesmar
