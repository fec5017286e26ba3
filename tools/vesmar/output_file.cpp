// Temporary-then-rename writes with std::filesystem, which is the same on both
// builds. A crash can leave a hidden ".NAME.vesmar-part" file behind, never a
// truncated file under NAME.
#include "output_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vesmar_cli {

namespace fs = std::filesystem;

namespace {

bool WriteAll(const fs::path& path, const std::uint8_t* bytes, std::size_t size) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = size == 0 || std::fwrite(bytes, 1, size, file) == size;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

bool WriteThenRename(const fs::path& target, const std::uint8_t* bytes, std::size_t size,
                     std::string& error) {
  std::string hidden(1, '.');
  hidden += target.filename().string();
  hidden += ".vesmar-part";
  fs::path temporary = target.parent_path() / hidden;
  std::error_code code;
  if (!WriteAll(temporary, bytes, size)) {
    fs::remove(temporary, code);
    error = "cannot write " + target.string();
    return false;
  }
  fs::rename(temporary, target, code);
  if (code) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    error = "cannot write " + target.string() + ": " + code.message();
    return false;
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& directory, const std::string& name,
                         const std::uint8_t* bytes, std::size_t size, std::string& error) {
  return WriteThenRename(fs::path(directory) / name, bytes, size, error);
}

bool WritePathAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                         std::string& error) {
  fs::path target(path);
  if (target.filename().empty()) {
    error = path + ": not a file name";
    return false;
  }
  std::error_code code;
  if (fs::is_directory(target, code)) {
    error = path + ": is a directory";
    return false;
  }
  if (target.parent_path().empty()) target = fs::path(".") / target;
  return WriteThenRename(target, bytes, size, error);
}

bool EnsureDirectory(const std::string& directory, std::string& error) {
  std::error_code code;
  if (fs::is_directory(directory, code)) return true;
  fs::create_directories(directory, code);
  if (code || !fs::is_directory(directory, code)) {
    error = "cannot create the output directory " + directory;
    return false;
  }
  return true;
}

}  // namespace vesmar_cli
