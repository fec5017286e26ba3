// Choosing the reader of an input picture by its first bytes, and the size
// limit every reader applies before it allocates the pixels.
#include "input/picture_input.h"

#include <cstring>

#include "input/bmp_input.h"
#include "input/png_input.h"
#include "system/native_files.h"

namespace vesmar_cli {

// Opens a picture file, looks at its first eight bytes, rewinds and lends the open handle to the
// PNG or BMP reader. Each reader calls back into CheckInputSize once it knows the width and
// height. The file stays owned by ReadInputPicture and closes when that returns. A file shorter
// than eight bytes is never taken for a PNG.
bool LooksLikePng(const std::uint8_t* bytes, std::size_t size) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

bool CheckInputSize(const std::string& path, std::uint64_t width, std::uint64_t height,
                    std::string& error) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  // Checked before the product below: sides up to 19999 cannot overflow it, and they fit the
  // 16-bit fields the readers store them in.
  if (width == 0 || height == 0 || width > kMaxInputSide || height > kMaxInputSide) {
    error = ShownPath(path) + ": " + size + "; a CZ picture is 1 to 19999 pixels wide and high";
    return false;
  }
  // Both sides may pass and the area still fail: 19999 x 4000 is 79,996,000 pixels. Exactly 8192 x
  // 8192 is accepted.
  if (width * height > kMaxInputPixels) {
    error = ShownPath(path) + ": " + size +
            " is more than vesmar reads (at most 67,108,864 pixels, " + "as 8192 x 8192)";
    return false;
  }
  return true;
}

bool ReadInputPicture(const std::string& path, vesmar::CzPicture& picture, std::string& error) {
  picture = vesmar::CzPicture{};
  std::string reason;
  vesmar::ScopedFile file(OpenForReading(path, reason));
  if (!file.IsOpen()) {
    error = ShownPath(path) + ": cannot be opened: " + reason;
    return false;
  }
  std::uint8_t signature[8] = {};
  std::uint32_t got = 0;
  std::uint64_t at = 0;
  // The readers parse from the file's first byte, so the signature must be given back by seeking
  // to 0.
  if (!vesmar::ReadFileSome(file.Get(), signature, sizeof signature, got) ||
      !vesmar::SeekFile(file.Get(), 0, vesmar::SeekOrigin::Begin, at)) {
    error = ShownPath(path) + ": read error";
    return false;
  }
  if (LooksLikePng(signature, got)) return ReadPngPicture(file.Get(), path, picture, error);
  if (got >= 2 && signature[0] == 'B' && signature[1] == 'M') {
    return ReadBmpPicture(file.Get(), path, picture, error);
  }
  error = ShownPath(path) + ": neither a PNG nor a BMP picture";
  return false;
}

}  // namespace vesmar_cli
