// Settling the header of an encoded picture. With a template its header bytes
// are copied whole, so headerLength, the reserved bytes and the tail travel
// untouched; only the fields that changed are written over them.
#include "cz/cz_encode_header.h"

#include <cstring>
#include <utility>

#include "platform/byte_writer.h"

namespace vesmar {
namespace {

// Turns the picture's size, the options and an optional template into the header bytes and
// settings the encoder works from. The target is filled first, from the template or with fresh
// defaults; format and depth go over it, then placement, and the picture's size is written last.
// The order counts: the depth step compares with the depth the first step left, and the placement
// step relies on its headerSize. The first step to refuse sets the reason and ends the run,
// leaving the target half filled.
constexpr std::uint16_t kMaxSide = 19999;
constexpr std::size_t kExtensionEnd = kCzBaseHeaderSize + kCzExtensionSize;  // 28

bool ValidDepth(std::uint16_t bitsPerPixel) {
  return bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

bool TakeTemplate(std::span<const std::uint8_t> like, CzEncodeTarget& target,
                  CzEncodeFailure& why) {
  CzHeader header;
  std::size_t position = 0;
  if (!ReadCzHeader(like.data(), like.size(), position, header, target.likePalette)) {
    why = CzEncodeFailure::TemplateUnreadable;
    return false;
  }
  target.format = CzFormatOf(header.magic);
  if (target.format == Cz2) {
    why = CzEncodeFailure::Cz2NotEncodable;
    return false;
  }
  target.bitsPerPixel = header.bitsPerPixel;
  // A template depth field above 32 was already turned into 8 by the reader, so such a template
  // brings its palette too.
  target.hasLikePalette = header.bitsPerPixel == 8;
  target.headerSize = kCzBaseHeaderSize + (header.hasExtension ? kCzExtensionSize : 0) +
                      (header.hasTail ? kCzTailSize : 0);
  // Cannot overrun either side: the reader succeeded, so every announced part is present, and the
  // largest sum, 15 + 13 + 8, is exactly the 36 bytes of the array.
  std::memcpy(target.header, like.data(), target.headerSize);
  if (target.format != Cz0) {
    // The template's own payload position follows its palette; a table that
    // does not read leaves no layout to keep.
    CzBlockTable table;
    if (ReadCzBlockTable(like.data(), like.size(), position, table)) {
      target.likeBlocks = std::move(table.blocks);
    }
  }
  return true;
}

// Relies on the target having just been reset: offset, crop and bounds stay 0 because nothing
// writes them here. Magic and depth are left to ApplyFormatAndDepth.
void TakeFreshHeader(const CzPicture& picture, CzEncodeTarget& target) {
  target.format = Cz3;
  target.bitsPerPixel = picture.bitsPerPixel;
  target.headerSize = kCzFullHeaderSize;
  StoreU32Le(target.header + CzFieldAt::headerLength, kCzFullHeaderSize);
}

bool ApplyFormatAndDepth(const CzEncodeOptions& options, bool fromTemplate, CzEncodeTarget& target,
                         CzEncodeFailure& why) {
  if (options.format) {
    if (*options.format == Cz2) {
      why = CzEncodeFailure::Cz2NotEncodable;
      return false;
    }
    // NotCz is 5 and so is refused here, as is any number cast to the enum.
    if (*options.format < Cz0 || *options.format > Cz4) {
      why = CzEncodeFailure::FormatNotEncodable;
      return false;
    }
    target.format = *options.format;
  }
  const std::uint16_t before = target.bitsPerPixel;
  if (options.bitsPerPixel) target.bitsPerPixel = *options.bitsPerPixel;
  // Checked after template and options are merged, so the combination counts: CZ4 asked for with
  // an 8-bit picture, no template and no depth option is refused, not raised to 32 bits.
  if (!ValidDepth(target.bitsPerPixel) || (target.format == Cz4 && target.bitsPerPixel != 32)) {
    why = CzEncodeFailure::DepthNotEncodable;
    return false;
  }
  const std::uint8_t magic[4] = {'C', 'Z', static_cast<std::uint8_t>('0' + target.format), 0};
  std::memcpy(target.header, magic, sizeof magic);
  // A template's depth field stays as it was (a value above 32 reads as 8)
  // unless the depth changes.
  if (!fromTemplate || target.bitsPerPixel != before) {
    StoreU16Le(target.header + CzFieldAt::bitsPerPixel, target.bitsPerPixel);
  }
  return true;
}

bool ApplyPlacement(const CzEncodeOptions& options, CzEncodeTarget& target, CzEncodeFailure& why) {
  if (!options.offset && !options.crop && !options.bounds) return true;
  // Only a 15-byte template header fails this; a fresh one has 36 bytes.
  if (target.headerSize < kExtensionEnd) {
    why = CzEncodeFailure::TemplateHasNoExtension;
    return false;
  }
  if (options.offset) {
    StoreU16Le(target.header + CzFieldAt::offsetX, options.offset->x);
    StoreU16Le(target.header + CzFieldAt::offsetY, options.offset->y);
  }
  if (options.crop) {
    StoreU16Le(target.header + CzFieldAt::cropWidth, options.crop->width);
    StoreU16Le(target.header + CzFieldAt::cropHeight, options.crop->height);
  }
  if (options.bounds) {
    StoreU16Le(target.header + CzFieldAt::boundsWidth, options.bounds->width);
    StoreU16Le(target.header + CzFieldAt::boundsHeight, options.bounds->height);
  }
  return true;
}

}  // namespace

bool PlanCzEncodeHeader(const CzPicture& picture, const CzEncodeOptions& options,
                        CzEncodeTarget& target, CzEncodeFailure& why) {
  target = {};
  why = CzEncodeFailure::None;
  if (picture.width < 1 || picture.width > kMaxSide || picture.height < 1 ||
      picture.height > kMaxSide) {
    why = CzEncodeFailure::SizeOutOfRange;
    return false;
  }
  const bool fromTemplate = !options.like.empty();
  if (fromTemplate) {
    if (!TakeTemplate(options.like, target, why)) return false;
  } else {
    TakeFreshHeader(picture, target);
  }
  if (!ApplyFormatAndDepth(options, fromTemplate, target, why) ||
      !ApplyPlacement(options, target, why)) {
    return false;
  }
  StoreU16Le(target.header + CzFieldAt::width, picture.width);
  StoreU16Le(target.header + CzFieldAt::height, picture.height);
  return true;
}

}  // namespace vesmar
