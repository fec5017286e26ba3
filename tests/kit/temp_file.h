// Files for tests: bytes written to a fresh path under the system's temporary
// directory, removed again when the test is done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class TempFile {
 public:
  // Writes `bytes` to a new file whose name ends in `suffix` (e.g. "/a.pak").
  explicit TempFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix = ".bin");
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();
  const std::string& path() const { return path_; }
  const char* c_str() const { return path_.c_str(); }

 private:
  std::string dir_;
  std::string path_;
};

// A fresh empty directory, removed with its contents afterwards.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  // Writes a file at `relative` inside the directory (creating folders).
  std::string Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::string path_;
};

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

}  // namespace kit
