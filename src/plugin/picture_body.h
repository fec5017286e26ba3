// The bodies of the picture exports, shared by the archive plug-in's
// IsSupportedPicture / GetPicture(W) and the picture plug-in vesmarcz, so both
// recognise and decode a loose CZ image with the same bits and codes. No
// export lives here.
#pragma once

#include <cstdint>

#include "platform/result_code.h"
#include "plugin/exports.h"
#include "plugin/picture_info_record.h"

namespace vesmar {

// What the host passed: `source` is a file name (ANSI, or UTF-16 when
// `wide`) with `offsetOrSize` the image's offset in it, or, when flags & 7 is
// not 0, the address of the image with `offsetOrSize` its length.
struct PictureRequest {
  const void* source = nullptr;
  bool wide = false;
  SusieLongPtr offsetOrSize = 0;
  std::uint32_t flags = 0;
};

// 1 when the head (by handle or address) starts a CZ image, else 0.
std::int32_t RecogniseCzHead(std::intptr_t headOrHandle);

// The image decoded into a 40-byte information header and a pixel block;
// both outputs null on every failure. 6 when the file cannot be opened or
// read, 2 for an offset at or past its end, 4 when memory runs out, 8 for
// anything else.
ResultCode GetPictureBody(const PictureRequest& request, void** infoOut, void** pixelsOut);

// Size and depth of the bitmap GetPictureBody would return, from the image's
// header alone. The file codes are GetPictureBody's; 2 when the bytes do not
// hold a whole CZ header.
ResultCode GetPictureInfoBody(const PictureRequest& request, PictureInfoRecord& info);

}  // namespace vesmar
