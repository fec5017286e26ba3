// vesmar as users of tar, unzip, 7z and identify expect it: selecting entries
// by pattern, several archives at once, overwrite control, standard output,
// the output type chosen by extension, failures with their reasons, the
// richer listing and a CZ header, --version and the help command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

// Both lists are compared whole, so `files` must name the complete result in the order FilesUnder
// gives it: "cgak10.CZ3" comes before "cgak10a.CZ3", since '.' sorts before 'a'. A surplus file
// fails the case as much as a missing one.
struct SelectCase {
  std::vector<std::string> patterns;
  std::vector<std::string> files;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// SelectCase. Failure messages then show the patterns instead of the raw bytes of the struct.
void PrintTo(const SelectCase& c, std::ostream* os) {
  for (const std::string& p : c.patterns) *os << "'" << p << "' ";
}

class Select : public ::testing::TestWithParam<SelectCase> {};

// profile0/charcg.pak holds cgak10 (CZ3), cgak15 (CZ1), cgak10a (CZ3),
// cgmk10 (CZ4) and cgmk11 (CZ3).
TEST_P(Select, PatternsAndNamesPickTheseEntries) {
  ScratchDir out;
  std::vector<std::string> args = {"extract", SamplePath("profile0/charcg.pak"), "-o", out.path()};
  // The patterns land behind "-o <folder>", so these cases also rely on operands being accepted
  // after options.
  args.insert(args.end(), GetParam().patterns.begin(), GetParam().patterns.end());
  CliResult r = RunVesmar(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesUnder(out.path()), GetParam().files);
}

// `?` and a bracket each stand for one character, and a pattern without a dot is held against the
// name without its extension. So "cg?k1[!0]" takes cgak15 and cgmk11, while cgak10 and cgmk10 fail
// at the 0, as does cgak10a, which also has a character too many. With a dot the extension counts,
// as in "*.cz4". In the last case two names lead to one entry but to two outputs, the stored CZ1
// and a BMP, so both files are expected.
INSTANTIATE_TEST_SUITE_P(
    Entries, Select,
    ::testing::Values(
        SelectCase{{"cgak*"}, {"cgak10.CZ3", "cgak10a.CZ3", "cgak15.CZ1"}},
        SelectCase{{"CGMK1?"}, {"cgmk10.CZ4", "cgmk11.CZ3"}},
        SelectCase{{"cg[a-b]k1[5]"}, {"cgak15.CZ1"}},
        SelectCase{{"cg?k1[!0]"}, {"cgak15.CZ1", "cgmk11.CZ3"}},
        SelectCase{{"*.cz4"}, {"cgmk10.CZ4"}},
        SelectCase{{"*"}, {"cgak10.CZ3", "cgak10a.CZ3", "cgak15.CZ1", "cgmk10.CZ4", "cgmk11.CZ3"}},
        // An exact name keeps the plug-in's lookup (extension ignored, case
        // folded) and the file takes the stored name.
        SelectCase{{"CGAK10.png"}, {"cgak10.CZ3"}},
        // Asked for twice, written once.
        SelectCase{{"cgak1*", "cgak10"}, {"cgak10.CZ3", "cgak10a.CZ3", "cgak15.CZ1"}},
        SelectCase{{"cgak15", "cgak15.bmpA"}, {"cgak15.CZ1", "cgak15.bmp"}}),
    kit::NamedBy([](const SelectCase& c) {
      // Wildcards spelt out, so that "cgak*" and "cgak?" keep apart.
      std::string name;
      // GoogleTest needs parameter names that are unique within the suite and made of letters,
      // digits and underscores. Several patterns are joined by "_and_", and the lone "*" becomes
      // "STAR".
      for (const std::string& pattern : c.patterns) {
        if (!name.empty()) name += "_and_";
        for (const char ch : pattern) {
          // A char has no terminator of its own, so it is handed over as a pointer and a length of
          // 1.
          name += ch == '*'   ? std::string("STAR")
                  : ch == '?' ? std::string("ANY")
                              : kit::TestName({&ch, 1});
        }
      }
      return name;
    }));

// The parameterized tests are registered as "Entries/Select", so this plain TEST can use the name
// Select without a clash of fixtures.
TEST(Select, PatternsWorkForListingToo) {
  CliResult r = RunVesmar({"list", SamplePath("profile0/charcg.pak"), "cgmk*"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "cgmk10.CZ4")) << r.out;
  EXPECT_FALSE(Contains(r.out, "cgak")) << r.out;
  // The count catches a surplus row that the two searches above would miss: cgmk10 and cgmk11 make
  // 2.
  EXPECT_TRUE(Contains(r.out, "2 entries")) << r.out;
}

// Several archives: one folder each, named after the archive, alike names
// kept apart; "*.pak" as the shell expands it needs no flag.
TEST(ManyArchives, OneFolderPerArchive) {
  ScratchDir out;
  const std::string a = SamplePath("profile0/charcg.pak");
  const std::string b = SamplePath("profile1/charcg.pak");
  const std::string c = SamplePath("misc/audio.pak");
  // `a` and `b` share the file name charcg.pak. The first one given keeps the folder "charcg" and
  // the next gets "charcg~2", so the order of the arguments decides which contents the checks
  // below find where.
  CliResult r = RunVesmar({"extract", a, b, c, "-o", out.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesUnder(out / "audio"),
            (std::vector<std::string>{"bgm01.ogg", "icon.CZ1", "readme.txt", "voice01.ogg"}));
  // One telling file per folder is enough to show which archive went there: cgak10 comes from
  // profile0 and cghh01 from profile1.
  EXPECT_TRUE(fs::exists(out / "charcg/cgak10.CZ3"));
  EXPECT_TRUE(fs::exists(out / "charcg~2/cghh01.CZ3"));
  EXPECT_TRUE(Contains(r.out, "total: ")) << r.out;
  EXPECT_TRUE(Contains(r.out, "from 3 archives")) << r.out;

  // A fresh folder is needed here, because the first run has already written an audio folder that
  // would satisfy the check. With -a even a single archive gets a folder of its own.
  ScratchDir one;
  r = RunVesmar({"extract", "-a", c, "-o", one.path(), "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(one / "audio/readme.txt"));
}

TEST(ManyArchives, AnUnreadableArchiveFailsButTheOthersAreWritten) {
  ScratchDir dir;
  // The bad archive is given first, so a command that stopped at the first failure would leave
  // audio unwritten and fail the last check. The exit status still has to be 1 although one
  // archive succeeded.
  WriteFile(dir / "bad.pak", kit::Bytes("not an archive at all"));
  CliResult r = RunVesmar(
      {"extract", "-a", dir / "bad.pak", SamplePath("misc/audio.pak"), "-o", dir / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "bad.pak: not an archive")) << r.err;
  EXPECT_TRUE(fs::exists(dir / "out/audio/readme.txt"));
}

// What stands at the output name, the mode asked for, and what must happen.
struct OverwriteCase {
  const char* name;
  std::vector<std::string> flags;
  bool readOnly;
  int status;
  // Judged by content: true when the file no longer holds the bytes the test put there.
  bool replaced;
  const char* message;  // on stderr, or in the summary when the status is 0
};

void PrintTo(const OverwriteCase& c, std::ostream* os) {
  *os << c.name;
}

class Overwrite : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(Overwrite, ExistingFile) {
  const OverwriteCase& c = GetParam();
  ScratchDir out;
  // This is the very name the extracted entry takes, so the run has to deal with the existing
  // file.
  const std::string target = out / "readme.txt";
  WriteFile(target, kit::Bytes("mine"));
  // Mode 0444 alone would not prevent a replacement: renaming over a file needs write permission
  // on the folder, not on the file, and root passes mode bits anyway. The refusal in the default
  // mode therefore has to come from the command's own check.
  if (c.readOnly) chmod(target.c_str(), 0444);
  std::vector<std::string> args = {"extract", SamplePath("misc/audio.pak"), "readme.txt", "-o",
                                   out.path()};
  args.insert(args.end(), c.flags.begin(), c.flags.end());
  CliResult r = RunVesmar(args);
  EXPECT_EQ(r.status, c.status) << r.err;
  // The sample's readme.txt holds a different text, so finding "mine" again means the file was
  // left alone.
  const bool mine = ReadFile(target) == kit::Bytes("mine");
  EXPECT_EQ(!mine, c.replaced);
  // The summary goes to standard output and failures to standard error, hence the choice by the
  // expected status.
  EXPECT_TRUE(Contains(c.status == 0 ? r.out : r.err, c.message)) << r.out << r.err;
  // Nothing else is ever left in the folder.
  EXPECT_EQ(FilesUnder(out.path()), (std::vector<std::string>{"readme.txt"}));
}

// Keeping an existing file is a success for extract (status 0 and a count in the summary), whereas
// refusing a read-only one in the default mode is a failure (status 1). The -k cases cover both
// modes of the file, since keeping must win before writability matters.
INSTANTIATE_TEST_SUITE_P(
    Modes, Overwrite,
    ::testing::Values(
        OverwriteCase{"DefaultReplacesAWritableFile", {}, false, 0, true, "wrote 1 file"},
        OverwriteCase{"DefaultNeverReplacesAReadOnlyFile", {}, true, 1, false, "is read-only"},
        OverwriteCase{"OverwriteReplacesAReadOnlyFile", {"--overwrite"}, true, 0, true, "wrote 1"},
        OverwriteCase{"KeepSkipsIt", {"-k"}, false, 0, false, "1 existing file kept"},
        OverwriteCase{"KeepSkipsAReadOnlyOneToo", {"--keep-old-files"}, true, 0, false, "kept"}),
    kit::NamedBy([](const OverwriteCase& c) { return kit::NameOf(c.name); }));

// A link planted at the output name is replaced itself; what it points to is
// never written through.
TEST(Overwrite, APlantedLinkIsNotFollowed) {
  ScratchDir dir;
  WriteFile(dir / "outside.txt", kit::Bytes("precious"));
  fs::create_directories(dir / "out");
  // The link points to a writable file outside the output folder, so opening readme.txt for
  // writing in the plain way would destroy "precious".
  fs::create_symlink(dir / "outside.txt", dir / "out/readme.txt");
  CliResult r =
      RunVesmar({"extract", SamplePath("misc/audio.pak"), "readme.txt", "-o", dir / "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "outside.txt"), kit::Bytes("precious"));
  // The unchanged target alone would also be seen if the entry had been skipped; the link being
  // gone shows that a real file took its place.
  EXPECT_FALSE(fs::is_symlink(dir / "out/readme.txt"));
}

// The temporary file is made under a fresh random name with O_EXCL, so links
// planted where a predictable temporary would go are never written through.
TEST(Overwrite, LinksAtTemporaryNamesAreNotFollowed) {
  ScratchDir dir;
  WriteFile(dir / "outside.txt", kit::Bytes("precious"));
  fs::create_directories(dir / "out");
  for (const char* planted : {".readme.txt.vesmar-part", ".readme.txt.tmp", "readme.txt~"}) {
    // The std::string is needed because "out/" and `planted` are both character pointers, which
    // cannot be added.
    fs::create_symlink(dir / "outside.txt", dir / ("out/" + std::string(planted)));
  }
  CliResult r = RunVesmar({"extract", SamplePath("misc/audio.pak"), "-o", dir / "out", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "outside.txt"), kit::Bytes("precious"));
  for (const auto& item : fs::directory_iterator(dir / "out")) {
    const std::string name = item.path().filename().string();
    // One of the planted links has "vesmar-part" in its own name and may still be there, so links
    // are passed over. A regular file with that part in its name would be a temporary left behind.
    if (!item.is_symlink()) {
      EXPECT_EQ(name.find("vesmar-part"), std::string::npos) << name;
    }
  }
}

TEST(Stdout, OneEntryOrOnePictureToStandardOutput) {
  // The archive is built again in memory to have the entry's exact bytes at hand for the
  // comparison with standard output.
  samples::SampleArchive audio = samples::BuildSampleArchive("misc/audio.pak");
  ScratchDir dir;
  for (const char* flag : {"-o-", "-O"}) {
    std::vector<std::string> args = {"extract", SamplePath(audio.path), "READme"};
    args.push_back(flag);
    // The command runs inside the empty `dir`, so if it took "-" for a relative path, the result
    // would turn up there and be caught by the checks further down.
    CliResult r = RunVesmar(args, dir.path());
    ASSERT_EQ(r.status, 0) << flag << r.err;
    // Compared as bytes for the whole length, so a summary or progress line mixed into the output
    // would fail the test too.
    std::vector<std::uint8_t> bytes(r.out.begin(), r.out.end());
    EXPECT_EQ(bytes, audio.Find("readme.txt")->bytes) << flag;
  }
  CliResult bmp = RunVesmar(
      {"extract", SamplePath("profile0/charcg.pak"), "cgak15.bmpA", "-o", "-"}, dir.path());
  ASSERT_EQ(bmp.status, 0) << bmp.err;
  EXPECT_EQ(bmp.out.substr(0, 2), "BM");
  EXPECT_TRUE(FilesUnder(dir.path()).empty()) << "no folder or file named '-'";
  EXPECT_FALSE(fs::exists(dir / "-"));

  // Two ways to miss the one entry needed: "*.ogg" finds bgm01.ogg and voice01.ogg, which shows
  // only once the archive is read, and gives 1; naming no entry is a usage error and gives 2. In
  // the first case standard output must stay empty, not carry the first match.
  CliResult many = RunVesmar({"extract", SamplePath(audio.path), "*.ogg", "-O"});
  EXPECT_EQ(many.status, 1);
  EXPECT_TRUE(Contains(many.err, "matches 2 entries")) << many.err;
  EXPECT_TRUE(many.out.empty());
  CliResult none = RunVesmar({"extract", SamplePath(audio.path), "-O"});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(Contains(none.err, "exactly one entry")) << none.err;
}

struct PictureTypeCase {
  // "-o" must come first and its value second, because the test reads args[1] as the output name.
  std::vector<std::string> args;  // after "picture sprite.cz3"
  int status;
  const char* start;  // first bytes of the file written, or of stderr's message
};

void PrintTo(const PictureTypeCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << a << " ";
}

class PictureType : public ::testing::TestWithParam<PictureTypeCase> {};

TEST_P(PictureType, ChosenByTheExtension) {
  const PictureTypeCase& c = GetParam();
  // A small opaque picture stored as CZ3 at 24 bits; its pixels do not matter here, since the
  // checks look at the first bytes of the output.
  samples::Picture picture = samples::Blank(6, 5, {10, 20, 30, 255});
  samples::CzPlacement placement;
  placement.format = 3;
  placement.bpp = 24;
  ScratchDir dir;
  WriteFile(dir / "sprite.cz3", samples::EncodeCz(picture, placement));
  std::vector<std::string> args = {"picture", "sprite.cz3"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  CliResult r = RunVesmar(args, dir.path());
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.status != 0) {
    EXPECT_TRUE(Contains(r.err, c.start)) << r.err;
    // The input is the sole file left, so the refusal came without leaving a begun output or a
    // temporary.
    EXPECT_EQ(FilesUnder(dir.path()), (std::vector<std::string>{"sprite.cz3"}));
    return;
  }
  std::string written;
  if (c.args[1] == "-") {
    written = r.out;
  } else {
    // The name is relative to `dir`, where the command ran. For "X.PNG" this also checks that the
    // name keeps its case while the type is recognised regardless of it.
    std::vector<std::uint8_t> bytes = ReadFile(dir / c.args[1]);
    written.assign(bytes.begin(), bytes.end());
  }
  // Compares as many bytes as `start` has: 4 for a PNG, 2 for a BMP.
  EXPECT_EQ(written.substr(0, std::string(c.start).size()), c.start);
}

// "-" has no extension to go by, so standard output gets a BMP unless --png is given. With a named
// file, --png must agree with the extension: x.bmp with --png is refused instead of one silently
// winning. In "\x89PNG" the escape ends at the P, which is not a hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureType,
    ::testing::Values(PictureTypeCase{{"-o", "x.png"}, 0, "\x89PNG"},
                      PictureTypeCase{{"-o", "X.PNG"}, 0, "\x89PNG"},
                      PictureTypeCase{{"-o", "x.bmp"}, 0, "BM"},
                      PictureTypeCase{{"-o", "-"}, 0, "BM"},
                      PictureTypeCase{{"-o", "-", "--png"}, 0, "\x89PNG"},
                      PictureTypeCase{{"-o", "x.jpg"}, 2, "unknown picture type '.jpg'"},
                      PictureTypeCase{{"-o", "x"}, 2, "no extension"},
                      PictureTypeCase{{"-o", "x.bmp", "--png"}, 2, "ends in .bmp"}),
    kit::NamedBy([](const PictureTypeCase& c) {
      std::string name = "picture";
      // A bare "-" holds no character allowed in a test name, so it is spelt "stdout".
      for (const std::string& arg : c.args) name += kit::NameOf("_", arg == "-" ? "stdout" : arg);
      return name;
    }));

// -v names each file as it is written; the summary gives files, bytes, time
// and, in plain words, the virtual pictures that could not be made.
TEST(Summary, VerboseLinesAndThePlainSummary) {
  ScratchDir out;
  CliResult r = RunVesmar({"extract", SamplePath("profile0/eventcg.pak"), "--as", "bmp4d",
                           "--virtual", "-v", "-j", "3", "-o", out.path()});
  // Virtual pictures that cannot be made do not count as failures: 5 + 2 files are written, 13 are
  // skipped, and the status is still 0.
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> files = FilesUnder(out.path());
  ASSERT_EQ(files.size(), 7u);  // 5 entries, #kuro and #siro
  for (const std::string& file : files) {
    // The line break after the path makes sure that it ends its line, so a longer path beginning
    // alike cannot pass for it.
    EXPECT_TRUE(Contains(r.out, out / file + "\n")) << file << "\n" << r.out;
  }
  EXPECT_TRUE(Contains(r.out, ": wrote 7 files (14 MiB) into " + out.path() + " in ")) << r.out;
  EXPECT_TRUE(
      Contains(r.out, "; 13 virtual pictures skipped: their sources are not in this archive\n"))
      << r.out;
  EXPECT_FALSE(Contains(r.out, "renderable")) << r.out;
}

// Why a request failed, as the plug-in says it.
TEST(Reasons, CompositeWithoutItsBase) {
  samples::SampleArchive full = samples::BuildSampleArchive("profile0/eventcg.pak");
  kit::PakPlan plan;
  for (const samples::SampleEntry& entry : full.entries) {
    // Just the base is left out and the other entries go in unchanged, so the failure can have no
    // other cause than the missing fgay05a.
    if (entry.name != "fgay05a") plan.entries.push_back({entry.name, entry.bytes, {}, {}});
  }
  ScratchDir dir;
  WriteFile(dir / "eventcg.pak", kit::BuildPak(plan));
  // The request names the output form, fgay05c.bmp4d, but the message is expected to name the
  // stored entry, fgay05c.CZ4.
  CliResult r = RunVesmar({"extract", dir / "eventcg.pak", "fgay05c.bmp4d", "-o", dir / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err,
                       "fgay05c.CZ4: extraction failed: the base picture `fgay05a` is missing "
                       "from the archive (result 8, failure)"))
      << r.err;
}

TEST(Reasons, TruncatedArchive) {
  kit::PakPlan plan;
  // The intact entry comes first, so cutting bytes off the end harms `last` alone. Of its 4000
  // bytes 1000 remain after the first cut and 10 after the second, fewer than the 15 the listing
  // needs.
  plan.entries.push_back({"good", SmallCz(100), {}, {}});
  plan.entries.push_back({"last", std::vector<std::uint8_t>(4000, 7), {}, {}});
  std::vector<std::uint8_t> bytes = kit::BuildPak(plan);
  ScratchDir dir;
  // Cut into the last entry: it is still listed, but cannot be extracted.
  bytes.resize(bytes.size() - 3000);
  WriteFile(dir / "cut.pak", bytes);
  CliResult r = RunVesmar({"extract", dir / "cut.pak", "-o", dir / "out"});
  EXPECT_EQ(r.status, 1);
  // The entry was stored as plain `last`; the extension shown is made from the start of its data,
  // four bytes of value 7, printed as escapes because they are not printable. In the same way
  // `good` comes out as good.CZ0.
  EXPECT_TRUE(Contains(r.err,
                       "last.\\x07\\x07\\x07\\x07: extraction failed: the entry runs past the "
                       "end of the archive (result 8, failure)"))
      << r.err;
  EXPECT_TRUE(fs::exists(dir / "out/good.CZ0"));
  // Cut into its first bytes: the archive cannot be listed at all.
  bytes.resize(bytes.size() - 990);
  WriteFile(dir / "cut.pak", bytes);
  CliResult list = RunVesmar({"list", dir / "cut.pak"});
  EXPECT_EQ(list.status, 1);
  EXPECT_TRUE(Contains(list.err,
                       "cut.pak: the plug-in cannot list this archive: entry 2 (last) begins too "
                       "near the end of the archive for its first 15 bytes (result 8, failure)"))
      << list.err;
}

// Hostile outputs: what the user can act on is named, with the exit status.
TEST(Hostile, GlobMatchingNothing) {
  ScratchDir out;
  // The pattern without a match stands before readme.txt, so the test also shows that the miss is
  // reported without giving up the entries after it.
  CliResult r =
      RunVesmar({"extract", SamplePath("misc/audio.pak"), "zz*", "readme.txt", "-o", out.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "vesmar: zz*: no entry matches this pattern")) << r.err;
  EXPECT_EQ(FilesUnder(out.path()), (std::vector<std::string>{"readme.txt"}));
}

TEST(Hostile, OutputFolderIsAFile) {
  ScratchDir dir;
  WriteFile(dir / "file", kit::Bytes("x"));
  CliResult r = RunVesmar({"extract", SamplePath("misc/audio.pak"), "-o", dir / "file"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "it is not a folder")) << r.err;
}

// A small file system of our own: read-only, or nearly full. Needs root (and
// mount permission); skipped otherwise.
class SmallMount {
 public:
  // Does not fail the test when mounting is impossible; `mounted_` just stays false, so callers
  // have to ask Mounted() before relying on the folder. Without a mount, Dir() is an ordinary
  // scratch folder with neither limit.
  explicit SmallMount(const std::string& options) {
    if (geteuid() != 0) return;
    std::string command =
        "mount -t tmpfs -o " + options + " tmpfs '" + dir_.path() + "' 2>/dev/null";
    // A result of 0 means that the shell ran and mount succeeded.
    mounted_ = std::system(command.c_str()) == 0;
  }
  // The body of a destructor runs before its members are destroyed, so the file system is
  // unmounted before `dir_` goes.
  ~SmallMount() {
    if (mounted_) std::system(("umount '" + dir_.path() + "'").c_str());
  }
  bool Mounted() const { return mounted_; }
  const ScratchDir& Dir() const { return dir_; }

 private:
  ScratchDir dir_;
  bool mounted_ = false;
};

TEST(Hostile, UnwritableFolderNamesTheReason) {
  ScratchDir dir;
  std::string folder;
  const char* reason = nullptr;
  SmallMount readOnly("ro,size=1m");
  if (readOnly.Mounted()) {
    folder = readOnly.Dir().path();
    reason = "Read-only file system";
  } else if (geteuid() != 0) {
    folder = dir / "locked";
    fs::create_directories(folder);
    // 0555 lets the folder be entered and listed, but no file can be created in it.
    chmod(folder.c_str(), 0555);
    reason = "Permission denied";
  } else {
    GTEST_SKIP() << "root without mount permission: no folder it cannot write";
  }
  CliResult r = RunVesmar({"extract", SamplePath("misc/audio.pak"), "-o", folder, "-q"});
  EXPECT_EQ(r.status, 1);
  // The reasons are the system's own texts for the two errors, EROFS and EACCES, so the command
  // must pass on the cause and the full path of the file it could not write.
  EXPECT_TRUE(Contains(r.err, std::string("cannot write ") + folder + "/readme.txt: " + reason))
      << r.err;
  EXPECT_TRUE(FilesUnder(folder).empty());
}

TEST(Hostile, FullDiskNamesTheReasonAndLeavesNoTemporary) {
  // Unpacked, a picture of 1280 x 960 at 24 bits takes 3,686,400 bytes, far more than the 65,536
  // the mount holds, so the space runs out during a write.
  SmallMount small("size=64k");
  if (!small.Mounted()) GTEST_SKIP() << "needs root with mount permission for a small tmpfs";
  const std::string folder = small.Dir().path();
  CliResult r = RunVesmar({"extract", SamplePath("profile0/eventcg.pak"), "--as", "bmpA", "-o",
                           folder, "-j", "1", "-q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "No space left on device")) << r.err;
  // Which finished files exist is left open; what must not remain is a half-written temporary.
  for (const std::string& file : FilesUnder(folder)) {
    EXPECT_EQ(file.find("vesmar-part"), std::string::npos) << file;
  }
}

TEST(List, HumanSizesTotalsAndTitle) {
  CliResult r = RunVesmar({"list", "-h", SamplePath("profile0/eventcg.pak")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Sizes are in units of 1024 and rounded to the nearest: 70,798 / 1024 is 69.1 and gives 69K,
  // while 252,832 / 1024 is 246.9 and gives 247K.
  EXPECT_TRUE(Contains(r.out, "69K  CZ3     1280x960x24")) << r.out;  // 70,798 bytes
  EXPECT_TRUE(Contains(r.out, "247K  5 entries")) << r.out;           // 252,832 bytes
  EXPECT_TRUE(Contains(r.out, "Recognised as title profile 0, eventcg archive")) << r.out;
  EXPECT_TRUE(Contains(r.out, "#kuro.bmp4d")) << r.out;

  // The counterpart: an archive that matches no title must not get a title line at all.
  CliResult plain = RunVesmar({"list", SamplePath("misc/nonames.pak")});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(Contains(plain.out, "Recognised")) << plain.out;
}

TEST(List, JsonCarriesPicturesTitleAndVirtualEntries) {
  CliResult r = RunVesmar({"list", "--json", SamplePath("profile0/charcg.pak")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "\"title\": {\"profile\": 0, \"kind\": \"charcg\", "
                       "\"virtualPictures\": [\"#kuro.bmp4d\", \"#siro.bmp4d\", "))
      << r.out;
  // rawName gives the bytes of the name in hexadecimal: 63 67 61 6b is "cgak", 31 35 is "15", and
  // 2e 43 5a 31 is ".CZ1".
  EXPECT_TRUE(Contains(r.out,
                       "\"name\": \"cgak15.CZ1\", \"rawName\": \"6367616b31352e435a31\", "
                       "\"virtual\": false"))
      << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "\"picture\": {\"format\": \"CZ1\", \"width\": 120, \"height\": 60, "
                       "\"bitsPerPixel\": 24}"))
      << r.out;
  // As in the table, the virtual pictures are rows only with --virtual.
  EXPECT_FALSE(Contains(r.out, "\"virtual\": true")) << r.out;
  // The total counts the rows listed, so it is 0 here although the title object above does name
  // virtual pictures; with --virtual it becomes 15.
  EXPECT_TRUE(Contains(r.out, "\"totals\": {\"entries\": 5, \"virtualPictures\": 0, ")) << r.out;

  CliResult all = RunVesmar({"list", "--json", "--virtual", SamplePath("profile0/charcg.pak")});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_TRUE(Contains(all.out,
                       "\"name\": \"#kuro.bmp4d\", \"rawName\": \"236b75726f2e626d703464\", "
                       "\"virtual\": true, \"size\": 2073654, \"storedSize\": null"))
      << all.out;
  EXPECT_TRUE(Contains(all.out, "\"totals\": {\"entries\": 5, \"virtualPictures\": 15, "))
      << all.out;
}

TEST(InfoPicture, PrintsTheHeader) {
  samples::Picture picture = samples::Blank(30, 20, {10, 20, 30, 255});
  samples::CzPlacement placement;
  placement.format = 3;
  placement.bpp = 32;
  // Width, height, bounds and offsets all differ from one another, so two fields swapped by the
  // reader or the printer would show.
  placement.boundsWidth = 50;
  placement.boundsHeight = 40;
  placement.offsetX = 7;
  placement.offsetY = 5;
  ScratchDir dir;
  WriteFile(dir / "sprite.cz3", samples::EncodeCz(picture, placement));
  CliResult r = RunVesmar({"info", dir / "sprite.cz3"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"format       CZ3\n", "size         30 x 20\n", "depth        32 bits per pixel\n",
        "offset       7, 5\n", "bounds       50 x 40\n"}) {
    EXPECT_TRUE(Contains(r.out, line)) << line << "\n" << r.out;
  }
  WriteFile(dir / "note.cz", kit::Bytes("hello"));
  CliResult bad = RunVesmar({"info", dir / "note.cz"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(Contains(bad.err, "not a CZ picture")) << bad.err;
}

TEST(Basics, VersionHelpCommandAndUsagePointers) {
  CliResult version = RunVesmar({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 looks at the start alone, so this checks that the text begins with
  // "vesmar ". That is 7 characters, which puts the version's first digit at index 7.
  EXPECT_EQ(version.out.rfind("vesmar ", 0), 0u) << version.out;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version.out[7]))) << version.out;
  for (const char* command :
       {"info", "list", "extract", "picture", "encode", "replace", "unpack", "pack"}) {
    CliResult help = RunVesmar({"help", command});
    EXPECT_EQ(help.status, 0) << command;
    // Both spellings must give the same text, so a help page changed for one of them cannot drift
    // from the other.
    EXPECT_EQ(help.out, RunVesmar({command, "--help"}).out) << command;
  }
  CliResult bogus = RunVesmar({"help", "explode"});
  EXPECT_EQ(bogus.status, 2);
  // The test creates no a.pak. The bad value must be reported as a usage error, status 2, rather
  // than as an archive that cannot be opened.
  CliResult usage = RunVesmar({"extract", "a.pak", "--as", "jpeg"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_TRUE(Contains(usage.err, "Try 'vesmar extract --help'.")) << usage.err;
  // A bundle is read letter by letter: q, v, then o, which takes the rest, "-", as its value.
  // Despite the v, standard output must hold the entry's text and nothing else.
  CliResult bundled = RunVesmar({"extract", SamplePath("misc/audio.pak"), "readme.txt", "-qvo-"});
  EXPECT_EQ(bundled.status, 0) << bundled.err;
  EXPECT_EQ(bundled.out, "Sample archive for vesmar.\n");
}

// Pictures that announce far more than the archive holds: each converted
// request may take a quarter of a gigabyte, so with a 300 MB budget they run
// one at a time; each fails (the data is not there) and is named.
TEST(Memory, PicturesLargerThanTheArchiveAreBudgeted) {
  kit::CzImage huge;
  huge.format = 3;
  // 8192 x 8192 pixels of 4 bytes are 268,435,456 bytes, or 256 MiB: one request fits into a
  // budget of 300M, two do not.
  huge.width = 8192;
  huge.height = 8192;
  huge.bpp = 32;
  std::vector<std::uint8_t> bytes = kit::WriteCz(huge);
  // Keeps at most the first 64 bytes, enough to announce the size without the data for it. The
  // minimum prevents resize from padding a shorter file with zeros.
  bytes.resize(std::min<std::size_t>(bytes.size(), 64));
  kit::PakPlan plan;
  for (int i = 0; i < 16; ++i) plan.entries.push_back({"big" + std::to_string(i), bytes, {}, {}});
  ScratchDir dir;
  WriteFile(dir / "tiny.pak", kit::BuildPak(plan));
  // Guards the premise: 16 entries of at most 64 bytes are 1024 bytes of data, so the archive is
  // tiny compared with what it announces.
  ASSERT_LT(fs::file_size(dir / "tiny.pak"), 2048u);
  CliResult r = RunVesmar({"extract", dir / "tiny.pak", "--as", "bmpA", "-o", dir / "out", "-j",
                           "16", "--memory", "300M", "-q"});
  EXPECT_EQ(r.status, 1);
  // big15 is the last entry, so its message shows that the earlier failures did not end the run
  // and that it did get its turn under the budget.
  EXPECT_TRUE(Contains(r.err, "big15.CZ3: extraction failed: ")) << r.err;
  EXPECT_TRUE(FilesUnder(dir / "out").empty());
  CliResult bad = RunVesmar({"extract", dir / "tiny.pak", "--memory", "lots"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(Contains(bad.err, "--memory takes a size")) << bad.err;
}

}  // namespace
}  // namespace e2e
