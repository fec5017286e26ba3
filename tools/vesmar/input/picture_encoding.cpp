// Reading, encoding and checking one picture; the decode that checks is the
// library's own (DecodeCzPicture), the one the plug-in's pictures come from.
#include "input/picture_encoding.h"

#include "input/picture_input.h"

namespace vesmar_cli {

// Makes CZ bytes from a picture and keeps them only if they decode back to the same pixels.
// EncodePictureFile reads the file and passes the picture to EncodePicture, which encodes it and
// then calls DecodesTo. That check converts the decoded picture to the source's bits per pixel
// before comparing bytes. Width and height are compared too, because 2 x 3 and 3 x 2 pictures at
// 24 bits both hold 18 bytes.
bool DecodesTo(const std::vector<std::uint8_t>& cz, const vesmar::CzPicture& picture) {
  vesmar::CzPicture decoded;
  vesmar::CzPicture back;
  vesmar::CzEncodeFailure why = vesmar::CzEncodeFailure::None;
  return vesmar::DecodeCzPicture(cz.data(), cz.size(), decoded) && decoded.width == picture.width &&
         decoded.height == picture.height &&
         vesmar::ConvertCzPicture(decoded, picture.bitsPerPixel, nullptr, back, why) &&
         back.pixels == picture.pixels;
}

bool EncodePicture(const vesmar::CzPicture& picture, const vesmar::CzEncodeOptions& options,
                   const std::string& what, const std::string& templateName,
                   std::vector<std::uint8_t>& cz, std::string& error) {
  vesmar::CzEncodeFailure why = vesmar::CzEncodeFailure::None;
  if (!vesmar::EncodeCz(picture, options, cz, why)) {
    error = what + ": cannot be written as CZ" +
            (templateName.empty() ? std::string() : " like " + templateName) + ": " +
            vesmar::CzEncodeFailureText(why);
    return false;
  }
  if (!DecodesTo(cz, picture)) {
    // The encoder succeeded, so the bytes that failed the check must be dropped here.
    cz.clear();
    error = what + ": the CZ made of it does not decode to its pixels; nothing written " +
            "(please report this)";
    return false;
  }
  return true;
}

bool EncodePictureFile(const std::string& picturePath, const vesmar::CzEncodeOptions& options,
                       const std::string& templateName, std::vector<std::uint8_t>& cz,
                       std::string& error) {
  // A failed read skips EncodePicture, so bytes left from an earlier call are cleared first.
  cz.clear();
  vesmar::CzPicture picture;
  return ReadInputPicture(picturePath, picture, error) &&
         EncodePicture(picture, options, picturePath, templateName, cz, error);
}

}  // namespace vesmar_cli
