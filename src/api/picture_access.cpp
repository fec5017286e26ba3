// Decoding pictures for the interface: a stored entry goes through the same
// composition call as a converted GetFile request, a virtual picture through
// the virtual branch, a loose image through GetPicture's decode. Only the
// hand-over differs: a Dib or RGBA instead of host blocks.
#include "api/picture_access.h"

#include <cstring>

#include "api/api_guard.h"
#include "composite/compose_entry.h"
#include "composite/virtual_entry.h"
#include "cz/cz_header.h"
#include "pak/entry_lookup.h"
#include "placement/cz_decode.h"
#include "plugin/entry_position.h"

namespace vesmar::api {
namespace {

bool DecodeStored(const Archive& archive, std::uint32_t i, Dib& dib, std::string& error) {
  // `picture` was set from the entry's method when the archive was listed, so other kinds of entry
  // are refused before anything is read.
  if (i >= archive.entries.size() || !archive.entries[i].picture) {
    error = "not a picture entry";
    return false;
  }
  const PakIndex& index = archive.index;
  const std::uint32_t size = PakEntryAt(index, i).size;
  const std::uint64_t offset = PakEntryOffset(index, i);
  // Comes before the allocation, so a size in the index that the file cannot hold never reserves
  // memory.
  if (size == 0 || !RangeInFile(offset, size, archive.fileSize)) {
    error = "the entry's data runs past the end of the archive";
    return false;
  }
  std::vector<std::uint8_t> bytes(size);
  if (!ReadAtOffset(archive.file->Get(), offset, bytes.data(), size)) {
    error = "the archive cannot be read";
    return false;
  }
  char number[12];
  const char* name = RequestNameOf(index, i, number);
  EntryPosition position;
  // The entry's index and the unplaced flag reach ComposeEntry packed into its one position
  // argument.
  position.entryIndex = i;
  position.unplaced = true;
  // A call that reports success but leaves no block counts as a failure too, so a true result here
  // always comes with a bitmap.
  if (!ComposeEntry(archive.path.c_str(), archive.file->Get(), index, bytes.data(), size, name,
                    EncodeEntryPosition(position), dib) ||
      !dib.block) {
    dib.block.Reset();
    error = "the picture does not decode";
    return false;
  }
  return true;
}

// Here `i` counts in virtualPictures, not in the entry table. The position kept when the archive
// was opened is what tells RenderVirtualEntry which picture to make.
bool DecodeVirtual(const Archive& archive, std::uint32_t i, Dib& dib, std::string& error) {
  if (i >= archive.virtualPictures.size()) {
    error = "no such virtual picture";
    return false;
  }
  if (!RenderVirtualEntry(archive.path.c_str(), archive.file->Get(),
                          archive.virtualPictures[i].position, dib) ||
      !dib.block) {
    dib.block.Reset();
    error = "the virtual picture cannot be made from this archive";
    return false;
  }
  return true;
}

// One row of B, G, R (, A) into R, G, B, A.
void ConvertRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, bool alpha) {
  const std::size_t step = alpha ? 4 : 3;
  for (std::uint32_t x = 0; x < width; ++x, in += step, out += 4) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    // 24-bit rows have no fourth byte, so the pixel is made opaque; the output is four bytes per
    // pixel either way.
    out[3] = alpha ? in[3] : 255;
  }
}

}  // namespace

bool DecodePictureDib(const Archive& archive, const PictureRef& picture, Dib& dib,
                      std::string& error) {
  return GuardApi(
      &error, [&] { dib.block.Reset(); },
      [&] {
        // A default or failed Archive has no file, and both helpers dereference it, so this test
        // must come first.
        if (!archive.file) {
          error = "no archive is open";
          return false;
        }
        // The same number means a row of virtualPictures or of the entry table, depending on
        // isVirtual; each helper checks it against its own list.
        return picture.isVirtual ? DecodeVirtual(archive, picture.number, dib, error)
                                 : DecodeStored(archive, picture.number, dib, error);
      });
}

bool DecodePictureRgba(const Archive& archive, const PictureRef& picture, RgbaPicture& out,
                       std::string& error) {
  return GuardApi(
      &error, [&] { out = RgbaPicture{}; },
      [&] {
        Dib dib;
        // The inner call has its own guard and has already filled in `error`, so a failure is just
        // passed on.
        if (!DecodePictureDib(archive, picture, dib, error)) return false;
        if (!RgbaFromDib(dib, out)) {
          error = "the decoded bitmap is not 24 or 32 bits";
          return false;
        }
        return true;
      });
}

// Needs only the header, so callers may pass the first bytes of a file. CZ2 is reported, not
// refused: each caller tests `format` itself.
bool PictureInfo(const std::uint8_t* data, std::size_t length, PictureHeaderInfo& info) {
  return GuardApi(
      nullptr, [&] { info = PictureHeaderInfo{}; },
      [&] {
        std::size_t position = 0;
        CzHeader header;
        // Parsing can succeed on a header that is cut short, hence the separate test of
        // `complete`. The null test covers an empty vector's data().
        if (data == nullptr || !ParseCzHeader(data, length, position, header) || !header.complete) {
          return false;
        }
        const CzPictureSize size = PictureSizeOf(header);
        info.format = static_cast<int>(CzFormatOf(header.magic));
        info.width = size.width;
        info.height = size.height;
        info.depth = DecodedDepthOf(header);
        return true;
      });
}

bool DecodeCzRgba(const std::uint8_t* data, std::size_t length, RgbaPicture& out,
                  std::string& error) {
  return GuardApi(
      &error, [&] { out = RgbaPicture{}; },
      [&] {
        PictureHeaderInfo info;
        // Header, format and pixel count are settled before the decode, so a refused picture costs
        // no bitmap.
        if (!PictureInfo(data, length, info)) {
          error = "not a CZ picture";
          return false;
        }
        if (info.format == Cz2) {
          error = "CZ2 pictures are not supported";
          return false;
        }
        if (std::uint64_t{info.width} * info.height > kMaxPicturePixels) {
          error = "the picture is larger than " + std::to_string(kMaxPicturePixels) + " pixels";
          return false;
        }
        // GetPicture's decode, into one packed block instead of two.
        HostBlock unused, whole;
        if (DecodeCzToBitmap(data, length, {}, {}, 0, PackedDib, unused, whole) != Success) {
          error = "the picture does not decode (damaged or cut short)";
          return false;
        }
        Dib dib;
        // The Dib takes over the block and frees it when this body ends, after the pixels have
        // been copied out.
        dib.block = std::move(whole);
        if (!RgbaFromDib(dib, out)) {
          error = "the decoded bitmap is not 24 or 32 bits";
          return false;
        }
        return true;
      });
}

bool RgbaFromDib(const Dib& dib, RgbaPicture& out) {
  return GuardApi(
      nullptr, [&] { out = RgbaPicture{}; },
      [&] {
        // The layout must be known to fit its block before the header fields and pixels are read
        // from it.
        if (!dib.block || !DibLayoutFits(dib)) return false;
        const std::uint16_t bits = DibBitsPerPixel(dib);
        const std::int32_t width = DibWidth(dib);
        const std::int32_t height = DibHeight(dib);
        // A height of 0 holds no rows, but a negative one is valid: it marks a bitmap stored top
        // row first.
        if (!IsDibDepth(bits) || width <= 0 || height == 0) return false;
        const bool bottomUp = height > 0;
        // Widened before the sign changes, because -2147483648 has no positive counterpart in 32
        // bits.
        const std::uint32_t rows = bottomUp ? static_cast<std::uint32_t>(height)
                                            : static_cast<std::uint32_t>(-std::int64_t{height});
        const auto columns = static_cast<std::uint32_t>(width);
        // DIB rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 15 bytes in a
        // stride of 16. The 64-bit type also keeps the row offset below from wrapping.
        const std::uint64_t stride = DibStride(columns, bits);
        const std::uint8_t* pixels = DibPixels(dib);
        // Filled locally and moved out at the end, so `out` is either whole or empty, even when
        // the resize throws and GuardApi catches it.
        RgbaPicture picture;
        picture.width = columns;
        picture.height = rows;
        picture.alpha = bits == 32;
        picture.pixels.resize(std::size_t{columns} * rows * 4);
        for (std::uint32_t y = 0; y < rows; ++y) {
          // The output is top-down, so a bottom-up bitmap is read from its last stored row: with 3
          // rows, y = 0 takes row 2 and y = 2 takes row 0.
          const std::uint32_t stored = bottomUp ? rows - 1 - y : y;
          ConvertRow(pixels + stored * stride, picture.pixels.data() + std::size_t{y} * columns * 4,
                     columns, picture.alpha);
        }
        out = std::move(picture);
        return true;
      });
}

}  // namespace vesmar::api
