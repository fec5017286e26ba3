// Process running and file helpers for the end-to-end tests (Linux only: the
// Windows build is exercised by the Wine script, which compares whole trees).
#include "cli_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a child that stopped before creating
// its capture files yields empty text and no error here.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Low byte first, without a bounds check: the caller must know that four bytes lie at `at`. The
// bytes 36 00 00 00 (hex) give 54.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An empty variable counts as unset. Parent and child both ask this function, so the command
// started and the clean-up of its messages agree.
const char* WineExe() {
  const char* exe = std::getenv("VESMAR_E2E_WINE_EXE");
  return exe != nullptr && *exe != '\0' ? exe : nullptr;
}

// The child writes to files in a scratch folder and the parent reads them once it has ended. With
// pipes, a large output could fill the buffer and block the child while the parent waits.
CliResult Run(const std::vector<std::string>& args, const std::string& workingDir,
              bool unprivileged) {
  ScratchDir capture;
  const std::string outPath = capture / "stdout";
  const std::string errPath = capture / "stderr";
  pid_t child = fork();
  // The child leaves only through exec or _exit, so it never flushes the test process's copied
  // buffers or runs its destructors. A failed setup step shows as status 127.
  if (child == 0) {
    // Opened before the folder and user change: mkdtemp gives the scratch folder to its owner
    // alone, so the unprivileged user could not create files there.
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    dup2(in, 0);
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
    // nobody's ids; the files it reads must be open to everyone.
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(127);
    std::vector<std::string> copies;
    if (!unprivileged && WineExe() != nullptr) {
      copies = {"wine", WineExe()};
    } else {
      copies = {VESMAR_CLI};
    }
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once the list is complete, since adding a string could move the
    // others and leave them dangling.
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  CliResult result;
  int status = 0;
  struct rusage usage {};
  // When fork or the wait fails, the caller gets the defaults: status -1 and empty texts.
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Linux reports ru_maxrss in kilobytes.
  result.peakResidentBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  // Only stderr is changed; stdout may carry binary data in which a CR byte counts.
  if (!unprivileged && WineExe() != nullptr) {
    // Messages of a Windows program end their lines with CR LF.
    result.err.erase(std::remove(result.err.begin(), result.err.end(), '\r'), result.err.end());
  }
  return result;
}

}  // namespace

CliResult RunVesmar(const std::vector<std::string>& args, const std::string& workingDir) {
  return Run(args, workingDir, false);
}

CliResult RunVesmarUnprivileged(const std::vector<std::string>& args) {
  return Run(args, "", true);
}

bool UnderWine() {
  return WineExe() != nullptr;
}

const std::string& SamplesDir() {
  static std::once_flag once;
  static std::string dir = VESMAR_E2E_SAMPLES;
  // If the lambda throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    // The CTest fixture makes them; running the binary alone makes them here.
    if (fs::exists(dir + "/misc/audio.pak")) return;
    std::string command = std::string("'") + VESMAR_MAKE_SAMPLES + "' '" + dir + "' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make_samples failed");
  });
  return dir;
}

std::string SamplePath(const std::string& relative) {
  return SamplesDir() + "/" + relative;
}

ScratchDir::ScratchDir() {
  // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds the
  // real path.
  std::string pattern = (fs::temp_directory_path() / "vesmar-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A missing folder gives an empty list, because the iterator reports the error in `code` and the
// loop never starts. Tests that expect no output folder rely on this.
std::vector<std::string> FilesUnder(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code code;
  for (auto it = fs::recursive_directory_iterator(dir, code); !code && it != fs::end(it);
       it.increment(code)) {
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), dir).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

Bitmap ReadBmp(const std::vector<std::uint8_t>& b) {
  Bitmap bitmap;
  // The fixed header reads below need these 54 bytes.
  if (b.size() < 54) {
    ADD_FAILURE() << "BMP of " << b.size() << " bytes";
    return {};
  }
  // A wrong field from here on fails the test but decoding continues; only unusable dimensions or
  // a wrong length return early.
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), b.size()) << "file size field";
  EXPECT_EQ(U32(b, 6), 0u) << "reserved words";
  EXPECT_EQ(U32(b, 10), 54u) << "pixel offset";
  EXPECT_EQ(U32(b, 14), 40u) << "information header size";
  const auto width = static_cast<std::int32_t>(U32(b, 18));
  // Read as signed, so a negative height, which marks a top-down BMP, is refused below.
  const auto height = static_cast<std::int32_t>(U32(b, 22));
  EXPECT_EQ(U16(b, 26), 1) << "planes";
  const int bpp = U16(b, 28);
  EXPECT_EQ(U32(b, 30), 0u) << "compression";
  if (width <= 0 || height <= 0 || (bpp != 24 && bpp != 32)) {
    ADD_FAILURE() << "BMP " << width << "x" << height << "x" << bpp;
    return {};
  }
  // Rows are rounded up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4
  // = 12 bytes, 9 of colour and 3 of padding.
  const std::size_t stride = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
  EXPECT_EQ(U32(b, 34), stride * height) << "image size field";
  // An exact length keeps every row pointer below inside the buffer.
  if (b.size() != 54 + stride * height) {
    ADD_FAILURE() << "BMP holds " << b.size() << " bytes, expected " << 54 + stride * height;
    return {};
  }
  bitmap.width = width;
  bitmap.height = height;
  bitmap.bpp = bpp;
  bitmap.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // The file stores the bottom row first: with height 4, picture row 0 is read from file row 3.
    const std::uint8_t* row = b.data() + 54 + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bpp / 8);
      bitmap.pixels[static_cast<std::size_t>(y) * width + x] =
          samples::Rgba{p[2], p[1], p[0], bpp == 32 ? p[3] : std::uint8_t{255}};
    }
  }
  return bitmap;
}

std::vector<std::uint8_t> ExpectedBmp(int width, int height, int bpp,
                                      const std::vector<samples::Rgba>& topDown) {
  const std::size_t stride = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
  // Zero filling supplies the row padding and every header field not set below. A 4x4 picture of
  // 24 bits takes 54 + 12 * 4 = 102 bytes.
  std::vector<std::uint8_t> b(54 + stride * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  Put32(b, 22, static_cast<std::uint32_t>(height));
  // Planes and bit depth are 16-bit fields; their high bytes stay zero from the fill.
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bpp);
  Put32(b, 34, static_cast<std::uint32_t>(stride * height));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.data() + 54 + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      // `topDown` must hold at least width * height pixels, row by row; nothing checks its size.
      const samples::Rgba& c = topDown[static_cast<std::size_t>(y) * width + x];
      std::uint8_t* p = row + static_cast<std::size_t>(x) * (bpp / 8);
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      if (bpp == 32) p[3] = c.a;
    }
  }
  return b;
}

std::vector<std::uint8_t> SmallCz(std::uint8_t shade) {
  // All three colours share one value, so this picture cannot reveal swapped red and blue
  // channels.
  samples::Picture picture = samples::Blank(4, 4, {shade, shade, shade, 255});
  samples::CzPlacement placement;
  placement.format = 0;
  placement.bpp = 24;
  placement.headerLength = 15;
  return samples::EncodeCz(picture, placement);
}

}  // namespace e2e
