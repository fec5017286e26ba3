// vesmar over the sample archives: listing, raw extraction, sizes and headers
// of converted pictures, and one run over every entry of every archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>

#include "cli_run.h"

namespace e2e {
namespace {

// Runs the tool over the sample archives and checks its listings, the files it extracts and the
// size and depth of converted pictures. Expected values come from BuildSampleArchive, which gives
// an archive's entries in memory, while the tool reads the file at SamplePath, so the two must
// describe the same archive. Extracting tests write to a ScratchDir and list it with FilesUnder,
// which also catches files that should not be there. The last tests widen this to whole archives,
// comparing file counts with the archive header and runs with different -j values with each other.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Looks for fragments rather than the full text, so the layout around them may change freely.
TEST(Info, PrintsThePluginTexts) {
  CliResult r = RunVesmar({"info"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "00AM"));
  EXPECT_TRUE(Contains(r.out, "vesmar.spi"));
  EXPECT_TRUE(Contains(r.out, "*.pak"));
  EXPECT_TRUE(Contains(r.out, "pak file(*.pak)"));
}

// For each expected entry the whole output is searched for the line that ends in its name, then
// the other columns are checked on that line. The order of the lines is not tested.
TEST(List, ShowsEveryEntryWithSizeMethodAndPosition) {
  samples::SampleArchive archive = samples::BuildSampleArchive("profile0/charcg.pak");
  CliResult r = RunVesmar({"list", SamplePath(archive.path)});
  ASSERT_EQ(r.status, 0) << r.err;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    const samples::SampleEntry& entry = archive.entries[i];
    // Stored names without '.' are listed with the format as extension.
    std::string format = "CZ" + std::to_string(entry.placement.format);
    char position[24];
    // The position is the entry's index from 0 in at least eight hex digits: index 10 prints as
    // 0x0000000A. Even a 64-bit index needs only 19 characters with the terminator, so 24 are
    // enough.
    std::snprintf(position, sizeof position, "0x%08zX", i);
    bool found = false;
    std::size_t start = 0;
    while (start < r.out.size()) {
      std::size_t end = r.out.find('\n', start);
      std::string line = r.out.substr(start, end - start);
      // The two leading spaces tie the match to the start of the name column. Without them an
      // entry's name would also match a longer name that ends the same way.
      const std::string name = "  " + entry.name + "." + format;
      if (line.size() > name.size() &&
          line.compare(line.size() - name.size(), name.size(), name) == 0) {
        found = true;
        // The size must be the first thing on the line. Searching backwards from the first
        // non-blank gives that very position only if the number and its two spaces start there;
        // for a size of 234, a line starting with 1234 does not match.
        EXPECT_EQ(
            line.rfind(std::to_string(entry.bytes.size()) + "  ", line.find_first_not_of(' ')),
            line.find_first_not_of(' '))
            << line;
        EXPECT_TRUE(Contains(line, " " + format + " ")) << line;
        EXPECT_TRUE(Contains(line, position)) << line;
        // The picture's size and depth, from its header.
        const std::string picture =
            std::to_string(entry.picture.width) + "x" + std::to_string(entry.picture.height) + "x";
        // The trailing "x" closes the height, so 960x72x cannot match 960x720x; the depth that
        // follows it is not compared.
        EXPECT_TRUE(Contains(line, picture)) << line;
      }
      // The last line may lack a line break. Without this exit, npos + 1 would wrap to 0 and the
      // search would start over for ever.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    EXPECT_TRUE(found) << entry.name << " missing from\n" << r.out;
  }
}

TEST(List, JsonNamesNumberedEntriesOfArchivesWithoutNames) {
  CliResult r = RunVesmar({"list", "--json", SamplePath("misc/nonames.pak")});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"00001.CZ0", "00002.CZ1", "00003.CZ4", "00004.ogg", "00005.RIFF"}) {
    EXPECT_TRUE(Contains(r.out, std::string("\"name\": \"") + name + "\"")) << name << r.out;
  }
  // Positions count from 0 while the made-up names count from 1, so position 4 belongs to
  // 00005.RIFF, which is no picture and has null there. The closing brace pins picture as the last
  // key.
  EXPECT_TRUE(Contains(r.out, "\"position\": 4, \"picture\": null}"));
  EXPECT_EQ(r.out.front(), '{');
}

// Covers both kinds of stored audio: voice01 has a wrapper, so it is compared with the bare
// stream, while bgm01.ogg must equal its stored bytes. The entry stored as "icon" gains its format
// as extension.
TEST(ExtractRaw, WritesStoredBytesAndUnwrapsOggAudio) {
  samples::SampleArchive archive = samples::BuildSampleArchive("misc/audio.pak");
  ScratchDir out;
  CliResult r = RunVesmar({"extract", SamplePath(archive.path), "-o", out.path(), "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesUnder(out.path()),
            (std::vector<std::string>{"bgm01.ogg", "icon.CZ1", "readme.txt", "voice01.ogg"}));
  EXPECT_EQ(ReadFile(out / "voice01.ogg"), samples::OggStream(1, 300));  // without its wrapper
  EXPECT_EQ(ReadFile(out / "bgm01.ogg"), archive.Find("bgm01.ogg")->bytes);
  EXPECT_EQ(ReadFile(out / "readme.txt"), archive.Find("readme.txt")->bytes);
  EXPECT_EQ(ReadFile(out / "icon.CZ1"), archive.Find("icon")->bytes);
}

TEST(ExtractRaw, NamedEntriesOnly) {
  ScratchDir out;
  CliResult r = RunVesmar(
      {"extract", SamplePath("misc/audio.pak"), "readme.txt", "VOICE01", "-o", out.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Written under the stored name and extension, not as typed.
  EXPECT_EQ(FilesUnder(out.path()), (std::vector<std::string>{"readme.txt", "voice01.ogg"}));
  EXPECT_EQ(ReadFile(out / "voice01.ogg"), samples::OggStream(1, 300));
  // The summary line is wanted here, so this run goes without -q.
  EXPECT_TRUE(Contains(r.out, "wrote 2 files")) << r.out;
}

// The unknown name comes first, so finding readme.txt afterwards shows that a failed name does not
// stop the ones behind it, though the run as a whole still ends with status 1.
TEST(ExtractRaw, UnknownNameFailsAndIsNamed) {
  ScratchDir out;
  CliResult r = RunVesmar(
      {"extract", SamplePath("misc/audio.pak"), "nothing.here", "readme.txt", "-o", out.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "nothing.here")) << r.err;
  EXPECT_TRUE(Contains(r.err, "result 8")) << r.err;
  EXPECT_EQ(FilesUnder(out.path()), (std::vector<std::string>{"readme.txt"}));
}

struct SizeCase {
  const char* archive;
  const char* entry;  // as it is asked for on the command line
  int width, height, bpp;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in SizeCase's namespace.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.archive << ":" << c.entry;
}

// Makes a valid test name from a row: "profile0/bgcg.pak" with "#tate_2.bmp4d" becomes
// "profile0__tate_2_bmp4d". Only the first eight characters of the path are used, so the same
// entry text in two archives of one profile would give a duplicate name, which GoogleTest rejects.
std::string CaseName(const ::testing::TestParamInfo<SizeCase>& info) {
  std::string name = std::string(info.param.archive).substr(0, 8) + "_" + info.param.entry;
  for (char& c : name) {
    // The cast matters for bytes above 127: where char is signed they would be negative, and
    // std::isalnum is undefined for such values.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class ConvertedSize : public ::testing::TestWithParam<SizeCase> {};

// Canvas, scale and depth of each rule family, through the whole host.
TEST_P(ConvertedSize, HeaderMatchesTheRule) {
  const SizeCase& c = GetParam();
  ScratchDir out;
  // No --as is given; the ending of the entry's name asks for the conversion.
  CliResult r = RunVesmar({"extract", SamplePath(c.archive), c.entry, "-o", out.path(), "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> files = FilesUnder(out.path());
  // One requested entry must give exactly one file. The check also guards the files[0] below.
  ASSERT_EQ(files.size(), 1u);
  Bitmap bitmap = ReadBmp(ReadFile(out / files[0]));
  EXPECT_EQ(bitmap.width, c.width);
  EXPECT_EQ(bitmap.height, c.height);
  EXPECT_EQ(bitmap.bpp, c.bpp);
}

// The first two rows ask for the same entry: the .bmp4d ending gives 960 x 720, .bmpA gives 1280 x
// 960. Rows that begin with '#' are virtual entries, asked for by name like stored ones.
INSTANTIATE_TEST_SUITE_P(
    Samples, ConvertedSize,
    ::testing::Values(SizeCase{"profile0/eventcg.pak", "fgay05c.bmp4d", 960, 720, 24},
                      SizeCase{"profile0/eventcg.pak", "fgay05c.bmpA", 1280, 960, 24},
                      SizeCase{"profile0/charcg.pak", "cgak15.bmp4d", 400, 600, 24},
                      SizeCase{"profile0/charcg.pak", "cgmk11.bmp4d", 960, 720, 32},
                      SizeCase{"profile0/bgcg.pak", "cgbg01.bmp4d", 480, 360, 24},
                      SizeCase{"profile0/bgcg.pak", "#tate_2.bmp4d", 960, 720, 24},
                      SizeCase{"profile0/bgcg.pak", "#fly_04.bmp4d", 960, 720, 24},
                      SizeCase{"profile1/charcg.pak", "cghh05.bmp4d", 960, 720, 32},
                      SizeCase{"profile1/bgcg.pak", "#d_002a.bmp4d", 960, 720, 24},
                      SizeCase{"profile1/syscg.pak", "#r2_30.bmp4d", 135, 105, 32},
                      SizeCase{"profile2/bgcg.pak", "00150.bmp4d", 960, 1440, 24},
                      SizeCase{"profile2/eventcg.pak", "00221.bmp4d", 600, 450, 24},
                      SizeCase{"profile2/charcg.pak", "#cgkg24h2.bmp4d", 960, 720, 24},
                      SizeCase{"profile2/syscg.pak", "tt_tta_bg06.bmp4d", 270, 102, 24},
                      SizeCase{"profile2/syscg.pak", "#tt_tta_bg02.bmp4d", 540, 156, 24},
                      SizeCase{"profile2/othcg.pak", "ed05_bg00.bmp4d", 960, 960, 24},
                      SizeCase{"profile2/othcg.pak", "fgsy05a_.bmp4d", 960, 620, 24}),
    CaseName);

// The demo's run: every entry of every archive, converted, as PNG, plus the
// virtual entries; nothing may fail and every entry must give one file.
TEST(ExtractAll, EveryEntryOfEverySampleArchive) {
  ScratchDir out;
  for (const std::string& relative : samples::SampleArchivePaths()) {
    // The entry count, straight from the archive header.
    std::vector<std::uint8_t> head = ReadFile(SamplePath(relative));
    ASSERT_GE(head.size(), 8u);
    // The count is a little-endian number in bytes 4 to 7, hence the check for eight bytes: 05 00
    // 00 00 is 5, 00 01 00 00 is 256. Reading it here keeps the expectation independent of the
    // tool's own listing.
    const std::size_t entryCount = head[4] | head[5] << 8 | head[6] << 16 | head[7] << 24;
    // The folder takes the archive's relative path, such as profile0/bgcg.pak, so entries of the
    // same name in different archives do not overwrite each other.
    std::string dir = out / relative;
    CliResult r = RunVesmar({"extract", SamplePath(relative), "-o", dir, "--as", "bmp4d", "--png",
                             "--virtual", "-j", "4"});
    ASSERT_EQ(r.status, 0) << relative << "\n" << r.err;
    std::vector<std::string> files = FilesUnder(dir);
    // Virtual files are told apart by their leading '#'. A stored entry whose file began with '#'
    // would be subtracted too and make the count come out short.
    std::size_t virtualFiles = static_cast<std::size_t>(std::count_if(
        files.begin(), files.end(), [](const std::string& f) { return f[0] == '#'; }));
    EXPECT_EQ(files.size() - virtualFiles, entryCount) << relative;
    for (const std::string& file : files) {
      // Names with this ending belong to files still being written, so none may remain once the
      // run is over.
      EXPECT_EQ(file.find(".vesmar-part"), std::string::npos) << file;
    }
  }
  // Archives of the three titles offer the virtual entries they can render.
  EXPECT_TRUE(std::filesystem::exists(out / "profile0/bgcg.pak/#kuro.png"));
  // The count above subtracts virtual files and would hold with none written, so these are looked
  // for by name.
  EXPECT_TRUE(std::filesystem::exists(out / "profile0/bgcg.pak/#tate_3y.png"));
  EXPECT_TRUE(std::filesystem::exists(out / "profile0/bgcg.pak/#fly_04.png"));
  EXPECT_TRUE(std::filesystem::exists(out / "profile1/bgcg.pak/#d_002a.png"));
  EXPECT_TRUE(std::filesystem::exists(out / "profile1/syscg.pak/#r2_30.png"));
  EXPECT_TRUE(std::filesystem::exists(out / "profile2/syscg.pak/#tt_tta_bg02.png"));
  EXPECT_TRUE(std::filesystem::exists(out / "profile2/bgcg.pak/#lb_bg001.png"));
  EXPECT_TRUE(std::filesystem::exists(out / "profile2/charcg.pak/#cgkg24h2.png"));
  EXPECT_FALSE(std::filesystem::exists(out / "misc/nonames.pak/#kuro.png"));  // not a title's
}

// The output must not depend on how many jobs run at once. The lists of names are asserted equal
// first, so each file read from one folder is known to exist in the other.
TEST(ExtractAll, ParallelAndSerialRunsWriteTheSameBytes) {
  ScratchDir one, many;
  const std::string archive = SamplePath("profile0/eventcg.pak");
  ASSERT_EQ(RunVesmar({"extract", archive, "-o", one.path(), "--as", "bmp4d", "-j", "1"}).status,
            0);
  ASSERT_EQ(RunVesmar({"extract", archive, "-o", many.path(), "--as", "bmp4d", "-j", "8"}).status,
            0);
  std::vector<std::string> files = FilesUnder(one.path());
  ASSERT_EQ(files, FilesUnder(many.path()));
  for (const std::string& file : files) {
    EXPECT_EQ(ReadFile(one / file), ReadFile(many / file)) << file;
  }
}

}  // namespace
}  // namespace e2e
