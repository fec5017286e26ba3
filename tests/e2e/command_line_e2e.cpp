// The command line as tar, unzip and 7z users write it: several archives and
// patterns together, told apart by what the arguments name; path patterns
// that vesmar expands itself (as on Windows, where the shell does not);
// patterns that find nothing in any archive; messages in archive order, in
// the system's separator style; no folder made when nothing is written; no
// binary output on a terminal. wine_e2e.sh runs the table against vesmar.exe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>

#include "cli_run.h"
#include "kit/pak_writer.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Pak(std::vector<kit::PakItem> entries) {
  kit::PakPlan plan;
  plan.entries = std::move(entries);
  return kit::BuildPak(plan);
}

Bytes Text(const std::string& text) {
  return kit::Bytes(text + ", a text entry long enough to be listed");
}

// arc/a.pak and arc/b.pak, each a picture and a text; inner.pak, an archive
// in the working folder whose name is also an entry of arc/a.pak.
void TwoArchives(const std::string& dir) {
  fs::create_directories(dir + "/arc");
  WriteFile(dir + "/arc/a.pak", Pak({{"good.CZ0", SmallCz(10)},
                                     {"readme.txt", Text("readme of a")},
                                     {"inner.pak", Text("not an archive inside")}}));
  WriteFile(dir + "/arc/b.pak", Pak({{"other.CZ0", SmallCz(20)}, {"notes.txt", Text("notes")}}));
  WriteFile(dir + "/inner.pak", Pak({{"deep.txt", Text("deep")}}));
  // A file a pattern also names, which is no archive: it stays a pattern.
  WriteFile(dir + "/stray.cz0", SmallCz(30));
}

struct CommandCase {
  const char* name;
  std::vector<std::string> args;  // run in the case's folder
  int status = 0;
  std::vector<std::string> files{};  // every file under out/, sorted
  // All of stderr ('/' in paths reads '\' under Wine); ending in a space: its
  // first line up to the system's own text.
  std::string err{};
  std::string outHas{};                                  // a piece of stdout
  std::function<void(const std::string& dir)> before{};  // more setup
};

void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<CommandCase> Cases() {
  return {
      {"quoted_archive_pattern_and_picture_pattern",
       {"extract", "arc/*.pak", "*.cz?", "-o", "out", "--png", "-q"},
       0,
       {"a/good.png", "b/other.png"}},
      {"archives_expanded_by_the_shell",
       {"extract", "arc/a.pak", "arc/b.pak", "*.cz?", "-o", "out", "--png", "-q"},
       0,
       {"a/good.png", "b/other.png"}},
      {"archive_pattern_of_folders",
       {"extract", "a*/[ab].pak", "readme", "-o", "out", "-q"},
       0,
       {"a/readme.txt"}},
      {"pattern_found_in_one_archive_makes_one_folder",
       {"extract", "arc/*.pak", "good*", "-o", "out", "-q"},
       0,
       {"a/good.CZ0"}},
      {"name_found_in_one_archive",
       {"extract", "arc/a.pak", "arc/b.pak", "notes.txt", "-o", "out", "-q"},
       0,
       {"b/notes.txt"}},
      {"pattern_found_in_no_archive",
       {"extract", "arc/*.pak", "zzz*", "good*", "nothing.txt", "-o", "out", "-q"},
       1,
       {"a/good.CZ0"},
       "vesmar: zzz*: no entry matches this pattern in any of the 2 archives read\n"
       "vesmar: nothing.txt: no entry has this name in any of the 2 archives read\n"},
      {"pattern_found_in_no_archive_total_line",
       {"extract", "arc/*.pak", "zzz*", "-o", "out"},
       1,
       {},
       "vesmar: zzz*: no entry matches this pattern in any of the 2 archives read\n",
       "total: 0 files (0 bytes) from 2 archives, 1 pattern matched nothing\n"},
      {"bare_pattern_stays_a_pattern_among_archives",
       {"extract", "arc/b.pak", "*", "-o", "out", "-q"},
       0,
       {"notes.txt", "other.CZ0"},
       "",
       "",
       [](const std::string& d) {
         // Only archives in the working folder: '*' still selects entries.
         fs::remove(d + "/stray.cz0");
       }},
      {"existing_archive_among_patterns_is_an_archive",
       {"extract", "arc/a.pak", "inner.pak", "-o", "out", "-q"},
       0,
       {"a/good.CZ0", "a/inner.pak", "a/readme.txt", "inner/deep.txt"}},
      {"pattern_option_takes_an_archive_name_as_a_pattern",
       {"extract", "arc/a.pak", "-p", "inner.pak", "-o", "out", "-q"},
       0,
       {"inner.pak"}},
      {"archive_list_up_to_double_dash",
       {"extract", "-a", "arc/a.pak", "inner.pak", "--", "*.txt", "-o", "out", "-q"},
       0,
       {"a/readme.txt", "inner/deep.txt"}},
      {"archive_list_to_the_end_leaves_out_entry_patterns",
       {"extract", "-a", "arc/a.pak", "arc/b.pak", "*.cz?", "-o", "out", "-q"},
       0,
       {"a/good.CZ0", "b/other.CZ0"}},
      {"archive_list_closed_takes_any_name",
       {"extract", "-a", "arc/a.pak", "*.cz?", "--", "-o", "out", "-q"},
       1,
       {"a/good.CZ0", "a/inner.pak", "a/readme.txt"},
       "vesmar: stray.cz0: not an archive the plug-in supports: no entry table lies before the "
       "data area (result 8, failure)\n"},
      {"archive_list_of_one_still_gets_a_folder",
       {"extract", "-a", "arc/b.pak", "--", "notes", "-o", "out", "-q"},
       0,
       {"b/notes.txt"}},
      {"nothing_written_makes_no_folder",
       {"extract", "arc/a.pak", "zzz*", "-o", "out", "-q"},
       1,
       {},
       "vesmar: zzz*: no entry matches this pattern\n"},
      {"archive_pattern_naming_nothing",
       {"extract", "none/*.pak", "-o", "out", "-q"},
       1,
       {},
       "vesmar: none/*.pak: cannot be opened: "},
      {"kept_files_in_the_total_line",
       {"extract", "arc/*.pak", "-o", "out", "-k"},
       0,
       {"a/good.CZ0", "a/inner.pak", "a/readme.txt", "b/notes.txt", "b/other.CZ0"},
       "",
       "from 2 archives, 2 existing files kept\n",
       [](const std::string& d) {
         fs::create_directories(d + "/out/a");
         fs::create_directories(d + "/out/b");
         WriteFile(d + "/out/a/readme.txt", kit::Bytes("mine"));
         WriteFile(d + "/out/b/notes.txt", kit::Bytes("mine"));
       }},
      {"verbose_names_files_with_the_system_separator",
       {"extract", "arc/b.pak", "-o", "out/sub", "-v", "-q"},
       0,
       {"sub/notes.txt", "sub/other.CZ0"},
       "",
       "out/sub/other.CZ0\nout/sub/notes.txt\n"},
      {"message_paths_with_the_system_separator",
       {"extract", "arc/b.pak", "-o", "stray.cz0/x", "-q"},
       1,
       {},
       "vesmar: cannot create the output folder stray.cz0/x: "},
      {"list_several_archives_one_block_each",
       {"list", "arc/*.pak", "good*", "*.txt"},
       0,
       {},
       "",
       "arc/b.pak:\nSIZE"},
      {"list_several_archives_grand_total",
       {"list", "arc/a.pak", "arc/b.pak"},
       0,
       {},
       "",
       "\ntotal: 5 entries ("},
      {"list_pattern_found_in_no_archive",
       {"list", "arc/a.pak", "arc/b.pak", "good*", "zzz*"},
       1,
       {},
       "vesmar: zzz*: no entry matches this pattern in any of the 2 archives read\n",
       "arc/a.pak:\n"},
      {"list_one_archive_pattern_found_nowhere",
       {"list", "arc/a.pak", "good*", "zzz*", "yyy"},
       1,
       {},
       "vesmar: zzz*: no entry matches this pattern\nvesmar: yyy: no entry matches this pattern\n",
       "good.CZ0"},
      {"list_archive_list_option",
       {"list", "-a", "arc/b.pak", "--", "-p", "notes*"},
       0,
       {},
       "",
       "notes.txt"},
      {"list_unreadable_archive_among_others",
       {"list", "-a", "arc/a.pak", "missing.pak", "arc/b.pak", "--"},
       1,
       {},
       "vesmar: missing.pak: cannot be opened: ",
       "arc/b.pak:\n"},
  };
}

// The text a message has under this build: Windows writes paths with '\'.
std::string Shown(std::string text) {
  if (UnderWine()) {
    for (char& c : text) {
      if (c == '/') c = '\\';
    }
  }
  return text;
}

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, SelectsWritesAndSays) {
  const CommandCase& c = GetParam();
  ScratchDir dir;
  TwoArchives(dir.path());
  if (c.before) c.before(dir.path());
  const CliResult r = RunVesmar(c.args, dir.path());
  EXPECT_EQ(r.status, c.status) << r.err;
  const std::string out = dir / "out";
  EXPECT_EQ(c.files, FilesUnder(out));
  if (c.files.empty() && !c.before) {
    EXPECT_FALSE(fs::exists(out)) << "an empty folder was made";
  }
  const std::string err = Shown(c.err);
  if (!err.empty() && err.back() == ' ') {
    // Ends with the system's own text.
    EXPECT_EQ(r.err.compare(0, err.size(), err), 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  } else {
    EXPECT_EQ(r.err, err);
  }
  std::string stdoutText = r.out;
  stdoutText.erase(std::remove(stdoutText.begin(), stdoutText.end(), '\r'), stdoutText.end());
  EXPECT_NE(stdoutText.find(Shown(c.outHas)), std::string::npos) << stdoutText;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CommandCase>& param) {
                           return std::string(param.param.name);
                         });

// -v names every file in listing order, however the workers finish.
TEST(CommandLineOrder, VerboseFollowsTheArchive) {
  ScratchDir dir;
  std::vector<kit::PakItem> entries;
  std::string expected;
  for (int i = 0; i < 60; ++i) {
    // Alternating large and small entries, so that workers finish out of order.
    const std::string name = "e" + std::to_string(100 - i) + ".bin";
    entries.push_back({name, Bytes(i % 2 == 0 ? 400000 : 20, static_cast<std::uint8_t>(i))});
    expected += Shown("out/" + name) + "\n";
  }
  WriteFile(dir / "many.pak", Pak(entries));
  for (int run = 0; run < 3; ++run) {
    const CliResult r = RunVesmar(
        {"extract", "many.pak", "-o", "out", "-v", "-q", "-j", "8", "--overwrite"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string lines = r.out;
    lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
    EXPECT_EQ(lines, expected);
  }
}

// Standard output that is a terminal takes no binary without --force; text
// it takes, and a pipe takes anything. (Linux only: a pseudo-terminal.)
struct TerminalRun {
  int status = -1;
  std::string err;
  std::size_t shown = 0;  // bytes that reached the terminal
};

TerminalRun RunOnTerminal(const std::vector<std::string>& args, const std::string& workingDir) {
  TerminalRun result;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return result;
  ScratchDir capture;
  const std::string errPath = capture / "stderr";
  const pid_t child = fork();
  if (child == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || chdir(workingDir.c_str()) != 0) _exit(127);
    dup2(slave, 1);
    dup2(err, 2);
    close(master);
    std::vector<std::string> copies{VESMAR_CLI};
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(slave);
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the child has closed its side
    result.shown += static_cast<std::size_t>(got);
  }
  close(master);
  int status = 0;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  const std::vector<std::uint8_t> err = ReadFile(errPath);
  result.err.assign(err.begin(), err.end());
  return result;
}

TEST(CommandLineTerminal, BinaryNeedsForce) {
  if (UnderWine()) GTEST_SKIP() << "a pseudo-terminal is no Windows console";
  ScratchDir dir;
  TwoArchives(dir.path());
  const std::string refused =
      "binary output can mess up the terminal: redirect it to a file or a pipe, or give --force "
      "to write it anyway\n";
  TerminalRun r = RunOnTerminal({"extract", "arc/a.pak", "good.bmpA", "-O"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vesmar: good.CZ0: " + refused);
  EXPECT_EQ(r.shown, 0u);
  r = RunOnTerminal({"extract", "arc/a.pak", "good.bmpA", "-O", "--force"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GE(r.shown, 54u);  // a BMP's headers at least
  r = RunOnTerminal({"extract", "arc/a.pak", "readme.txt", "-O"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(r.shown, 0u);
  WriteFile(dir / "pic.cz", SmallCz(40));
  r = RunOnTerminal({"picture", "pic.cz", "-O"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vesmar: " + refused);
  EXPECT_EQ(r.shown, 0u);
  const CliResult piped = RunVesmar({"picture", "pic.cz", "-O"}, dir.path());
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_GE(piped.out.size(), 54u);
}

}  // namespace
}  // namespace e2e
