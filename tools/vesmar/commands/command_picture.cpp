// vesmar picture: a bare CZ file through IsSupportedPicture and GetPicture,
// whose two blocks (information header, pixels) become one BMP or PNG file,
// chosen by the output's extension. Also "vesmar info FILE.cz", which prints
// the header with the library's own parser and asks the plug-in nothing.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "commands/commands.h"
#include "commands/overwrite_option.h"
#include "host/archive_inspection.h"
#include "host/archive_listing.h"
#include "host/plugin_calls.h"
#include "output/output_file.h"
#include "output/output_names.h"
#include "output/picture_files.h"
#include "run/interruption.h"
#include "system/native_files.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

// The last path component alone is searched, so a dot in a folder name does not count:
// "v1.2/Cover.PNG" gives ".png" and "v1.2/cover" gives an empty string. With several dots the last
// one decides.
std::string LowerExtension(const std::string& path) {
  std::string name = TextOf(PathOf(path).filename());
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  std::string extension = name.substr(dot);
  // Changing A to Z by hand keeps the locale out of it and leaves the bytes of UTF-8 characters as
  // they are.
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return extension;
}

}  // namespace

int RunPicture(const CommandLine& line, const PluginApi& api) {
  if (line.positional.size() != 1) {
    PrintUsageError("picture takes exactly one FILE", "picture");
    return ExitUsage;
  }
  const std::string& file = line.positional[0];
  std::string output = line.Value("output");
  // An empty name after -o must be told apart from no -o at all, which further down means a name
  // made from FILE.
  if (line.Has("output") && output.empty()) {
    PrintUsageError("-o needs a file name (or - for standard output)", "picture");
    return ExitUsage;
  }
  OverwriteMode mode = OverwriteMode::Replace;
  std::string error;
  if (!ParseOverwriteMode(line, mode, error)) {
    PrintUsageError(error, "picture");
    return ExitUsage;
  }
  // For standard output there is no extension to go by, so --png alone picks the format and BMP is
  // the default.
  const bool toStdout = line.Has("to-stdout") || output == "-";
  bool png = line.Has("png");
  if (!toStdout && !output.empty()) {
    // The extension decides, as in every image tool; --png must agree with it.
    const std::string extension = LowerExtension(output);
    // "a.PNG" gives PNG with or without --png, "a.bmp" gives BMP, "a.bmp" with --png is a usage
    // error, and so is "a.jpg" or a bare "a".
    if (extension == ".png") {
      png = true;
    } else if (extension == ".bmp" && !png) {
      png = false;
    } else if (extension == ".bmp") {
      PrintUsageError(output + ": --png asks for PNG, but the name ends in .bmp", "picture");
      return ExitUsage;
    } else {
      PrintUsageError(output +
                          (extension.empty() ? std::string(": no extension")
                                             : ": unknown picture type '" + extension + "'") +
                          " (use a name ending in .png or .bmp)",
                      "picture");
      return ExitUsage;
    }
  }
  // The folder of FILE is dropped, so the picture lands in the current folder: "art/cover.cz"
  // becomes "cover.bmp", or "cover.png" with --png.
  if (output.empty() && !toStdout) {
    std::string base = TextOf(PathOf(file).filename());
    output = SafeFileName(StemOf(base) + (png ? ".png" : ".bmp"));
  }
  WatchForInterruption();

  std::vector<std::uint8_t> head;
  std::size_t headLength = 0;
  PluginTarget target;
  // The steps stop at the first failure, so `error` holds the reason of the one that failed.
  if (!CheckInputFile(file, error) || !ReadHead(file, head, headLength, error) ||
      !TargetOf(api, file, target, error)) {
    PrintError(error);
    return ExitFailed;
  }
  // The value 1 alone counts as yes; any other answer is a refusal.
  if (PluginIsSupportedPicture(api, target, head.data()) != 1) {
    // IsSupportedPicture only answers yes or no; GetPicture says why.
    PluginBlock info(api);
    PluginBlock pixels(api);
    // Called for its reason alone. Even if it succeeds the command fails, because the answer above
    // decides, and both blocks are dropped.
    const PluginResult why = PluginGetPicture(api, target, info, pixels);
    PrintError(ShownPath(file) + ": not a CZ image the plug-in recognises" +
               (why.why.empty() ? std::string() : Explained(why)));
    return ExitFailed;
  }
  if (!toStdout) {
    // Asked before decoding, so a name that may not be written costs no work. WriteOutputFile is
    // given the same mode again, since the file can appear in the meantime.
    WriteOutcome allowed = CheckOutputPath(output, mode, error);
    if (allowed == WriteOutcome::Kept) {
      PrintError(ShownPath(output) + ": exists; not replaced (-k)");
      return ExitFailed;
    }
    if (allowed == WriteOutcome::Failed) {
      PrintError(error);
      return ExitFailed;
    }
  }
  PluginBlock info(api);
  PluginBlock pixels(api);
  const PluginResult decoded = PluginGetPicture(api, target, info, pixels);
  if (decoded.Failed()) {
    PrintError(ShownPath(file) + ": the plug-in cannot decode this picture" + Explained(decoded));
    return ExitFailed;
  }
  // The pixel block's own size can be rounded up by the allocator; the header knows.
  std::size_t pixelBytes = pixels.Size();
  // 40 bytes is a full BITMAPINFOHEADER, whose image size is a little-endian number at offset 20:
  // the bytes 00 10 00 00 give 4096. Reading byte by byte needs no alignment. A shorter block is
  // left for BmpFromParts to judge.
  if (info.Size() >= 40) {
    std::size_t imageSize = static_cast<std::size_t>(info.Bytes()[20]) |
                            static_cast<std::size_t>(info.Bytes()[21]) << 8 |
                            static_cast<std::size_t>(info.Bytes()[22]) << 16 |
                            static_cast<std::size_t>(info.Bytes()[23]) << 24;
    // Zero is allowed in a BMP header and says nothing, so the block's size stays. A size above
    // the block's is ignored, as using it would read past the end. A block of 4112 bytes with 4096
    // in the header gives 4096.
    if (imageSize != 0 && imageSize <= pixelBytes) pixelBytes = imageSize;
  }
  std::vector<std::uint8_t> bmp;
  if (!BmpFromParts(info.Bytes(), info.Size(), pixels.Bytes(), pixelBytes, bmp, error)) {
    PrintError(ShownPath(file) + ": " + error);
    return ExitFailed;
  }
  std::vector<std::uint8_t> bytes;
  if (png) {
    BmpView view;
    // PNG is made from the finished BMP, so both formats share the checks of BmpFromParts.
    if (!ParseBmp(bmp.data(), bmp.size(), view, error) || !EncodePng(view, bytes, error)) {
      PrintError(ShownPath(file) + ": " + error);
      return ExitFailed;
    }
  } else {
    bytes.swap(bmp);
  }
  // Up to this point the picture exists in memory alone, so an interruption leaves no output
  // behind.
  if (StopRequested()) {
    PrintError("interrupted by " + InterruptionName() + ": nothing written");
    return FinishInterrupted();
  }
  if (toStdout) {
    if (!MayGoToStdout(bytes.data(), bytes.size(), line.Has("force"), error) ||
        !WriteToStdout(bytes.data(), bytes.size(), error)) {
      PrintError(error);
      return ExitFailed;
    }
    return ExitOk;
  }
  std::string outputPath = output;
  // A bare "cover.png" has no parent folder, and the sweep below needs one to look in, so it
  // becomes a path under ".". Messages keep the name in `output`.
  if (TextOf(PathOf(outputPath).parent_path()).empty()) outputPath = JoinPath(".", outputPath);
  RemoveStaleTemporaries(TextOf(PathOf(outputPath).parent_path()));
  WriteOutcome written = WriteOutputFile(outputPath, bytes.data(), bytes.size(), mode, error);
  // Looked at before `written`, so a write that a stop cut short is told as an interruption. The
  // stop may also have come after the file was in place, and `written` tells the two apart.
  if (StopRequested()) {
    RemoveAllTemporaries();
    PrintError(
        "interrupted by " + InterruptionName() +
        (written == WriteOutcome::Written ? ": " + output + " was written" : ": nothing written"));
    return FinishInterrupted();
  }
  if (written != WriteOutcome::Written) {
    PrintError(written == WriteOutcome::Kept ? ShownPath(output) + ": exists; not replaced (-k)"
                                             : error);
    return ExitFailed;
  }
  if (!line.Has("quiet")) std::printf("%s\n", PrintableName(ShownPath(output)).c_str());
  return ExitOk;
}

int RunPictureInfo(const std::string& file) {
  std::string error;
  std::vector<std::uint8_t> head;
  std::size_t length = 0;
  if (!CheckInputFile(file, error) || !ReadHead(file, head, length, error)) {
    PrintError(error);
    return ExitFailed;
  }
  CzSummary cz;
  // `length` is passed beside the buffer so that the parser knows how much of the head was really
  // read from a short file.
  if (!SummarizeCz(head.data(), length, cz)) {
    PrintError(ShownPath(file) + ": not a CZ picture: " + RecordedReasonText());
    return ExitFailed;
  }
  std::printf("%-12s %s\n", "file", PrintableName(ShownPath(file)).c_str());
  std::printf("%-12s CZ%d\n", "format", cz.format);
  std::printf("%-12s %d x %d\n", "size", cz.width, cz.height);
  std::printf("%-12s %d bits per pixel\n", "depth", cz.bitsPerPixel);
  std::printf("%-12s %u bytes\n", "header", cz.headerLength);
  // These fields come from the header's extension. Without one, a line says so, as printed zeros
  // could pass for real values.
  if (cz.hasExtension) {
    std::printf("%-12s %d, %d\n", "offset", cz.offsetX, cz.offsetY);
    std::printf("%-12s %d x %d\n", "crop", cz.cropWidth, cz.cropHeight);
    std::printf("%-12s %d x %d\n", "bounds", cz.boundsWidth, cz.boundsHeight);
  } else {
    std::printf("%-12s none (no offset, crop or bounds)\n", "extension");
  }
  return ExitOk;
}

}  // namespace vesmar_cli
