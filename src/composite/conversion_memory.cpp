// The memory of a conversion, step by step as the pipeline takes it: the
// entry's bytes, then per render path the base's bytes, the bitmaps
// (DecodedBitmapOf, NewDibImageSize: the functions the decode and CreateDib
// size their blocks with) and the decodes' own buffers (CzDecodeWorkBytes):
// the larger of the two where one follows the other, both where the
// resampled path decodes them side by side.
#include "composite/conversion_memory.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bitmap/dib.h"
#include "composite/compose_entry.h"
#include "composite/mosaic_tiles.h"
#include "composite/render_paths.h"
#include "composite/text_buffers.h"
#include "composite/virtual_entry.h"
#include "cz/cz_decode_memory.h"
#include "pak/entry_lookup.h"
#include "pak/position_bits.h"

namespace vesmar {
namespace {

bool HeaderOf(const StoredPicture& picture, CzHeader& header) {
  std::size_t position = 0;
  return ParseCzHeader(picture.head.data(), picture.head.size(), position, header) &&
         header.complete;
}

// The decode's own buffers for a draw at this scale: an unscaled one decodes
// row by row (DrawsUnscaled, the draw's own choice).
std::uint64_t WorkOf(const StoredPicture& picture, ScaleFraction scaleX, ScaleFraction scaleY) {
  CzHeader header;
  const bool rows = HeaderOf(picture, header) && DrawsUnscaled(header, scaleX, scaleY);
  return CzDecodeWorkBytes(picture.head.data(), picture.head.size(), picture.size,
                           rows ? CzDecodeRoute::Rows : CzDecodeRoute::PixelBlock);
}
std::uint64_t WorkOf(const StoredPicture& picture, const CzPlacement& placement) {
  return WorkOf(picture, placement.scaleX, placement.scaleY);
}

// A packed Dib: both headers and the pixels in one block.
std::uint64_t BlockOf(const DecodedBitmap& bitmap) {
  return std::uint64_t{bitmap.imageSize} + kDibPixelOffset;
}

// The larger of two outcomes: peaks and finished bitmaps taken apart.
void TakeLarger(const ConversionMemory& other, ConversionMemory& memory) {
  memory.peak = std::max(memory.peak, other.peak);
  if (other.finished.imageSize > memory.finished.imageSize) memory.finished = other.finished;
}

// ReadEntry's lookup and checks, then the head.
bool FindStoredPicture(FileHandle file, const PakIndex& index, const char* name,
                       StoredPicture& picture, std::uint32_t& entryIndex) {
  std::uint8_t head[kEntryHeadSize];
  return FindEntry(file, name, index, head, entryIndex) &&
         ReadStoredPicture(file, index, entryIndex, picture);
}

// RenderComposite for a settled rule, beside `held` bytes already held.
void RenderMemory(FileHandle file, const PakIndex& index, const StoredPicture& entry,
                  const CompositionRule& rule, std::uint64_t held, ConversionMemory& memory) {
  memory = {};
  memory.peak = held;
  const RenderPath path = RenderPathOf(rule);
  DecodedBitmap bitmap;
  CzHeader header;
  if (path == RenderPath::Alone) {
    if (!HeaderOf(entry, header) ||
        !DecodedBitmapOf(header, CanvasOf(rule), PlacementOf(rule), bitmap)) {
      return;
    }
    memory.peak = held + BlockOf(bitmap) + WorkOf(entry, PlacementOf(rule));
    memory.finished = bitmap;
    return;
  }
  StoredPicture base;
  std::uint32_t baseIndex = 0;
  if (!FindStoredPicture(file, index, rule.baseName, base, baseIndex)) return;
  held += base.size;
  memory.peak = held;
  if (!HeaderOf(base, header)) return;
  // The base is decoded first, the entry drawn over it afterwards.
  if (path == RenderPath::OverBase) {
    const std::uint64_t work =
        std::max(WorkOf(base, PlacementOf(rule)), WorkOf(entry, PlacementOf(rule)));
    if (!DecodedBitmapOf(header, CanvasOf(rule), PlacementOf(rule), bitmap)) return;
    memory.peak = held + BlockOf(bitmap) + work;
    memory.finished = bitmap;
    return;
  }
  // In step: both pictures' row decodes open side by side, two composite
  // rows, then the canvas.
  const std::uint64_t work = WorkOf(base, CzPlacement{}) + WorkOf(entry, CzPlacement{});
  if (!DecodedBitmapOf(header, {0, 0, rule.depthOverride}, {}, bitmap)) return;
  held += work + 2 * DibStride(static_cast<std::uint32_t>(bitmap.width), bitmap.bitsPerPixel);
  memory.peak = held;
  DecodedBitmap canvas;
  canvas.width = rule.canvasWidth;
  canvas.height = rule.canvasHeight;
  canvas.bitsPerPixel = bitmap.bitsPerPixel;
  if (!NewDibImageSize(canvas.bitsPerPixel, static_cast<std::uint32_t>(rule.canvasWidth),
                       static_cast<std::uint32_t>(rule.canvasHeight), canvas.imageSize)) {
    return;
  }
  memory.peak = held + BlockOf(canvas);
  memory.finished = canvas;
}

// ComposeMosaic: the canvas, then one tile at a time over it.
void MosaicMemory(FileHandle file, const PakIndex& index, std::int32_t virtualNumber,
                  ConversionMemory& memory) {
  memory = {};
  DecodedBitmap canvas;
  canvas.width = static_cast<std::int32_t>(kMosaicWidth);
  canvas.height = static_cast<std::int32_t>(kMosaicHeight);
  canvas.bitsPerPixel = kMosaicBits;
  if (!NewDibImageSize(kMosaicBits, kMosaicWidth, kMosaicHeight, canvas.imageSize)) return;
  std::uint64_t largestTile = 0;
  bool allTiles = true;
  for (const MosaicTile& tile : kMosaicTiles) {
    StoredPicture picture;
    std::uint32_t found = 0;
    if (!FindStoredPicture(file, index, tile.entries[MosaicColumn(virtualNumber)], picture,
                           found)) {
      allTiles = false;  // the mosaic stops here and the entry is converted instead
      break;
    }
    largestTile = std::max(largestTile, picture.size + WorkOf(picture, kTileScale, kTileScale));
  }
  memory.peak = BlockOf(canvas) + largestTile;
  if (allTiles) memory.finished = canvas;
}

}  // namespace

bool ReadStoredPicture(FileHandle file, const PakIndex& index, std::uint32_t entryIndex,
                       StoredPicture& picture) {
  picture = {};
  if (entryIndex >= PakEntryCount(index)) return false;
  const std::uint32_t size = PakEntryAt(index, entryIndex).size;
  const std::uint64_t offset = PakEntryOffset(index, entryIndex);
  std::uint64_t fileSize = 0;
  if (size == 0 || !GetFileSize64(file, fileSize) || !RangeInFile(offset, size, fileSize)) {
    return false;
  }
  // The fixed part first; its block count says how long the table is.
  std::vector<std::uint8_t> head(std::min<std::size_t>(size, kCzFixedHeadBytes));
  if (!ReadAtOffset(file, offset, head.data(), static_cast<std::uint32_t>(head.size()))) {
    return false;
  }
  const std::uint64_t wanted = std::min<std::uint64_t>(
      {size, std::max<std::uint64_t>(head.size(), CzDecodeHeadLength(head.data(), head.size())),
       kCzFixedHeadBytes + kCzMostTableBytesRead});
  if (wanted > head.size()) {
    const std::size_t have = head.size();
    head.resize(static_cast<std::size_t>(wanted));
    if (!ReadAtOffset(file, offset + have, head.data() + have,
                      static_cast<std::uint32_t>(wanted - have))) {
      return false;
    }
  }
  picture.head = std::move(head);
  picture.size = size;
  return true;
}

void ComposeEntryMemory(const char* archivePath, FileHandle file, const PakIndex& index,
                        const StoredPicture& entry, const char* entryName, std::uint32_t position,
                        ConversionMemory& memory) {
  memory = {};
  memory.peak = entry.size;
  char nameBuffer[kNameBufferSize];
  if (!FillNameBuffer(entryName, nameBuffer)) return;
  const std::string pathText = RulePathText(archivePath);

  ConversionMemory mosaic;
  const std::int32_t virtualNumber = VirtualNumberOf(position);
  if (IsMosaicNumber(virtualNumber)) MosaicMemory(file, index, virtualNumber, mosaic);
  mosaic.peak += entry.size;

  const RuleInputs inputs{file,
                          &index,
                          entry.head.data(),
                          static_cast<std::uint32_t>(entry.head.size()),
                          pathText.c_str(),
                          nameBuffer,
                          position};
  CompositionRule rule;
  FindCompositionRule(inputs, rule);
  SettleRuleForRequest(position, rule);
  if (rule.scaleXDen != 0 && rule.scaleYDen != 0) {
    RenderMemory(file, index, entry, rule, entry.size, memory);
  }
  memory.delivered = mosaic.finished.imageSize != 0 ? mosaic.finished : memory.finished;
  TakeLarger(mosaic, memory);
}

void VirtualEntryMemory(const char* archivePath, FileHandle file, const PakIndex& index,
                        std::uint32_t position, ConversionMemory& memory) {
  memory = {};
  const std::int32_t number = VirtualNumberOf(position);
  if (number < 1 || number > kVirtualEntryCount) return;
  const VirtualEntry& entry = kVirtualEntries[number - 1];
  if (entry.sourceEntry == nullptr) {
    DecodedBitmap solid;
    solid.width = static_cast<std::int32_t>(kSolidPictureWidth);
    solid.height = static_cast<std::int32_t>(kSolidPictureHeight);
    solid.bitsPerPixel = kSolidPictureBits;
    if (NewDibImageSize(kSolidPictureBits, kSolidPictureWidth, kSolidPictureHeight,
                        solid.imageSize)) {
      memory.peak = BlockOf(solid);
      memory.finished = solid;
      memory.delivered = solid;
    }
    return;
  }
  StoredPicture source;
  std::uint32_t found = 0;
  if (!FindStoredPicture(file, index, entry.sourceEntry, source, found)) return;
  // Archives without names call the entry by its five-digit number.
  char numberName[16] = {};
  const char* entryName = numberName;
  if (PakHasNames(index)) {
    entryName = PakEntryName(index, found);
  } else {
    std::snprintf(numberName, sizeof numberName, "%05u", found + 1);
  }
  ComposeEntryMemory(archivePath, file, index, source, entryName, position, memory);
}

}  // namespace vesmar
