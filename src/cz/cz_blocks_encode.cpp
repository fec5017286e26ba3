// Writing a whole compressed payload block after block. A template's layout
// is kept only if every one of its blocks can be met exactly; otherwise each
// block runs until its dictionary is full, the layout that needs fewest blocks.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "cz/cz_lzw_encode.h"
#include "platform/byte_writer.h"

namespace vesmar {
namespace {

// Whether the raw sizes could describe `size` bytes at all; whether each
// block's bytes fit its codes is known only once it is written.
bool LayoutAddsUp(std::span<const CzBlock> layout, std::size_t size) {
  if (layout.empty()) return false;
  std::uint64_t total = 0;
  for (const CzBlock& block : layout) {
    if (block.rawSize == 0) return false;
    total += block.rawSize;
  }
  return total == size;
}

// Room for one more block's codes at the end of `codes`, whose first `used`
// bytes are taken.
void MakeRoom(std::vector<std::uint8_t>& codes, std::size_t used, std::uint32_t rawBytes) {
  const std::size_t room = 2 * std::size_t{std::min(rawBytes, kLzwMaxBlockCodes)};
  if (codes.size() < used + room) codes.resize(used + room);
}

// Writes the blocks with the given raw sizes; false when one of them does not
// fit in a block's codes.
bool EncodeWithLayout(const std::uint8_t* raw, std::span<const CzBlock> layout,
                      LzwEncodeTable& table, CzEncodedBlocks& out) {
  std::size_t used = 0;
  std::size_t at = 0;
  out.blocks.reserve(layout.size());
  for (const CzBlock& wanted : layout) {
    MakeRoom(out.codes, used, wanted.rawSize);
    std::uint32_t count = 0;
    const std::uint32_t covered =
        EncodeLzwBlock(raw + at, wanted.rawSize, table, out.codes.data() + used, count);
    if (covered != wanted.rawSize) return false;
    out.blocks.push_back({count, covered});
    used += 2 * std::size_t{count};
    at += covered;
  }
  out.codes.resize(used);
  return true;
}

void EncodeFullBlocks(const std::uint8_t* raw, std::size_t size, LzwEncodeTable& table,
                      CzEncodedBlocks& out) {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < size) {
    // size is below 4 GiB, checked by the caller.
    const auto rest = static_cast<std::uint32_t>(size - at);
    MakeRoom(out.codes, used, rest);
    std::uint32_t count = 0;
    const std::uint32_t covered =
        EncodeLzwBlock(raw + at, rest, table, out.codes.data() + used, count);
    out.blocks.push_back({count, covered});
    used += 2 * std::size_t{count};
    at += covered;
  }
  out.codes.resize(used);
}

}  // namespace

bool EncodeCzBlocks(const std::uint8_t* raw, std::size_t size, std::span<const CzBlock> layout,
                    CzEncodedBlocks& out) {
  out = {};
  if (raw == nullptr || size == 0) return false;
  // The table's sums are u32: a payload of 4 GiB or more cannot be described
  // (nor held at all by a 32-bit build).
  if constexpr (sizeof(std::size_t) > 4) {
    if (size > UINT32_MAX) return false;
  }
  try {
    LzwEncodeTable table;
    if (!PrepareLzwEncodeTable(table)) return false;
    if (LayoutAddsUp(layout, size) && EncodeWithLayout(raw, layout, table, out)) return true;
    out = {};
    EncodeFullBlocks(raw, size, table, out);
    return true;
  } catch (const std::bad_alloc&) {
    out = {};
    return false;
  } catch (const std::length_error&) {
    out = {};
    return false;
  }
}

void AppendCzBlocks(const CzEncodedBlocks& encoded, std::vector<std::uint8_t>& out) {
  AppendU32Le(out, static_cast<std::uint32_t>(encoded.blocks.size()));
  for (const CzBlock& block : encoded.blocks) {
    AppendU32Le(out, block.codeCount);
    AppendU32Le(out, block.rawSize);
  }
  out.insert(out.end(), encoded.codes.begin(), encoded.codes.end());
}

}  // namespace vesmar
