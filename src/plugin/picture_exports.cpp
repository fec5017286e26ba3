// The two picture exports: recognising a bare CZ image from its first bytes
// (in memory or behind an open handle), and decoding one from a file at an
// offset or from memory into the host's two bitmap blocks.
#include <memory>
#include <new>

#include "cz/cz_header.h"
#include "placement/cz_decode.h"
#include "platform/file.h"
#include "platform/host_memory.h"
#include "platform/result_code.h"
#include "plugin/exports.h"
#include "plugin/host_head.h"

namespace vesmar {
namespace {

std::int32_t IsSupportedPictureBody(std::intptr_t headOrHandle) {
  std::uint8_t head[kHostHeadSize];
  if (!ReadHostHead(headOrHandle, head)) return 0;
  std::size_t position = 0;
  CzHeader header;
  return ParseCzHeader(head, kHostHeadSize, position, header) ? 1 : 0;
}

// Everything from `offset` to the end of the file, whose size is taken as its
// low 32 bits.
ResultCode ReadImageFile(const char* path, std::uint32_t offset,
                         std::unique_ptr<std::uint8_t[]>& bytes, std::uint32_t& size) {
  ScopedFile file(OpenFileForRead(path));
  if (!file.IsOpen()) return ReadFailure;
  std::uint64_t fileSize = 0;
  if (!GetFileSize64(file.Get(), fileSize)) return ReadFailure;
  const auto low = static_cast<std::uint32_t>(fileSize);
  if (low <= offset) return UnknownFormat;
  std::uint64_t at = 0;
  if (!SeekFile(file.Get(), offset, SeekOrigin::Begin, at) || at != offset) return Failure;
  size = low - offset;
  bytes.reset(new (std::nothrow) std::uint8_t[size]);
  if (!bytes) return OutOfMemory;
  if (!ReadFileExact(file.Get(), bytes.get(), size)) return ReadFailure;
  return Success;
}

ResultCode GetPictureBody(const char* source, SusieLongPtr offsetOrSize, std::uint32_t flags,
                          void** infoOut, void** pixelsOut) {
  if (infoOut != nullptr) *infoOut = nullptr;
  if (pixelsOut != nullptr) *pixelsOut = nullptr;
  if (source == nullptr || infoOut == nullptr || pixelsOut == nullptr) return Failure;
  const std::uint8_t* image = nullptr;
  std::size_t length = 0;
  std::unique_ptr<std::uint8_t[]> fileCopy;
  if ((flags & 7) != 0) {
    // In memory: a negative length cannot describe a block.
    if (offsetOrSize < 0) return Failure;
    image = reinterpret_cast<const std::uint8_t*>(source);
    length = static_cast<std::size_t>(offsetOrSize);
  } else {
#if defined(_WIN64)
    // Offsets are 32-bit file positions, passed by 64-bit hosts as int or
    // unsigned int; anything wider lies past the end of any such file.
    if (offsetOrSize < INT32_MIN || offsetOrSize > static_cast<SusieLongPtr>(UINT32_MAX)) {
      return UnknownFormat;
    }
#endif
    std::uint32_t size = 0;
    const ResultCode read =
        ReadImageFile(source, static_cast<std::uint32_t>(offsetOrSize), fileCopy, size);
    if (read != Success) return read;
    image = fileCopy.get();
    length = size;
  }
  HostBlock info, pixels;
  const ResultCode result =
      DecodeCzToBitmap(image, length, {}, {}, 0, SeparateBlocks, info, pixels);
  if (result != Success) return result;
  *infoOut = info.Release();
  *pixelsOut = pixels.Release();
  return Success;
}

}  // namespace
}  // namespace vesmar

extern "C" {

VESMAR_API std::int32_t VESMAR_CALL IsSupportedPicture(const char* /*fileName*/,
                                                       std::intptr_t headOrHandle) {
  try {
    return vesmar::IsSupportedPictureBody(headOrHandle);
  } catch (...) {
    return 0;
  }
}

VESMAR_API std::int32_t VESMAR_CALL GetPicture(const char* source, SusieLongPtr offsetOrSize,
                                               std::uint32_t flags, void** infoOut,
                                               void** pixelsOut, void* /*progressCallback*/,
                                               SusieLongPtr /*userData*/) {
  try {
    return vesmar::GetPictureBody(source, offsetOrSize, flags, infoOut, pixelsOut);
  } catch (...) {
    if (infoOut != nullptr) *infoOut = nullptr;
    if (pixelsOut != nullptr) *pixelsOut = nullptr;
    return vesmar::Failure;
  }
}
}
