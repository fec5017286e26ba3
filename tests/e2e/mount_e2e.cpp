// `vesmar mount` end to end, as a user runs it: every sample archive mounted
// and held against `vesmar extract` (raw files and pictures/ compared with
// cmp, stat sizes against the bytes read), the background mount gone with
// everything it ran after `vesmar umount`, the foreground mode, and failures
// that are I/O errors with a logged reason while the mount stays up. Where
// /dev/fuse cannot be used, every test says skipped.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "kit/cz_writer.h"
#include "kit/pak_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using e2e::CliResult;
using e2e::RunVesmar;
using e2e::ScratchDir;

// Why FUSE cannot be used here, or empty.
std::string FuseUnusable() {
  struct stat device {};
  if (stat("/dev/fuse", &device) != 0) return "there is no /dev/fuse";
  if (!S_ISCHR(device.st_mode) || major(device.st_rdev) != 10 || minor(device.st_rdev) != 229) {
    return "/dev/fuse is not the FUSE device";
  }
  const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
  close(fd);
  if (std::system("command -v fusermount3 >/dev/null 2>&1") != 0) {
    return "fusermount3 is not installed (Debian package fuse3)";
  }
  return "";
}

#define SKIP_WITHOUT_FUSE()                                     \
  do {                                                          \
    const std::string why = FuseUnusable();                     \
    if (!why.empty()) GTEST_SKIP() << "FUSE unusable: " << why; \
  } while (0)

bool IsMounted(const std::string& dir) {
  std::ifstream mounts("/proc/self/mounts");
  std::string source, target, type, rest;
  while (mounts >> source >> target >> type && std::getline(mounts, rest)) {
    if (target == dir && type == "fuse.vesmar") return true;
  }
  return false;
}

// Processes whose command line names `dir` (the mount's folder is unique).
std::vector<int> ProcessesNaming(const std::string& dir) {
  std::vector<int> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that ends between the listing and the read fails the read
    // (libstdc++ throws); it names nothing any more.
    std::string cmdline;
    try {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      cmdline.assign(std::istreambuf_iterator<char>(in), {});
    } catch (const std::ios_base::failure&) {
      continue;
    }
    for (char& c : cmdline) c = c == '\0' ? ' ' : c;
    if (cmdline.find(" " + dir) != std::string::npos) found.push_back(std::stoi(pid));
  }
  return found;
}

template <typename Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

int RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A background mount of `archive` on a fresh folder, unmounted when it goes.
class Mount {
 public:
  explicit Mount(const std::string& archive, std::vector<std::string> options = {}) {
    dir_ = scratch_ / "mnt";
    fs::create_directory(dir_);
    std::vector<std::string> args = {"mount", archive, dir_};
    args.insert(args.end(), options.begin(), options.end());
    result_ = RunVesmar(args);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  ~Mount() {
    if (IsMounted(dir_)) RunVesmar({"umount", dir_});
    WaitFor([&] { return !IsMounted(dir_); });
  }
  const std::string& dir() const { return dir_; }
  const CliResult& result() const { return result_; }

 private:
  ScratchDir scratch_;
  std::string dir_;
  CliResult result_;
};

// Every regular file directly in `dir`, sorted.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Sizes by stat first, before anything is read, then the bytes with cmp.
void ExpectSameFiles(const std::string& mounted, const std::string& extracted,
                     const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(stat((mounted + "/" + name).c_str(), &st), 0) << std::strerror(errno);
    const std::vector<std::uint8_t> bytes = e2e::ReadFile(mounted + "/" + name);
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), bytes.size());
    EXPECT_EQ(RunProgram({"cmp", "--", mounted + "/" + name, extracted + "/" + name}), 0);
  }
}

class MountSamplesTest : public testing::TestWithParam<std::string> {};

TEST_P(MountSamplesTest, FilesEqualWhatExtractWrites) {
  SKIP_WITHOUT_FUSE();
  const std::string archive = e2e::SamplePath(GetParam());
  ScratchDir out;
  ASSERT_EQ(RunVesmar({"extract", "-q", archive, "-o", out / "raw"}).status, 0);
  // Entries that are no pictures stay raw here too; only the PNGs matter.
  RunVesmar({"extract", "-q", archive, "--png", "--as", "bmpA", "--virtual", "-o", out / "pic"});
  std::vector<std::string> pngs;
  for (const std::string& name : FilesIn(out / "pic")) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) pngs.push_back(name);
  }

  Mount mount(archive);
  ASSERT_EQ(mount.result().status, 0) << mount.result().err;
  ASSERT_TRUE(IsMounted(mount.dir()));
  EXPECT_EQ(FilesIn(mount.dir()), FilesIn(out / "raw"));
  ExpectSameFiles(mount.dir(), out / "raw", FilesIn(out / "raw"));
  EXPECT_EQ(FilesIn(mount.dir() + "/pictures"), pngs);
  ExpectSameFiles(mount.dir() + "/pictures", out / "pic", pngs);
  EXPECT_EQ(fs::is_directory(mount.dir() + "/pictures"), !pngs.empty());
  // Every file has the archive's owner and times.
  struct stat source {
  }, shown{};
  ASSERT_EQ(stat(archive.c_str(), &source), 0);
  ASSERT_EQ(stat((mount.dir() + "/" + FilesIn(out / "raw").front()).c_str(), &shown), 0);
  EXPECT_EQ(shown.st_mtime, source.st_mtime);
  EXPECT_EQ(shown.st_uid, source.st_uid);
  EXPECT_EQ(shown.st_mode & 0777, 0444u);
}

INSTANTIATE_TEST_SUITE_P(Samples, MountSamplesTest,
                         testing::ValuesIn(samples::SampleArchivePaths()),
                         [](const testing::TestParamInfo<std::string>& p) {
                           std::string name = p.param;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(Mount, UnmountLeavesNothingRunning) {
  SKIP_WITHOUT_FUSE();
  std::string dir;
  {
    Mount mount(e2e::SamplePath("profile0/eventcg.pak"));
    ASSERT_EQ(mount.result().status, 0) << mount.result().err;
    dir = mount.dir();
    ASSERT_EQ(ProcessesNaming(dir).size(), 1u);  // the mount serves from the background
    EXPECT_FALSE(e2e::ReadFile(dir + "/pictures/fgay02b.png").empty());
    CliResult umount = RunVesmar({"umount", dir});
    ASSERT_EQ(umount.status, 0) << umount.err;
    EXPECT_FALSE(IsMounted(dir));
    EXPECT_TRUE(WaitFor([&] { return ProcessesNaming(dir).empty(); }));
  }
  CliResult again = RunVesmar({"umount", dir});
  EXPECT_EQ(again.status, 1);
}

TEST(Mount, ForegroundServesUntilUnmountedThenExits) {
  SKIP_WITHOUT_FUSE();
  ScratchDir scratch;
  const std::string dir = scratch / "mnt";
  fs::create_directory(dir);
  const std::string archive = e2e::SamplePath("misc/audio.pak");
  std::vector<std::string> args = {VESMAR_CLI, "mount", "-f", archive, dir};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, VESMAR_CLI, nullptr, nullptr, argv.data(), environ), 0);
  ASSERT_TRUE(WaitFor([&] { return IsMounted(dir); }));
  CliResult extract = RunVesmar({"extract", "-q", archive, "readme.txt", "-O"});
  const std::vector<std::uint8_t> mounted = e2e::ReadFile(dir + "/readme.txt");
  EXPECT_EQ(std::string(mounted.begin(), mounted.end()), extract.out);
  ASSERT_EQ(RunVesmar({"umount", dir}).status, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A picture whose data is cut short, beside a sound one: stat and open of the
// broken one fail with EIO and say why on stderr (-f); the mount stays up and
// serves the rest. Nothing can be written.
TEST(Mount, FailuresAreIoErrorsWithAReasonAndTheMountStaysUp) {
  SKIP_WITHOUT_FUSE();
  kit::CzImage image;
  image.format = 3;
  image.width = 40;
  image.height = 30;
  image.bpp = 32;
  image.pixels.assign(std::size_t{40} * 30 * 4, 0x80);
  std::vector<std::uint8_t> cut = kit::WriteCz(image);
  cut.resize(60);
  kit::PakPlan plan;
  plan.entries = {{"broken", cut}, {"sound", kit::WriteCz(image)}, {"long", cut, 100000, {}}};
  ScratchDir scratch;
  e2e::WriteFile(scratch / "hostile.pak", kit::BuildPak(plan));
  const std::string dir = scratch / "mnt";
  const std::string log = scratch / "log";
  fs::create_directory(dir);
  pid_t child = fork();
  if (child == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    execl(VESMAR_CLI, VESMAR_CLI, "mount", "-f", (scratch / "hostile.pak").c_str(), dir.c_str(),
          "-o", "cache=1M", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(WaitFor([&] { return IsMounted(dir); }));
  struct stat st {};
  errno = 0;
  EXPECT_EQ(stat((dir + "/pictures/broken.png").c_str(), &st), -1);
  EXPECT_EQ(errno, EIO);
  const int fd = open((dir + "/long.CZ3").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);  // its size is known from the index; its bytes are not there
  char buffer[8];
  errno = 0;
  EXPECT_EQ(read(fd, buffer, sizeof buffer), -1);
  EXPECT_EQ(errno, EIO);
  close(fd);
  EXPECT_FALSE(e2e::ReadFile(dir + "/pictures/sound.png").empty());
  EXPECT_EQ(e2e::ReadFile(dir + "/broken.CZ3"), cut);
  errno = 0;
  EXPECT_LT(open((dir + "/sound.CZ3").c_str(), O_WRONLY), 0);
  EXPECT_TRUE(errno == EROFS || errno == EACCES) << std::strerror(errno);
  ASSERT_EQ(RunVesmar({"umount", dir}).status, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(log);
  const std::string logged((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(logged.find("/pictures/broken.png: the picture does not decode"), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("/long.CZ3: the entry's bytes cannot be read"), std::string::npos)
      << logged;
}

TEST(Mount, CommandLineErrorsAreReportedBeforeMounting) {
  ScratchDir scratch;
  fs::create_directory(scratch / "mnt");
  e2e::WriteFile(scratch / "text.pak", kit::Bytes("not an archive at all, only some words"));
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"mount", scratch / "text.pak"}, 2, "mount takes an ARCHIVE and a DIR"},
      {{"mount", e2e::SamplePath("misc/audio.pak"), scratch / "mnt", "-o", "cache=lots"},
       2,
       "-o cache= takes a size"},
      {{"mount", scratch / "text.pak", scratch / "mnt"}, 1, "its index does not load"},
      {{"mount", scratch / "missing.pak", scratch / "mnt"}, 1, "cannot open the archive"},
      {{"mount", e2e::SamplePath("misc/audio.pak"), scratch / "nowhere"}, 1, "not a folder"},
      {{"umount", scratch / "mnt"}, 1, "not a vesmar mount"},
  };
  for (const auto& c : cases) {
    CliResult r = RunVesmar(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
