// Code page 932 decoding and encoding of entry names over constant tables: one
// table lookup per double-byte character when decoding, a binary search over
// the characters in order when encoding. No state, no locale, no allocation
// beyond the output string (none at all when decoding into a given buffer).
#include "names/name_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "names/cp932_table.h"

namespace vesmar {
namespace {

constexpr char16_t kHalfWidthFirst = u'\uFF61';  // byte 0xA1; 0xA1-0xDF are single bytes
constexpr std::uint8_t kHalfWidthByteFirst = 0xA1;
constexpr std::uint8_t kHalfWidthByteLast = 0xDF;

// The character of (lead, trail), or 0 when the pair does not decode.
char16_t DoubleByteCharacter(int row, std::uint8_t trail) {
  if (trail < kCp932TrailFirst || trail > kCp932TrailLast) return 0;
  return kCp932DoubleByte[static_cast<std::size_t>(row) * kCp932TrailCount +
                          (trail - kCp932TrailFirst)];
}

// Eight ASCII bytes, in file order in `word`, as eight UTF-16 units: each
// half spread so byte k lands in bits 16k.
void WidenAscii8(std::uint64_t word, char16_t* text) {
  for (int half = 0; half < 2; ++half) {
    std::uint64_t units = (word >> (32 * half)) & 0xFFFFFFFFu;
    units = (units | (units << 16)) & 0x0000FFFF0000FFFFu;
    units = (units | (units << 8)) & 0x00FF00FF00FF00FFu;
    std::memcpy(text + 4 * half, &units, 8);  // little-endian on every target
  }
}

}  // namespace

std::size_t DecodeEntryNameInto(std::string_view bytes, char16_t* text) {
  const std::size_t n = bytes.size();
  char16_t* out = text;
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII, the usual case: eight bytes a step, then one at a time.
    for (; n - i >= 8; i += 8, out += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);  // bytes in order: little-endian on every target
      if ((word & 0x8080808080808080u) != 0) break;
      WidenAscii8(word, out);
    }
    while (i < n && static_cast<std::uint8_t>(bytes[i]) < 0x80) {
      *out++ = static_cast<char16_t>(bytes[i++]);
    }
    if (i == n) break;
    const auto byte = static_cast<std::uint8_t>(bytes[i++]);  // 0x80 or above
    if (byte >= kHalfWidthByteFirst && byte <= kHalfWidthByteLast) {
      *out++ = static_cast<char16_t>(kHalfWidthFirst + (byte - kHalfWidthByteFirst));
      continue;
    }
    const int row = Cp932LeadRow(byte);
    if (row >= 0 && i < n) {
      const char16_t c = DoubleByteCharacter(row, static_cast<std::uint8_t>(bytes[i]));
      if (c != 0) {
        *out++ = c;
        ++i;
        continue;
      }
    }
    // A lone or misplaced lead, an unassigned byte, or a duplicate code: the
    // byte alone; the next byte starts afresh.
    *out++ = static_cast<char16_t>(kByteFallbackFirst + (byte - 0x80));
  }
  return static_cast<std::size_t>(out - text);
}

std::u16string DecodeEntryName(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  text.resize(DecodeEntryNameInto(bytes, text.data()));
  return text;
}

bool EncodeEntryName(std::u16string_view text, std::string& bytes) {
  bytes.clear();
  bytes.reserve(text.size() * 2);
  for (const char16_t c : text) {
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if (c >= kByteFallbackFirst && c < kByteFallbackFirst + 0x80) {
      bytes.push_back(static_cast<char>(0x80 + (c - kByteFallbackFirst)));
    } else if (c >= kHalfWidthFirst &&
               c <= kHalfWidthFirst + (kHalfWidthByteLast - kHalfWidthByteFirst)) {
      bytes.push_back(static_cast<char>(kHalfWidthByteFirst + (c - kHalfWidthFirst)));
    } else {
      const std::uint16_t* end = kCp932ByCharacter + kCp932CharacterCount;
      const std::uint16_t* found = std::lower_bound(
          kCp932ByCharacter, end, c,
          [](std::uint16_t position, char16_t key) { return kCp932DoubleByte[position] < key; });
      if (found == end || kCp932DoubleByte[*found] != c) {
        bytes.clear();
        return false;
      }
      const std::size_t row = *found / kCp932TrailCount;
      bytes.push_back(static_cast<char>(Cp932LeadOfRow(row)));
      bytes.push_back(static_cast<char>(kCp932TrailFirst + *found % kCp932TrailCount));
    }
  }
  return true;
}

}  // namespace vesmar
