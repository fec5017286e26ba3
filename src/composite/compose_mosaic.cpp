// The two four-tile pictures: tiles of 1280x960 drawn at 3/8 into the
// quarters of a cleared 960x720 canvas. No rule, fill or mirror applies here.
#include <vector>

#include "composite/compose_entry.h"
#include "pak/entry_lookup.h"
#include "placement/cz_to_dib.h"

namespace vesmar {
namespace {

struct MosaicTile {
  std::int32_t x;  // source pixels before the 3/8 scale, y from the top
  std::int32_t y;
  const char* entries[2];  // for virtual entries 11 and 12
};

constexpr MosaicTile kMosaicTiles[4] = {
    {0, 0, {"fly01", "fly05"}},
    {0, 960, {"fly02", "fly06"}},
    {1280, 0, {"fly03", "fly07"}},
    {1280, 960, {"fly04", "fly08"}},
};

constexpr ScaleFraction kTileScale{3, 8};

}  // namespace

bool ComposeMosaic(FileHandle file, const PakIndex& index, std::int32_t virtualNumber, Dib& out) {
  out.block.Reset();
  if (virtualNumber != 11 && virtualNumber != 12) return false;
  const std::size_t column = virtualNumber == 11 ? 0 : 1;
  // Cleared first: tiles smaller than a quarter, or moved by their own
  // offsets, leave black rather than whatever the block held.
  if (!CreateDib(24, 960, 720, true, 0x00, out)) return false;
  for (const MosaicTile& tile : kMosaicTiles) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t entryIndex = 0;
    if (!ReadEntry(file, index, tile.entries[column], bytes, entryIndex) ||
        !OverlayCzImage(bytes.data(), bytes.size(), {tile.x, tile.y, kTileScale, kTileScale},
                        out)) {
      out.block.Reset();
      return false;
    }
  }
  return true;
}

}  // namespace vesmar
