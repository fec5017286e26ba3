// Running the built vesmar program from a test: arguments passed as they are
// (no shell), standard output and error captured, exit status returned. Also
// the helpers the end-to-end tests share: where the samples are, BMP reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample_archives.h"

namespace e2e {

struct CliResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
  // The most the process had resident at once (wait4's ru_maxrss), or what
  // the test process had when it forked, whichever is larger.
  std::uint64_t peakResidentBytes = 0;
};

// Runs the built vesmar, or with VESMAR_E2E_WINE_EXE set the vesmar.exe it
// names under `wine` (for the tables that hold both builds to one text).
CliResult RunVesmar(const std::vector<std::string>& args, const std::string& workingDir = "");
// The same as a user without privileges (nobody, when the tests run as root),
// so that permission bits refuse; never under Wine.
CliResult RunVesmarUnprivileged(const std::vector<std::string>& args);
// Whether RunVesmar runs vesmar.exe under Wine.
bool UnderWine();

// The directory the fixture filled with sample archives; made here if missing.
const std::string& SamplesDir();
std::string SamplePath(const std::string& relative);

// A fresh empty directory, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<std::uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Every regular file under `dir`, relative, sorted.
std::vector<std::string> FilesUnder(const std::string& dir);

// A decoded BMP: top-down pixels as R, G, B, A (A 255 for 24-bit files).
struct Bitmap {
  int width = 0;
  int height = 0;
  int bpp = 0;
  std::vector<samples::Rgba> pixels;
  samples::Rgba At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads the BMP layout the plug-in writes, checking every header field.
// Fails the current test (and returns an empty Bitmap) on any mismatch.
Bitmap ReadBmp(const std::vector<std::uint8_t>& bytes);

// The BMP file the plug-in should produce for these pixels (bottom-up rows,
// padded to 4 bytes, B G R (A)), built here without any plug-in code.
std::vector<std::uint8_t> ExpectedBmp(int width, int height, int bpp,
                                      const std::vector<samples::Rgba>& topDown);

// A 4x4 grey CZ0 picture of 24 bits, the smallest entry the tables use.
std::vector<std::uint8_t> SmallCz(std::uint8_t shade);

}  // namespace e2e
