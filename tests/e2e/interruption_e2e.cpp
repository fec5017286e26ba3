// vesmar extract interrupted mid-write, as a user's Ctrl-C, a system's
// SIGTERM, a closed terminal's SIGHUP or a file-size limit does it: the run
// stops with the signal's status and a partial summary, and leaves no
// temporary file; the next run completes. A run caught while writing is held
// there with SIGSTOP, so the signal always lands while a temporary exists.
// Also the next run's sweep of stale temporaries, which spares a live run's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

#include "cli_run.h"
#include "kit/pak_writer.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 24;
constexpr std::size_t kEntryBytes = std::size_t{4} << 20;  // several write pieces each

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::uint8_t> EntryBytes(int index) {
  std::vector<std::uint8_t> bytes(kEntryBytes);
  std::uint32_t x = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1);
  for (std::uint8_t& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

std::string EntryName(int index) {
  return "data" + std::to_string(100 + index) + ".bin";
}

// One archive for the whole test binary: raw entries of a few MiB, each with
// bytes of its own.
const std::string& BigArchive() {
  static ScratchDir dir;
  static const std::string path = [] {
    kit::PakPlan plan;
    for (int i = 0; i < kEntries; ++i) plan.entries.push_back({EntryName(i), EntryBytes(i)});
    WriteFile(dir / "big.pak", kit::BuildPak(plan));
    return dir / "big.pak";
  }();
  return path;
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code code;
  for (auto it = fs::directory_iterator(dir, code); !code && it != fs::end(it); it.increment(code))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> found;
  for (const std::string& name : NamesIn(dir)) {
    if (name.size() > 12 && name.compare(name.size() - 12, 12, ".vesmar-part") == 0)
      found.push_back(name);
  }
  return found;
}

// A vesmar run in the background, its stderr kept in a file.
struct Started {
  pid_t pid = -1;
  std::string errPath;
};

Started Start(const std::vector<std::string>& args, const std::string& errPath,
              std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  Started run;
  run.errPath = errPath;
  run.pid = fork();
  if (run.pid == 0) {
    int out = open("/dev/null", O_WRONLY);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    if (fileSizeLimit) {
      rlimit limit{*fileSizeLimit, *fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    std::vector<char*> argv;
    std::string program = VESMAR_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return run;
}

int WaitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until `run` is writing a temporary in `dir`, then stops it there
// (SIGSTOP); true once it is stopped with a temporary present. False if it
// ended first.
// Whether another process holds the lock a writer takes on its temporary
// (just after creating it, so a run stopped in between holds none yet).
bool HeldByAWriter(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

bool AllHeld(const std::string& dir, const std::vector<std::string>& names) {
  return !names.empty() && std::all_of(names.begin(), names.end(), [&](const std::string& name) {
    return HeldByAWriter(dir + "/" + name);
  });
}

// Stops the run while a temporary of its own is open; with `locked`, only once
// every temporary there is also locked (taken just after it is created).
bool StopWhileWriting(const Started& run, const std::string& dir, bool locked = false) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Temporaries(dir).empty()) {
      int status = 0;
      if (waitpid(run.pid, &status, WNOHANG) == run.pid) return false;
      continue;
    }
    kill(run.pid, SIGSTOP);
    int status = 0;
    if (waitpid(run.pid, &status, WUNTRACED) != run.pid || !WIFSTOPPED(status)) return false;
    const std::vector<std::string> temporaries = Temporaries(dir);
    if (!temporaries.empty() && (!locked || AllHeld(dir, temporaries))) return true;
    kill(run.pid, SIGCONT);  // that file was done or not yet locked; catch the next one
  }
  return false;
}

// Every file in `dir` is a whole entry with its own bytes.
void ExpectOnlyWholeEntries(const std::string& dir) {
  for (int i = 0; i < kEntries; ++i) {
    const std::string path = dir + "/" + EntryName(i);
    if (fs::exists(path)) {
      EXPECT_EQ(ReadFile(path), EntryBytes(i)) << path;
    }
  }
  for (const std::string& name : NamesIn(dir)) {
    EXPECT_TRUE(name.size() == EntryName(0).size() && name.compare(0, 4, "data") == 0) << name;
  }
}

void ExpectCompleteRun(const std::string& dir) {
  CliResult again = RunVesmar({"extract", BigArchive(), "-o", dir, "-j", "2"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(NamesIn(dir).size(), static_cast<std::size_t>(kEntries));
  ExpectOnlyWholeEntries(dir);
}

struct SignalCase {
  int signal;
  const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class Interrupted : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, MidWriteLeavesNoTemporaryAndEndsWithTheSignal) {
  ScratchDir scratch;
  const std::string out = scratch / "out";
  Started run = Start({"extract", BigArchive(), "-o", out, "-j", "1"}, scratch / "err");
  ASSERT_TRUE(StopWhileWriting(run, out)) << Slurp(run.errPath);
  kill(run.pid, GetParam().signal);
  kill(run.pid, SIGCONT);
  const int status = WaitStatus(run.pid);
  const std::string err = Slurp(run.errPath);
  // Ended by the signal itself, so a shell reports 128 + its number.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status) << "\n" << err;
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  EXPECT_TRUE(Temporaries(out).empty());
  EXPECT_TRUE(Contains(err, std::string("vesmar: interrupted by ") + GetParam().name + ": "))
      << err;
  EXPECT_TRUE(Contains(err, " not extracted")) << err;
  EXPECT_LT(NamesIn(out).size(), static_cast<std::size_t>(kEntries));
  ExpectOnlyWholeEntries(out);
  ExpectCompleteRun(out);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGTERM, "SIGTERM"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Interrupted, ASecondSignalEndsTheRunAtOnceAndStillLeavesNothing) {
  ScratchDir scratch;
  const std::string out = scratch / "out";
  Started run = Start({"extract", BigArchive(), "-o", out, "-j", "3"}, scratch / "err");
  ASSERT_TRUE(StopWhileWriting(run, out)) << Slurp(run.errPath);
  kill(run.pid, SIGINT);
  kill(run.pid, SIGTERM);
  kill(run.pid, SIGCONT);
  const int status = WaitStatus(run.pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << Slurp(run.errPath);
  EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT) << WTERMSIG(status);
  EXPECT_TRUE(Temporaries(out).empty());
  ExpectOnlyWholeEntries(out);
}

TEST(Interrupted, AnIgnoredSignalStaysIgnored) {
  // As nohup and background jobs start programs: the signal must not stop it.
  ScratchDir scratch;
  const std::string out = scratch / "out";
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);
  Started run = Start({"extract", BigArchive(), "-o", out, "-j", "1"}, scratch / "err");
  sigaction(SIGHUP, &previous, nullptr);
  ASSERT_TRUE(StopWhileWriting(run, out)) << Slurp(run.errPath);
  kill(run.pid, SIGHUP);
  kill(run.pid, SIGCONT);
  const int status = WaitStatus(run.pid);
  ASSERT_TRUE(WIFEXITED(status)) << Slurp(run.errPath);
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(run.errPath);
  EXPECT_EQ(NamesIn(out).size(), static_cast<std::size_t>(kEntries));
}

TEST(Interrupted, TheFileSizeLimitFailsThatEntryAndStopsTheRun) {
  // Under "ulimit -f" the kernel fails the write with EFBIG and sends SIGXFSZ,
  // whose default action would leave the temporary behind with a core dump.
  ScratchDir scratch;
  const std::string out = scratch / "out";
  Started run = Start({"extract", BigArchive(), "-o", out, "-j", "1"}, scratch / "err",
                      rlim_t{kEntryBytes / 2 + 12345});
  const int status = WaitStatus(run.pid);
  const std::string err = Slurp(run.errPath);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << err;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGXFSZ) << err;
  EXPECT_TRUE(Contains(err, EntryName(0) + ": cannot write ")) << err;
  EXPECT_TRUE(Contains(err, std::strerror(EFBIG))) << err;
  EXPECT_TRUE(Contains(err, "vesmar: interrupted by SIGXFSZ: ")) << err;
  EXPECT_TRUE(NamesIn(out).empty()) << NamesIn(out).size();
  ExpectCompleteRun(out);
}

TEST(StaleTemporaries, TheNextRunRemovesThemButNotALiveRunsOwn) {
  ScratchDir scratch;
  const std::string out = scratch / "out";
  Started live = Start({"extract", BigArchive(), "-o", out, "-j", "1"}, scratch / "live.err");
  ASSERT_TRUE(StopWhileWriting(live, out, true)) << Slurp(live.errPath);
  const std::vector<std::string> livePart = Temporaries(out);
  ASSERT_EQ(livePart.size(), 1u);
  // Left by runs that were killed: nobody holds them.
  const std::string stale = ".data999.bin.0123456789ab.vesmar-part";
  const std::string staleLong = "." + std::string(200, 'x') + ".fedcba987654.vesmar-part";
  WriteFile(out + "/" + stale, {1, 2, 3});
  WriteFile(out + "/" + staleLong, {4});
  // Written by something else now: its lock says so.
  const std::string held = ".other.00000000abcd.vesmar-part";
  WriteFile(out + "/" + held, {5});
  int heldFd = open((out + "/" + held).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(heldFd, LOCK_EX), 0);
  // Not of the temporaries' shape: somebody's own file.
  const std::string notOurs = ".notes.vesmar-part";
  WriteFile(out + "/" + notOurs, {6});

  CliResult second = RunVesmar({"extract", BigArchive(), "-o", out, "-j", "2", "-q"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_FALSE(fs::exists(out + "/" + stale));
  EXPECT_FALSE(fs::exists(out + "/" + staleLong));
  EXPECT_TRUE(fs::exists(out + "/" + livePart[0])) << "the live run's temporary was removed";
  EXPECT_TRUE(fs::exists(out + "/" + held));
  EXPECT_TRUE(fs::exists(out + "/" + notOurs));
  close(heldFd);

  kill(live.pid, SIGCONT);
  const int status = WaitStatus(live.pid);
  ASSERT_TRUE(WIFEXITED(status)) << Slurp(live.errPath);
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(live.errPath);
  EXPECT_FALSE(fs::exists(out + "/" + livePart[0]));
  fs::remove(out + "/" + held);
  fs::remove(out + "/" + notOurs);
  EXPECT_TRUE(Temporaries(out).empty());
  EXPECT_EQ(NamesIn(out).size(), static_cast<std::size_t>(kEntries));
  ExpectOnlyWholeEntries(out);
}

}  // namespace
}  // namespace e2e
