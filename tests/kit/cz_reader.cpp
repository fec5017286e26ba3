// The strict CZ reader of the tests; see cz_reader.h. Slow and plain on
// purpose: a dictionary of whole strings, no shared state with the library.
#include "kit/cz_reader.h"

#include "kit/little_endian.h"

namespace kit {

CzLayout ReadCzLayout(const std::vector<std::uint8_t>& file) {
  CzLayout layout;
  if (file.size() < 15) return layout;
  const std::uint32_t headerLength = LoadU32(file.data() + 4);
  const std::uint16_t bpp = LoadU16(file.data() + 12);
  layout.headerSize = headerLength < 16 ? 15 : headerLength < 29 ? 28 : 36;
  layout.payloadAt = layout.headerSize + ((bpp == 8 || bpp > 32) ? 1024 : 0);
  if (file.size() < layout.payloadAt) return layout;
  if (file[2] == '0') {
    layout.ok = true;
    return layout;
  }
  std::size_t at = layout.payloadAt;
  if (file.size() < at + 4) return layout;
  const std::uint32_t count = LoadU32(file.data() + at);
  at += 4;
  if ((file.size() - at) / 8 < count) return layout;
  for (std::uint32_t i = 0; i < count; ++i, at += 8) {
    layout.blocks.push_back({LoadU32(file.data() + at), LoadU32(file.data() + at + 4)});
  }
  layout.codesAt = at;
  layout.ok = true;
  return layout;
}

std::vector<std::uint8_t> LzwDecodeReference(const std::uint8_t* codes, std::uint32_t count,
                                             bool& ok) {
  ok = true;
  // The classic tree form: each entry is its prefix's code plus one byte, and
  // a string is spelled backwards along the prefixes. Entry 65,536 stands for
  // the starting previous string, the single 0x00 byte.
  constexpr std::uint32_t kStart = 65536;
  std::vector<std::uint32_t> prefix(65537, kStart);
  std::vector<std::uint8_t> last(65537, 0);
  std::vector<std::uint32_t> length(65537, 1);
  std::vector<std::uint8_t> first(65537, 0);
  for (std::uint32_t i = 0; i < 256; ++i) {
    last[i] = static_cast<std::uint8_t>(i);
    first[i] = static_cast<std::uint8_t>(i);
  }
  std::uint32_t next = 256;
  std::uint32_t previous = kStart;
  std::vector<std::uint8_t> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (next == 65536) {
      ok = false;  // the decoder would not read this code
      break;
    }
    const std::uint32_t code = LoadU16(codes + 2 * std::size_t{i});
    if (code > next) {
      ok = false;
      break;
    }
    // The new entry: the previous string plus the current one's first byte,
    // which for the code being defined is the previous string's own first.
    const std::uint8_t head = code == next ? first[previous] : first[code];
    prefix[next] = previous;
    last[next] = head;
    length[next] = length[previous] + 1;
    first[next] = first[previous];
    ++next;
    const std::size_t at = out.size();
    out.resize(at + length[code]);
    std::uint32_t walk = code;
    for (std::size_t k = out.size(); k > at; walk = prefix[walk]) out[--k] = last[walk];
    previous = code;
  }
  return out;
}

std::vector<std::uint8_t> DecodeCzBlocksStrictly(const std::vector<std::uint8_t>& file, bool& ok) {
  const CzLayout layout = ReadCzLayout(file);
  ok = layout.ok && !layout.blocks.empty();
  std::vector<std::uint8_t> out;
  std::size_t at = layout.codesAt;
  for (const CzBlockEntry& block : layout.blocks) {
    if (!ok || (file.size() - at) / 2 < block.codeCount) {
      ok = false;
      break;
    }
    bool clean = false;
    const std::vector<std::uint8_t> bytes =
        LzwDecodeReference(file.data() + at, block.codeCount, clean);
    if (!clean || bytes.size() != block.rawSize) ok = false;
    out.insert(out.end(), bytes.begin(), bytes.end());
    at += 2 * std::size_t{block.codeCount};
  }
  if (at != file.size()) ok = false;
  return out;
}

}  // namespace kit
