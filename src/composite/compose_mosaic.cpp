// The two four-tile pictures: tiles of 1280x960 drawn at 3/8 into the
// quarters of a cleared 960x720 canvas. No rule, fill or mirror applies here.
#include <vector>

#include "composite/compose_entry.h"
#include "composite/mosaic_tiles.h"
#include "pak/entry_lookup.h"
#include "placement/cz_to_dib.h"

namespace vesmar {

bool ComposeMosaic(FileHandle file, const PakIndex& index, std::int32_t virtualNumber, Dib& out) {
  out.block.Reset();
  if (!IsMosaicNumber(virtualNumber)) return false;
  const std::size_t column = MosaicColumn(virtualNumber);
  // Cleared first: tiles smaller than a quarter, or moved by their own
  // offsets, leave black rather than whatever the block held.
  if (!CreateDib(kMosaicBits, kMosaicWidth, kMosaicHeight, true, 0x00, out)) return false;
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
