// A picture file (PNG or BMP) made into CZ bytes, for encode and replace: read,
// encoded with the library's writer, then decoded again and compared with
// what was read, so a CZ that would not give the picture back is never kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cz/cz_encode.h"

namespace vesmar_cli {

// `picture` as CZ bytes; `what` names it in messages, `templateName` the
// "like" bytes (empty: there are none). On failure `cz` is empty and `error`
// gives the names and the reason.
bool EncodePicture(const vesmar::CzPicture& picture, const vesmar::CzEncodeOptions& options,
                   const std::string& what, const std::string& templateName,
                   std::vector<std::uint8_t>& cz, std::string& error);

// The same for the picture file at `picturePath`, read first.
bool EncodePictureFile(const std::string& picturePath, const vesmar::CzEncodeOptions& options,
                       const std::string& templateName, std::vector<std::uint8_t>& cz,
                       std::string& error);

// Whether `cz` decodes to exactly `picture`'s pixels (an 8-bit CZ through its
// palette).
bool DecodesTo(const std::vector<std::uint8_t>& cz, const vesmar::CzPicture& picture);

}  // namespace vesmar_cli
