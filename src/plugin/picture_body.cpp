// Loose CZ images for the host: recognising one from its head, finding it in
// a file at an offset or in memory, its bitmap's size from the header alone,
// and decoding it.
#include "plugin/picture_body.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cz/cz_header.h"
#include "placement/cz_decode.h"
#include "platform/failure_reason.h"
#include "platform/file.h"
#include "platform/host_memory.h"
#include "platform/result_code.h"
#include "plugin/export_guard.h"
#include "plugin/host_head.h"
#include "plugin/picture_info_record.h"
#include "plugin/source_path.h"

namespace vesmar {
namespace {

// Where the image is: the host's own bytes, or an open file at the image's
// first byte. `length` counts the image's bytes, in memory or to the end of
// the file (whose size is taken as its low 32 bits).
struct ImageSource {
  const std::uint8_t* memory = nullptr;
  ScopedFile file;
  std::size_t length = 0;
};

ResultCode OpenImageFile(const PictureRequest& request, ImageSource& image) {
#if defined(_WIN64)
  // Offsets are 32-bit file positions, passed by 64-bit hosts as int or
  // unsigned int; anything wider lies past the end of any such file.
  if (request.offsetOrSize < INT32_MIN ||
      request.offsetOrSize > static_cast<SusieLongPtr>(UINT32_MAX)) {
    return FailCode(FailureReason::OffsetPastEnd, UnknownFormat);
  }
#endif
  const auto offset = static_cast<std::uint32_t>(request.offsetOrSize);
  SourcePath path;
  if (request.wide) {
    if (!WideSource(static_cast<const SusieWideChar*>(request.source), path)) {
      return FailCode(FailureReason::MalformedPath, ReadFailure);
    }
  } else {
    path = AnsiSource(static_cast<const char*>(request.source));
  }
  image.file = ScopedFile(OpenSource(path));
  if (!image.file.IsOpen()) return FailCode(FailureReason::CannotOpen, ReadFailure);
  std::uint64_t fileSize = 0;
  if (!GetFileSize64(image.file.Get(), fileSize)) {
    return FailCode(FailureReason::CannotRead, ReadFailure);
  }
  const auto low = static_cast<std::uint32_t>(fileSize);
  if (low <= offset) return FailCode(FailureReason::OffsetPastEnd, UnknownFormat);
  std::uint64_t at = 0;
  if (!SeekFile(image.file.Get(), offset, SeekOrigin::Begin, at) || at != offset) {
    return FailCode(FailureReason::CannotRead, Failure);
  }
  image.length = low - offset;
  return Success;
}

ResultCode OpenImage(const PictureRequest& request, ImageSource& image) {
  if (request.source == nullptr) return FailCode(FailureReason::NoSource, Failure);
  if ((request.flags & 7) == 0) return OpenImageFile(request, image);
  // In memory: a negative length cannot describe a block.
  if (request.offsetOrSize < 0) return FailCode(FailureReason::NegativeLength, Failure);
  image.memory = static_cast<const std::uint8_t*>(request.source);
  image.length = static_cast<std::size_t>(request.offsetOrSize);
  return Success;
}

// The header from the file, part by part as far as it announces itself (the
// base, then the extension, then the tail): never a byte of the payload.
ResultCode ReadFileHeader(const ImageSource& image, CzHeader& header) {
  std::uint8_t bytes[kCzBaseHeaderSize + kCzExtensionSize + kCzTailSize];
  std::size_t held = 0;
  for (const std::size_t part : {kCzBaseHeaderSize, kCzExtensionSize, kCzTailSize}) {
    const auto count = static_cast<std::uint32_t>(std::min(part, image.length - held));
    if (!ReadFileExact(image.file.Get(), bytes + held, count)) {
      return FailCode(FailureReason::CannotRead, ReadFailure);
    }
    held += count;
    std::size_t position = 0;
    if (!ParseCzHeader(bytes, held, position, header)) return UnknownFormat;
    if (header.complete) return Success;
    if (held == image.length) break;  // the file ends inside the header
  }
  header = {};
  return FailCode(FailureReason::CzHeaderCut, UnknownFormat);
}

std::int32_t Decode(const PictureRequest& request, void** infoOut, void** pixelsOut) {
  if (infoOut == nullptr || pixelsOut == nullptr) {
    return FailCode(FailureReason::NoResultPlace, Failure);
  }
  ImageSource image;
  const ResultCode opened = OpenImage(request, image);
  if (opened != Success) return opened;
  std::unique_ptr<std::uint8_t[]> fileCopy;
  if (image.memory == nullptr) {
    // The whole image from the offset on; running out of memory here is the
    // guard's to answer (4).
    const auto size = static_cast<std::uint32_t>(image.length);
    fileCopy = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (!ReadFileExact(image.file.Get(), fileCopy.get(), size)) {
      return FailCode(FailureReason::CannotRead, ReadFailure);
    }
    image.memory = fileCopy.get();
  }
  HostBlock info, pixels;
  const ResultCode result =
      DecodeCzToBitmap(image.memory, image.length, {}, {}, 0, SeparateBlocks, info, pixels);
  if (result != Success) return result;
  *infoOut = info.Release();
  *pixelsOut = pixels.Release();
  return Success;
}

std::int32_t Describe(const PictureRequest& request, void* infoOut) {
  if (infoOut == nullptr) return FailCode(FailureReason::NoResultPlace, Failure);
  ImageSource image;
  const ResultCode opened = OpenImage(request, image);
  if (opened != Success) return opened;
  CzHeader header;
  if (image.memory != nullptr) {
    std::size_t position = 0;
    if (!ParseWholeCzHeader(image.memory, image.length, position, header)) return UnknownFormat;
  } else {
    const ResultCode read = ReadFileHeader(image, header);
    if (read != Success) return read;
  }
  // The size the decode gives its bitmap.
  const CzPictureSize size = PictureSizeOf(header);
  PictureInfoRecord info{};
  info.width = static_cast<std::int32_t>(size.width);
  info.height = static_cast<std::int32_t>(size.height);
  info.colorDepth = static_cast<std::int16_t>(DecodedDepthOf(header));
  std::memcpy(infoOut, &info, sizeof info);
  return Success;
}

}  // namespace

std::int32_t RecogniseCzHead(std::intptr_t headOrHandle) {
  return GuardRecogniser([&] {
    std::uint8_t head[kHostHeadSize];
    if (!ReadHostHead(headOrHandle, head)) return 0;
    std::size_t position = 0;
    CzHeader header;
    FailureTrial answer;  // "not a CZ picture" is an answer here, not a failure
    return ParseCzHeader(head, kHostHeadSize, position, header) ? 1 : 0;
  });
}

std::int32_t GetPictureBody(const PictureRequest& request, void** infoOut, void** pixelsOut) {
  if (infoOut != nullptr) *infoOut = nullptr;
  if (pixelsOut != nullptr) *pixelsOut = nullptr;
  return GuardExport(kPictureExportFailure, [&] { return Decode(request, infoOut, pixelsOut); });
}

std::int32_t GetPictureInfoBody(const PictureRequest& request, void* infoOut) {
  return GuardExport(kPictureExportFailure, [&] { return Describe(request, infoOut); });
}

}  // namespace vesmar
