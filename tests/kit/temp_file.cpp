#include "kit/temp_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kit {
namespace fs = std::filesystem;

namespace {
// Digits only after a fixed prefix: the composition rules look for archive
// kinds ("pt", "gm", ...) anywhere in a lower-cased path, so random letters
// could make a test's archive look like a title's.
std::string MakeTempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path =
        (fs::temp_directory_path() / ("vesmar-test-" + std::to_string(random() % 1000000000000ULL)))
            .string();
    std::error_code error;
    if (fs::create_directory(path, error)) {
      fs::permissions(path, fs::perms::owner_all, error);  // private, as mkdtemp makes it
      return path;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}
}  // namespace

TempFile::TempFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix)
    : dir_(MakeTempDir()), path_(dir_ + "/file" + suffix) {
  fs::create_directories(fs::path(path_).parent_path());
  WriteBytes(path_, bytes);
}

TempFile::~TempFile() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

TempDir::TempDir() : path_(MakeTempDir()) {}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& relative,
                           const std::vector<std::uint8_t>& bytes) const {
  std::string full = path_ + "/" + relative;
  fs::create_directories(fs::path(full).parent_path());
  WriteBytes(full, bytes);
  return full;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kit
