// Loose CZ images for the host: recognising one from its head, reading it from
// a file at an offset or from memory, its bitmap's size, and decoding it.
#include "plugin/picture_body.h"

#include <memory>
#include <new>

#include "cz/cz_header.h"
#include "placement/cz_decode.h"
#include "platform/failure_reason.h"
#include "platform/file.h"
#include "platform/host_memory.h"
#include "plugin/failure_report.h"
#include "plugin/host_head.h"
#include "plugin/source_path.h"

namespace vesmar {
namespace {

// Everything from `offset` to the end of the file, whose size is taken as its
// low 32 bits.
ResultCode ReadImageFile(const SourcePath& path, std::uint32_t offset,
                         std::unique_ptr<std::uint8_t[]>& bytes, std::uint32_t& size) {
  ScopedFile file(OpenSource(path));
  if (!file.IsOpen()) return FailCode(FailureReason::CannotOpen, ReadFailure);
  std::uint64_t fileSize = 0;
  if (!GetFileSize64(file.Get(), fileSize)) return FailCode(FailureReason::CannotRead, ReadFailure);
  const auto low = static_cast<std::uint32_t>(fileSize);
  if (low <= offset) return FailCode(FailureReason::OffsetPastEnd, UnknownFormat);
  std::uint64_t at = 0;
  if (!SeekFile(file.Get(), offset, SeekOrigin::Begin, at) || at != offset) {
    return FailCode(FailureReason::CannotRead, Failure);
  }
  size = low - offset;
  bytes.reset(new (std::nothrow) std::uint8_t[size]);
  if (!bytes) return FailCode(FailureReason::OutOfMemory, OutOfMemory);
  if (!ReadFileExact(file.Get(), bytes.get(), size)) {
    return FailCode(FailureReason::CannotRead, ReadFailure);
  }
  return Success;
}

// The image bytes: the host's own memory, or a copy of the file from the
// offset on (held by `fileCopy`).
ResultCode LoadImage(const PictureRequest& request, const std::uint8_t*& image, std::size_t& length,
                     std::unique_ptr<std::uint8_t[]>& fileCopy) {
  if (request.source == nullptr) return FailCode(FailureReason::NoSource, Failure);
  if ((request.flags & 7) != 0) {
    // In memory: a negative length cannot describe a block.
    if (request.offsetOrSize < 0) return FailCode(FailureReason::NegativeLength, Failure);
    image = static_cast<const std::uint8_t*>(request.source);
    length = static_cast<std::size_t>(request.offsetOrSize);
    return Success;
  }
#if defined(_WIN64)
  // Offsets are 32-bit file positions, passed by 64-bit hosts as int or
  // unsigned int; anything wider lies past the end of any such file.
  if (request.offsetOrSize < INT32_MIN ||
      request.offsetOrSize > static_cast<SusieLongPtr>(UINT32_MAX)) {
    return FailCode(FailureReason::OffsetPastEnd, UnknownFormat);
  }
#endif
  SourcePath path;
  if (request.wide) {
    if (!WideSource(static_cast<const SusieWideChar*>(request.source), path)) {
      return FailCode(FailureReason::MalformedPath, ReadFailure);
    }
  } else {
    path = AnsiSource(static_cast<const char*>(request.source));
  }
  std::uint32_t size = 0;
  const ResultCode read =
      ReadImageFile(path, static_cast<std::uint32_t>(request.offsetOrSize), fileCopy, size);
  if (read != Success) return read;
  image = fileCopy.get();
  length = size;
  return Success;
}

}  // namespace

std::int32_t RecogniseCzHead(std::intptr_t headOrHandle) {
  std::uint8_t head[kHostHeadSize];
  if (!ReadHostHead(headOrHandle, head)) return 0;
  std::size_t position = 0;
  CzHeader header;
  FailureTrial answer;  // "not a CZ picture" is an answer here, not a failure
  return ParseCzHeader(head, kHostHeadSize, position, header) ? 1 : 0;
}

ResultCode GetPictureBody(const PictureRequest& request, void** infoOut, void** pixelsOut) {
  if (infoOut != nullptr) *infoOut = nullptr;
  if (pixelsOut != nullptr) *pixelsOut = nullptr;
  if (infoOut == nullptr || pixelsOut == nullptr) {
    return FailCode(FailureReason::NoResultPlace, Failure);
  }
  const std::uint8_t* image = nullptr;
  std::size_t length = 0;
  std::unique_ptr<std::uint8_t[]> fileCopy;
  const ResultCode loaded = LoadImage(request, image, length, fileCopy);
  if (loaded != Success) return loaded;
  HostBlock info, pixels;
  const ResultCode result =
      DecodeCzToBitmap(image, length, {}, {}, 0, SeparateBlocks, info, pixels);
  if (result != Success) return result;
  *infoOut = info.Release();
  *pixelsOut = pixels.Release();
  return Success;
}

ResultCode GetPictureInfoBody(const PictureRequest& request, PictureInfoRecord& info) {
  info = PictureInfoRecord{};
  const std::uint8_t* image = nullptr;
  std::size_t length = 0;
  std::unique_ptr<std::uint8_t[]> fileCopy;
  const ResultCode loaded = LoadImage(request, image, length, fileCopy);
  if (loaded != Success) return loaded;
  std::size_t position = 0;
  CzHeader header;
  if (!ParseWholeCzHeader(image, length, position, header)) return UnknownFormat;
  // The size the decode gives its bitmap.
  const CzPictureSize size = PictureSizeOf(header);
  info.width = static_cast<std::int32_t>(size.width);
  info.height = static_cast<std::int32_t>(size.height);
  info.colorDepth = static_cast<std::int16_t>(DecodedDepthOf(header));
  return Success;
}

}  // namespace vesmar
