// vesmar encode: a PNG or BMP picture written as a CZ file with the library's
// encoder, fresh or like a template CZ (whose header fields and block layout
// it keeps). What was written is decoded again and compared with the input
// before it is given the output's name. Needs no plug-in.
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/single_output.h"
#include "input/input_files.h"
#include "input/picture_encoding.h"
#include "output/output_names.h"
#include "run/interruption.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

bool ParseNumber(const std::string& text, std::uint32_t limit, std::uint32_t& value) {
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value <= limit;
}

// "X,Y" or "W,H": two numbers 0 to 65535.
bool ParsePair(const std::string& text, std::uint16_t& first, std::uint16_t& second) {
  const std::size_t comma = text.find(',');
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), 65535, a) ||
      !ParseNumber(text.substr(comma + 1), 65535, b)) {
    return false;
  }
  first = static_cast<std::uint16_t>(a);
  second = static_cast<std::uint16_t>(b);
  return true;
}

bool ParseFormat(const std::string& text, vesmar::CzFormat& format) {
  if (text.size() != 3 || (text[0] != 'c' && text[0] != 'C') ||
      (text[1] != 'z' && text[1] != 'Z') || text[2] < '0' || text[2] > '4') {
    return false;
  }
  format = static_cast<vesmar::CzFormat>(text[2] - '0');
  return true;
}

// The options' fields; false after a usage error was printed.
bool OptionsFromLine(const CommandLine& line, vesmar::CzEncodeOptions& options) {
  if (line.Has("format")) {
    vesmar::CzFormat format = vesmar::Cz3;
    if (!ParseFormat(line.Value("format"), format)) {
      PrintUsageError("--format takes cz0, cz1, cz3 or cz4", "encode");
      return false;
    }
    options.format = format;
  }
  if (line.Has("depth")) {
    std::uint32_t depth = 0;
    if (!ParseNumber(line.Value("depth"), 65535, depth)) {
      PrintUsageError("--depth takes 8, 24 or 32", "encode");
      return false;
    }
    options.bitsPerPixel = static_cast<std::uint16_t>(depth);
  }
  // CZ4 holds 32 bits only: asking for it is asking for 32 bits.
  if (options.format == vesmar::Cz4 && !options.bitsPerPixel) options.bitsPerPixel = 32;
  struct PairOption {
    const char* name;
    const char* shape;
  };
  for (const PairOption& pair :
       {PairOption{"offset", "X,Y"}, PairOption{"crop", "W,H"}, PairOption{"bounds", "W,H"}}) {
    if (!line.Has(pair.name)) continue;
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    if (!ParsePair(line.Value(pair.name), a, b)) {
      PrintUsageError(
          std::string("--") + pair.name + " takes " + pair.shape + ", two numbers 0 to 65535",
          "encode");
      return false;
    }
    if (pair.name[0] == 'o') options.offset = vesmar::CzPoint{a, b};
    if (pair.name[0] == 'c') options.crop = vesmar::CzExtent{a, b};
    if (pair.name[0] == 'b') options.bounds = vesmar::CzExtent{a, b};
  }
  return true;
}

}  // namespace

int RunEncode(const CommandLine& line) {
  if (line.positional.size() != 1) {
    PrintUsageError("encode takes exactly one picture (PNG or BMP)", "encode");
    return ExitUsage;
  }
  const std::string& input = line.positional[0];
  vesmar::CzEncodeOptions options;
  SingleOutput output;
  const std::string fallback = SafeFileName(StemOf(TextOf(PathOf(input).filename())) + ".cz");
  if (!OptionsFromLine(line, options) || !SingleOutputFromLine(line, fallback, output)) {
    return ExitUsage;
  }
  WatchForInterruption();
  std::string error;
  std::vector<std::uint8_t> like;
  if (line.Has("like")) {
    if (!ReadWholeFile(line.Value("like"), kMaxTemplateBytes, like, error)) {
      PrintError(error);
      return ExitFailed;
    }
    options.like = like;
  }
  if (!CheckSingleOutput(output)) return ExitFailed;
  std::vector<std::uint8_t> cz;
  if (!EncodePictureFile(input, options, line.Value("like"), cz, error)) {
    PrintError(error);
    return ExitFailed;
  }
  return WriteSingleOutput(output, cz, line.Has("quiet"));
}

}  // namespace vesmar_cli
