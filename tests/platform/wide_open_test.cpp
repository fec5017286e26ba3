// Opening files by UTF-16 path: Japanese names whatever the system code page,
// paths longer than Windows' classic 260-character limit (absolute, relative,
// with ".." parts), and the paths that must not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/temp_file.h"
#include "platform/file.h"

namespace vesmar {
namespace {
namespace fs = std::filesystem;

// Long paths are made and removed with the long-path prefix on Windows, where
// the library's file calls would refuse them otherwise.
fs::path Reachable(const fs::path& path) {
#ifdef _WIN32
  return fs::path(L"\\\\?\\" + fs::absolute(path).make_preferred().wstring());
#else
  return path;
#endif
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(Reachable(path).parent_path());
  std::ofstream out(Reachable(path), std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good());
}

std::string ReadAll(FileHandle file) {
  std::string bytes(64, '\0');
  std::uint32_t got = 0;
  if (!ReadFileSome(file, bytes.data(), 64, got)) return "read failed";
  bytes.resize(got);
  return bytes;
}

// Changes the working directory for one test and restores it.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& path) : saved_(fs::current_path()) {
    fs::current_path(path);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    fs::current_path(saved_, ignored);
  }

 private:
  fs::path saved_;
};

std::u16string Folders(int count, char16_t letter) {
  std::u16string path;
  for (int i = 0; i < count; ++i) path += std::u16string(90, letter) + u"/";
  return path;
}

TEST(WideOpen, JapaneseNamedFileOpensAndReads) {
  kit::TempDir dir;
  const fs::path path = fs::path(dir.path()) / fs::path(u"日本語") / fs::path(u"テスト.pak");
  WriteFile(path, "contents");
  ScopedFile file(OpenFileForReadW(path.u16string().c_str()));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(ReadAll(file.Get()), "contents");
}

TEST(WideOpen, AbsolutePathBeyond260CharactersOpens) {
  kit::TempDir dir;
  const fs::path path = fs::path(dir.path()) / fs::path(Folders(4, u'd') + u"キャラ.pak");
  ASSERT_GT(path.u16string().size(), 360u);
  WriteFile(path, "long");
  ScopedFile file(OpenFileForReadW(path.u16string().c_str()));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(ReadAll(file.Get()), "long");
  std::error_code ignored;
  fs::remove_all(Reachable(fs::path(dir.path()) / std::u16string(90, u'd')), ignored);
}

TEST(WideOpen, RelativeLongPathsWithDotDotPartsOpen) {
  kit::TempDir dir;
  const std::u16string relative = Folders(3, u'r') + u"名前.cz";
  WriteFile(fs::path(dir.path()) / fs::path(relative), "relative");
  WorkingDirectory here{fs::path(dir.path())};
  // Up and down again through a folder that exists: same file, longer path.
  const std::u16string detour = Folders(3, u'r') + u"../../../" + relative;
  for (const std::u16string& path : {relative, detour}) {
    ASSERT_GT(path.size(), 260u);
    ScopedFile file(OpenFileForReadW(path.c_str()));
    ASSERT_TRUE(file.IsOpen()) << fs::path(path).string();
    EXPECT_EQ(ReadAll(file.Get()), "relative");
  }
  std::error_code ignored;
  fs::remove_all(Reachable(fs::path(dir.path()) / std::u16string(90, u'r')), ignored);
}

TEST(WideOpen, MissingEmptyAndDirectoryPathsDoNotOpen) {
  kit::TempDir dir;
  const fs::path folder = fs::path(dir.path()) / fs::path(u"フォルダ");
  fs::create_directories(folder);
  EXPECT_EQ(OpenFileForReadW(nullptr), kInvalidFile);
  EXPECT_EQ(OpenFileForReadW(u""), kInvalidFile);
  EXPECT_EQ(OpenFileForReadW((folder / fs::path(u"無い.pak")).u16string().c_str()), kInvalidFile);
  EXPECT_EQ(OpenFileForReadW(folder.u16string().c_str()), kInvalidFile);
}

#ifndef _WIN32
// Linux names are UTF-8; a path that has no UTF-8 form cannot name a file.
TEST(WideOpen, UnpairedSurrogateDoesNotOpen) {
  const char16_t path[] = {u'/', u't', u'm', u'p', u'/', char16_t{0xD800}, 0};
  EXPECT_EQ(OpenFileForReadW(path), kInvalidFile);
}
#endif

}  // namespace
}  // namespace vesmar
