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
  std::vector<std::vector<std::uint8_t>> dictionary(256);
  for (int i = 0; i < 256; ++i) dictionary[i] = {static_cast<std::uint8_t>(i)};
  std::vector<std::uint8_t> previous = {0};
  std::vector<std::uint8_t> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (dictionary.size() == 65536) {
      ok = false;  // the decoder would not read this code
      break;
    }
    const std::uint32_t code = LoadU16(codes + 2 * std::size_t{i});
    std::vector<std::uint8_t> current;
    if (code < dictionary.size()) {
      current = dictionary[code];
    } else if (code == dictionary.size()) {
      current = previous;
      current.push_back(previous[0]);
    } else {
      ok = false;
      break;
    }
    out.insert(out.end(), current.begin(), current.end());
    std::vector<std::uint8_t> entry = previous;
    entry.push_back(current[0]);
    dictionary.push_back(std::move(entry));
    previous = std::move(current);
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
