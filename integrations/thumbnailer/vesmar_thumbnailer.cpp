// vesmar-thumbnailer -s SIZE INPUT OUTPUT: the thumbnail of a CZ picture as
// PNG, for file managers (vesmar.thumbnailer). Self-contained: the library is
// linked in and nothing is read but INPUT, since GNOME runs thumbnailers in a
// sandbox that sees only /usr. INPUT may be a path or a file:// URI.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "api/picture_access.h"
#include "output/picture_files.h"
#include "thumbnail_scale.h"

namespace {

constexpr std::size_t kMaxInputBytes = 512u << 20;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesmar-thumbnailer: %s\n", message.c_str());
  return 1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A local path from a path or a file:// URI (percent escapes decoded).
bool LocalPath(const std::string& input, std::string& path) {
  const std::string scheme = "file://";
  if (input.compare(0, scheme.size(), scheme) != 0) {
    path = input;
    return true;
  }
  std::string rest = input.substr(scheme.size());
  if (rest.empty() || rest[0] != '/') return false;  // file://host/... is not local
  path.clear();
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      const int high = i + 1 < rest.size() ? HexValue(rest[i + 1]) : -1;
      const int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
      if (high < 0 || low < 0) return false;
      path += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return true;
}

bool ReadInput(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxInputBytes) {
    error = path + ": too large for a CZ picture";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

bool WriteOutput(const std::string& path, const std::vector<std::uint8_t>& png) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], "-s") != 0) {
    std::fprintf(stderr, "usage: vesmar-thumbnailer -s SIZE INPUT OUTPUT\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long size = std::strtoul(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || size == 0 || size > 4096) {
    return Fail(std::string("SIZE must be 1 to 4096, not '") + argv[2] + "'");
  }
  std::string path, error;
  if (!LocalPath(argv[3], path)) return Fail(std::string("not a local file: ") + argv[3]);
  std::vector<std::uint8_t> bytes;
  if (!ReadInput(path, bytes, error)) return Fail(error);

  vesmar::api::RgbaPicture picture, thumbnail;
  if (!vesmar::api::DecodeCzRgba(bytes.data(), bytes.size(), picture, error)) {
    return Fail(path + ": " + error);
  }
  vesmar_thumbnail::ShrinkToFit(picture, static_cast<std::uint32_t>(size), thumbnail);

  // The command's PNG writer takes BMP-ordered rows: B, G, R, A, top-down here.
  std::vector<std::uint8_t> bgra(thumbnail.pixels);
  for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  vesmar_cli::BmpView view;
  view.width = static_cast<std::int32_t>(thumbnail.width);
  view.height = static_cast<std::int32_t>(thumbnail.height);
  view.bottomUp = false;
  view.bitsPerPixel = 32;
  view.stride = std::size_t{thumbnail.width} * 4;
  view.pixels = bgra.data();
  std::vector<std::uint8_t> png;
  if (!vesmar_cli::EncodePng(view, png, error)) return Fail(error);
  if (!WriteOutput(argv[4], png)) return Fail(std::string("cannot write ") + argv[4]);
  return 0;
}
