// vesmar facing bad input: truncated archives, hostile entry names, missing
// files, directories, entries that cannot be converted, unwritable outputs and
// malformed command lines. Each must give a clear message and a nonzero exit,
// and nothing may appear outside -o DIR or under a final name half-written.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "cli_run.h"
#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/test_names.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(BadInput, TruncatedArchive) {
  std::vector<std::uint8_t> bytes = ReadFile(SamplePath("profile0/charcg.pak"));
  ScratchDir dir;
  bytes.resize(bytes.size() / 2);
  WriteFile(dir / "cut.pak", bytes);
  CliResult list = RunVesmar({"list", dir / "cut.pak"});
  EXPECT_EQ(list.status, 1);
  EXPECT_TRUE(Contains(list.err, "cut.pak")) << list.err;
  EXPECT_TRUE(Contains(list.err, "cannot list")) << list.err;
  CliResult extract = RunVesmar({"extract", dir / "cut.pak", "-o", dir / "out"});
  EXPECT_EQ(extract.status, 1);
  EXPECT_EQ(FilesUnder(dir.path()), (std::vector<std::string>{"cut.pak"}));
}

TEST(BadInput, MissingFileAndDirectory) {
  ScratchDir dir;
  CliResult missing = RunVesmar({"list", dir / "absent.pak"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Contains(missing.err, "absent.pak: cannot be opened: No such file or directory"))
      << missing.err;
  fs::create_directories(dir / "folder.pak");
  CliResult folder = RunVesmar({"extract", dir / "folder.pak", "-o", dir / "out"});
  EXPECT_EQ(folder.status, 1);
  EXPECT_TRUE(Contains(folder.err, "is a directory")) << folder.err;
  CliResult picture = RunVesmar({"picture", dir / "folder.pak"});
  EXPECT_EQ(picture.status, 1);
  EXPECT_TRUE(Contains(picture.err, "is a directory")) << picture.err;
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(BadInput, NotAnArchive) {
  ScratchDir dir;
  WriteFile(dir / "text.pak", kit::Bytes("just some text, not an archive"));
  CliResult r = RunVesmar({"list", dir / "text.pak"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "not an archive the plug-in supports")) << r.err;
}

// Entry names from an archive can hold separators, drive letters, "..",
// device names and up to 199 characters; every file must land inside -o DIR.
TEST(BadInput, HostileEntryNamesStayInsideTheOutputDirectory) {
  const std::string longName = std::string(195, 'n') + ".txt";  // 199 characters
  const std::vector<std::string> names = {
      "../../x", "C:\\x",  "/etc/passwd",        "..", "CON", "nul.txt", "a/b", "a\\b",
      "A/B",     longName, std::string(199, 'z')};
  kit::PakPlan plan;
  for (std::size_t i = 0; i < names.size(); ++i) {
    plan.entries.push_back({names[i], SmallCz(static_cast<std::uint8_t>(i * 20)), {}, {}});
  }
  ScratchDir dir;
  WriteFile(dir / "hostile.pak", kit::BuildPak(plan));
  const std::string out = dir / "deep/out";
  for (const char* as : {"raw", "bmp4d"}) {
    fs::remove_all(dir / "deep");
    CliResult r = RunVesmar({"extract", dir / "hostile.pak", "-o", out, "--as", as, "-q"});
    EXPECT_EQ(r.status, 0) << as << "\n" << r.err;
    // Everything written is a plain file directly inside out/, nowhere else.
    std::vector<std::string> all = FilesUnder(dir.path());
    std::size_t inside = 0;
    for (const std::string& file : all) {
      if (file == "hostile.pak") continue;
      EXPECT_EQ(file.rfind("deep/out/", 0), 0u) << file;
      EXPECT_EQ(file.find('/', 9), std::string::npos) << file;
      ++inside;
    }
    EXPECT_EQ(inside, names.size()) << as;
    EXPECT_FALSE(fs::exists(dir / "x"));
    EXPECT_FALSE(fs::exists(out + "/CON"));
    if (std::string(as) == "bmp4d") {
      // "A/B" matches "a/b" by name; it must still come out as its own picture.
      EXPECT_NE(ReadFile(out + "/a_b.bmp"), ReadFile(out + "/A_B~3.bmp"));
      EXPECT_TRUE(fs::exists(out + "/_CON.bmp"));
    }
  }
  // The raw names, one by one.
  fs::remove_all(dir / "deep");
  ASSERT_EQ(RunVesmar({"extract", dir / "hostile.pak", "-o", out, "-q"}).status, 0);
  // Names without '.' are listed with the format as extension.
  for (const char* expected : {"_._.._x", "C__x.CZ0", "_etc_passwd.CZ0", "__", "_CON.CZ0",
                               "_nul.txt", "a_b.CZ0", "a_b~2.CZ0", "A_B~3.CZ0"}) {
    EXPECT_TRUE(fs::exists(out + "/" + expected)) << expected;
  }
  EXPECT_TRUE(fs::exists(out + "/" + longName));
}

// Positions have 16 bits for the index proper; entries past the first 65,536
// must still come out as themselves, not as an earlier entry.
TEST(LargeArchive, EntriesBeyond65536AreThemselves) {
  kit::PakPlan plan = kit::ManyEntries(70000, false);
  ScratchDir dir;
  WriteFile(dir / "huge.pak", kit::BuildPak(plan));
  CliResult r =
      RunVesmar({"extract", dir / "huge.pak", "65537", "70000", "00001", "-o", dir / "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "out/65537.CZ3"), plan.entries[65536].bytes);
  EXPECT_EQ(ReadFile(dir / "out/70000.CZ3"), plan.entries[69999].bytes);
  EXPECT_EQ(ReadFile(dir / "out/00001.CZ3"), plan.entries[0].bytes);
}

// An entry that cannot be converted is named with its reason and result code;
// the other entries are still written, and the exit status says something failed.
TEST(BadInput, FailedEntryIsNamedAndTheRestWritten) {
  kit::CzImage unreadable;  // CZ2 is recognised but never decoded
  unreadable.format = 2;
  unreadable.width = 4;
  unreadable.height = 4;
  unreadable.bpp = 24;
  std::vector<std::uint8_t> broken = kit::WriteCz(unreadable);
  kit::PakPlan plan;
  plan.entries.push_back({"good", SmallCz(200), {}, {}});
  plan.entries.push_back({"broken", broken, {}, {}});
  ScratchDir dir;
  WriteFile(dir / "mixed.pak", kit::BuildPak(plan));
  CliResult r = RunVesmar({"extract", dir / "mixed.pak", "-o", dir / "out", "--as", "bmpA"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err,
                       "broken.CZ2: extraction failed: CZ2 pictures are not decoded (result 8, "
                       "failure)"))
      << r.err;
  EXPECT_TRUE(Contains(r.out, "1 failed")) << r.out;
  EXPECT_EQ(FilesUnder(dir / "out"), (std::vector<std::string>{"good.bmp"}));
}

// -k keeps an existing output without asking the plug-in anything, so an
// entry it could not convert is kept, not failed; without -k the same entry
// is asked for, fails, and still leaves the existing file as it was.
TEST(BadInput, KeptOutputsAreNeverAskedFor) {
  kit::CzImage unreadable;  // CZ2: the plug-in fails every conversion of it
  unreadable.format = 2;
  unreadable.width = 4;
  unreadable.height = 4;
  unreadable.bpp = 24;
  kit::PakPlan plan;
  plan.entries.push_back({"broken", kit::WriteCz(unreadable), {}, {}});
  ScratchDir dir;
  WriteFile(dir / "mixed.pak", kit::BuildPak(plan));
  WriteFile(dir / "broken.cz", kit::WriteCz(unreadable));
  struct Case {
    std::vector<std::string> flags;
    int status;
    const char* extractSays;  // on stdout when the status is 0, else on stderr
    const char* pictureSays;  // on stderr
  };
  for (const Case& c : {Case{{"-k"}, 0, "1 existing file kept", "exists; not replaced (-k)"},
                        Case{{}, 1, "broken.CZ2: extraction failed", "cannot decode"}}) {
    const std::string mode = c.flags.empty() ? "default" : c.flags[0];
    WriteFile(dir / "out/broken.bmp", kit::Bytes("mine"));
    std::vector<std::string> extract = {"extract", dir / "mixed.pak", "-o", dir / "out", "--as",
                                        "bmpA"};
    extract.insert(extract.end(), c.flags.begin(), c.flags.end());
    CliResult r = RunVesmar(extract);
    EXPECT_EQ(r.status, c.status) << mode << ": " << r.err;
    EXPECT_TRUE(Contains(c.status == 0 ? r.out : r.err, c.extractSays))
        << mode << ": " << r.out << r.err;
    EXPECT_EQ(ReadFile(dir / "out/broken.bmp"), kit::Bytes("mine")) << mode;

    std::vector<std::string> picture = {"picture", dir / "broken.cz", "-o", dir / "out/broken.bmp"};
    picture.insert(picture.end(), c.flags.begin(), c.flags.end());
    CliResult p = RunVesmar(picture);
    EXPECT_EQ(p.status, 1) << mode;
    EXPECT_TRUE(Contains(p.err, c.pictureSays)) << mode << ": " << p.err;
    EXPECT_EQ(ReadFile(dir / "out/broken.bmp"), kit::Bytes("mine")) << mode;
    EXPECT_EQ(FilesUnder(dir / "out"), (std::vector<std::string>{"broken.bmp"})) << mode;
  }
}

// A final name that cannot be taken (a directory stands there): the write
// fails cleanly, the temporary file is gone, the directory untouched.
TEST(BadInput, UnwritableOutputLeavesNoPartialFile) {
  ScratchDir dir;
  fs::create_directories(dir / "out/readme.txt/keep");
  CliResult r = RunVesmar({"extract", SamplePath("misc/audio.pak"), "-o", dir / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "readme.txt")) << r.err;
  EXPECT_EQ(FilesUnder(dir / "out"),
            (std::vector<std::string>{"bgm01.ogg", "icon.CZ1", "voice01.ogg"}));
  EXPECT_TRUE(fs::is_directory(dir / "out/readme.txt/keep"));
}

struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << "vesmar";
  for (const std::string& arg : c.args) *os << " " << arg;
}

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, ExitsWithTwoAndSaysWhy) {
  CliResult r = RunVesmar(GetParam().args);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(Contains(r.err, GetParam().message)) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Usage,
    ::testing::Values(UsageCase{{}, "usage: vesmar"},
                      UsageCase{{"explode", "a.pak"}, "unknown command"},
                      UsageCase{{"extract"}, "needs an ARCHIVE"},
                      UsageCase{{"list"}, "needs an ARCHIVE"},
                      UsageCase{{"extract", "a.pak", "--as", "jpeg"}, "--as takes"},
                      UsageCase{{"extract", "a.pak", "--jobs", "0"}, "--jobs takes"},
                      UsageCase{{"extract", "a.pak", "-j"}, "needs a value"},
                      UsageCase{{"list", "a.pak", "--png"}, "unknown option"},
                      UsageCase{{"picture"}, "exactly one FILE"},
                      // Both commands that write files read -k and --overwrite alike.
                      UsageCase{{"extract", "a.pak", "-k", "--overwrite"},
                                "-k (keep old files) and --overwrite cannot be used together"},
                      UsageCase{{"picture", "a.cz", "--overwrite", "-k"},
                                "-k (keep old files) and --overwrite cannot be used together"}),
    kit::NamedBy([](const UsageCase& c) {
      std::string name = "vesmar";
      for (const std::string& arg : c.args) name += kit::NameOf("_", arg);
      return name;
    }));

TEST(Help, EveryCommandHasIt) {
  for (const char* command : {"info", "list", "extract", "picture"}) {
    CliResult r = RunVesmar({command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_TRUE(Contains(r.out, std::string("usage: vesmar ") + command)) << r.out;
  }
  CliResult top = RunVesmar({"--help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_TRUE(Contains(top.out, "extract ARCHIVE"));
}

}  // namespace
}  // namespace e2e
