// vesmar picture: a bare CZ file through IsSupportedPicture and GetPicture,
// whose two blocks (information header, pixels) become one BMP or PNG file.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "archive_listing.h"
#include "commands.h"
#include "output_file.h"
#include "output_names.h"
#include "picture_files.h"

namespace vesmar_cli {

// Decodes one picture file with the plug-in and saves it under a single output name. The steps run
// from cheap to costly: arguments, input file, the plug-in's check of the file's head, decoding,
// and last the write, so a failure before that leaves no output. Both formats pass through the
// same BMP in memory.
int RunPicture(const CommandLine& line, const PluginApi& api) {
  if (line.positional.size() != 1) {
    PrintError("picture takes exactly one FILE");
    return ExitUsage;
  }
  const std::string& file = line.positional[0];
  const bool png = line.Has("png");
  std::string output = line.Value("output");
  if (line.Has("output") && output.empty()) {
    PrintError("-o needs a file name");
    return ExitUsage;
  }
  // Without -o the result lands in the current directory, because filename() drops the input's
  // folders: "art/a.cz3" is reduced to "a.cz3" before the ending is replaced.
  if (output.empty()) {
    std::string base = std::filesystem::path(file).filename().string();
    output = SafeFileName(StemOf(base) + (png ? ".png" : ".bmp"));
  }

  std::string error;
  std::vector<std::uint8_t> head;
  if (!CheckInputFile(file, error) || !ReadHead(file, head, error)) {
    PrintError(error);
    return ExitFailed;
  }
  if (api.isSupportedPicture(file.c_str(), reinterpret_cast<std::intptr_t>(head.data())) != 1) {
    PrintError(file + ": not a CZ image the plug-in recognises");
    return ExitFailed;
  }
  PluginBlock info(api);
  PluginBlock pixels(api);
  std::int32_t code = api.getPicture(file.c_str(), 0, 0, info.Out(), pixels.Out(), nullptr, 0);
  if (code != 0 || info.Empty() || pixels.Empty()) {
    PrintError(file + ": the plug-in cannot decode this picture (" + ResultCodeText(code) + ")");
    return ExitFailed;
  }
  // The pixel block's own size can be rounded up by the allocator; the header knows.
  std::size_t pixelBytes = pixels.Size();
  if (info.Size() >= 40) {
    // Bytes 20 to 23 of a BMP information header are the image size, low byte first. With a block
    // of 4096 bytes, a header saying 4000 trims it to 4000; 0, which the format allows for
    // uncompressed images, or a value above 4096 leaves the block's size in force.
    std::size_t imageSize = static_cast<std::size_t>(info.Bytes()[20]) |
                            static_cast<std::size_t>(info.Bytes()[21]) << 8 |
                            static_cast<std::size_t>(info.Bytes()[22]) << 16 |
                            static_cast<std::size_t>(info.Bytes()[23]) << 24;
    if (imageSize != 0 && imageSize <= pixelBytes) pixelBytes = imageSize;
  }
  std::vector<std::uint8_t> bmp;
  if (!BmpFromParts(info.Bytes(), info.Size(), pixels.Bytes(), pixelBytes, bmp, error)) {
    PrintError(file + ": " + error);
    return ExitFailed;
  }
  std::vector<std::uint8_t> bytes;
  if (png) {
    BmpView view;
    // The PNG is encoded from the finished BMP, so a picture ParseBmp refuses fails here although
    // BmpFromParts accepted it.
    if (!ParseBmp(bmp.data(), bmp.size(), view, error) || !EncodePng(view, bytes, error)) {
      PrintError(file + ": " + error);
      return ExitFailed;
    }
  } else {
    bytes.swap(bmp);
  }
  if (!WritePathAtomically(output, bytes.data(), bytes.size(), error)) {
    PrintError(error);
    return ExitFailed;
  }
  if (!line.Has("quiet")) std::printf("%s\n", PrintableName(output).c_str());
  return ExitOk;
}

}  // namespace vesmar_cli
