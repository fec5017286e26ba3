// The picture exports' answers, shared by the archive plug-in's
// IsSupportedPicture / GetPicture(W) and the picture plug-in vesmarcz, so both
// recognise and decode a loose CZ image with the same bits and codes, and
// meet an exception the same way. No export lives here: each plug-in's
// exports only pass their arguments on.
#pragma once

#include <cstdint>

#include "plugin/exports.h"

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
std::int32_t GetPictureBody(const PictureRequest& request, void** infoOut, void** pixelsOut);

// Size and depth of the bitmap GetPictureBody would return, into the host's
// PictureInfoRecord at `infoOut`, written only on success. Only the header is
// read, from a file no byte beyond it. The file codes are GetPictureBody's;
// 2 when the bytes do not hold a whole CZ header, 8 without a record.
std::int32_t GetPictureInfoBody(const PictureRequest& request, void* infoOut);

}  // namespace vesmar
