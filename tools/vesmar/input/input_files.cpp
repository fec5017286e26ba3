// Whole-file reads for the host's small inputs, through the library's file
// layer (UTF-8 paths, wide names on Windows) in pieces the 32-bit reads take.
#include "input/input_files.h"

#include "platform/file.h"
#include "system/native_files.h"

namespace vesmar_cli {

bool ReadWholeFile(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error) {
  bytes.clear();
  std::string reason;
  vesmar::ScopedFile file(OpenForReading(path, reason));
  if (!file.IsOpen()) {
    error = ShownPath(path) + ": cannot be opened: " + reason;
    return false;
  }
  std::uint64_t size = 0;
  if (!vesmar::GetFileSize64(file.Get(), size)) {
    error = ShownPath(path) + ": cannot be read: " + LastSystemErrorText();
    return false;
  }
  if (size > limit) {
    error = ShownPath(path) + ": larger than " + std::to_string(limit >> 20) + " MiB; not read";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  constexpr std::uint32_t kPiece = std::uint32_t{1} << 24;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t left = bytes.size() - at;
    const auto piece = static_cast<std::uint32_t>(left < kPiece ? left : kPiece);
    if (!vesmar::ReadFileExact(file.Get(), bytes.data() + at, piece)) {
      bytes.clear();
      error = ShownPath(path) + ": read error";
      return false;
    }
    at += piece;
  }
  return true;
}

}  // namespace vesmar_cli
