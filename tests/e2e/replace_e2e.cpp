// vesmar replace end to end: PNG files put in for CZ entries decode through
// the plug-in to exactly their pixels and keep the original's header fields;
// count, order, names and header bytes stay, as does every untouched entry;
// raw files go in as they are (audio wrapped again); refusals leave the
// archive and the output folder as they were. Built where libpng is found.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "kit/cz_writer.h"
#include "kit/pak_variants.h"
#include "kit/pak_writer.h"
#include "kit/picture_content.h"
#include "kit/png_pictures.h"

namespace e2e {
namespace {

using kit::PngKind;

// Drives the command line tool's replace command and reads the result back through its own list,
// info and extract commands. Tests write their replacement files into a ScratchDir, run replace,
// then extract the old and new archives into separate folders or compare with the pixels and bytes
// they put in. The helpers boil tool output down to values that compare directly: names, header
// text, leading bytes and pixel bytes. Steps whose output is read later use ASSERT, so a failed
// run stops the test before a missing file is opened. Refused command lines are checked from the
// other side, by the archive's bytes and the folder's listing.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The rawName of every entry `vesmar list --json` gives, in order.
std::vector<std::string> RawNames(const std::string& archive) {
  CliResult r = RunVesmar({"list", "--json", archive});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  // The match includes the space after the colon and the opening quote, so it depends on the exact
  // spacing of the JSON output.
  const std::string key = "\"rawName\": \"";
  for (std::size_t at = r.out.find(key); at != std::string::npos; at = r.out.find(key, at)) {
    // Moving past the key first makes the next search start inside this value, so the loop always
    // advances. The value runs to the next quote and is kept as written in the JSON, which suits
    // comparing one listing with another.
    at += key.size();
    names.push_back(r.out.substr(at, r.out.find('"', at) - at));
  }
  return names;
}

// Gives the info text without its first line, so files in different folders compare by the
// remaining lines. With no line break in the output, find gives npos, npos + 1 wraps to 0 and the
// whole text comes back.
std::string InfoOf(const std::string& cz) {
  CliResult r = RunVesmar({"info", cz});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out.substr(r.out.find('\n') + 1);
}

std::vector<std::uint8_t> Head(const std::string& path) {
  std::vector<std::uint8_t> bytes = ReadFile(path);
  // Cuts a longer file to 36 bytes and fills a shorter one with zeros, so the result has one fixed
  // length whatever the file's size.
  bytes.resize(36);
  return bytes;
}

// A BMP's pixels as R, G, B (, A) bytes.
std::vector<std::uint8_t> BytesOf(const Bitmap& bitmap, bool alpha) {
  std::vector<std::uint8_t> bytes;
  for (const samples::Rgba& c : bitmap.pixels) {
    bytes.insert(bytes.end(), {c.r, c.g, c.b});
    // The flag sets the length of the result: 97 x 31 pixels give 9021 bytes without alpha and
    // 12028 with it. It has to agree with the channels of the bytes compared against.
    if (alpha) bytes.push_back(c.a);
  }
  return bytes;
}

// Brings a PNG's expected pixels to four bytes each for comparison with a 32-bit BMP: 10, 20, 30
// becomes 10, 20, 30, 255. Pictures that already have four channels pass through unchanged. The
// others are read in steps of three, so their length must be a multiple of 3.
std::vector<std::uint8_t> Opaque(const kit::PngPicture& png) {
  if (png.channels == 4) return png.expected;
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < png.expected.size(); i += 3) {
    rgba.insert(rgba.end(), {png.expected[i], png.expected[i + 1], png.expected[i + 2], 255});
  }
  return rgba;
}

// One row drives both halves of the test: name and png build the command line, file and bpp check
// the result. Both name and file must mean the same entry, as "2" and "00002.CZ1" do.
struct PictureReplacement {
  const char* name;  // as given on the command line
  const char* file;  // the entry's file as extract writes it
  kit::PngPicture png;
  int bpp;  // of the plug-in's BMP
};

// The three rows also name their entries in three ways: number with leading zeros, bare number,
// and number with extension.
TEST(Replace, PicturesDecodeToThePngsPixelsAndTheRestStays) {
  const std::string archive = SamplePath("misc/nonames.pak");
  // Read before the run, so that the check after it can show that writing to another file left the
  // source archive alone.
  const std::vector<std::uint8_t> before = ReadFile(archive);
  ScratchDir dir;
  // CZ0 at 24 bits 97 x 31, CZ1 at 8 bits 64 x 64 (a palette), CZ4 80 x 60.
  std::vector<PictureReplacement> pictures = {
      {"00001", "00001.CZ0", kit::MakePng(PngKind::Rgb8, 97, 31, false, 1), 24},
      {"2", "00002.CZ1", kit::MakePng(PngKind::Palette8, 64, 64, true, 2), 32},
      {"00003.CZ4", "00003.CZ4", kit::MakePng(PngKind::Rgba16, 80, 60, false, 3), 32}};
  std::vector<std::string> args = {"replace", archive, "-o", dir / "new.pak"};
  for (const PictureReplacement& picture : pictures) {
    WriteFile(dir / (std::string(picture.name) + ".png"), picture.png.png);
    // Each argument has the form NAME=FILE, and the PNG is named after the entry as typed, so the
    // third one ends in "00003.CZ4.png".
    args.push_back(std::string(picture.name) + "=" + (dir / picture.name) + ".png");
  }
  CliResult r = RunVesmar(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "new.pak: 3 of 5 entries replaced (3 encoded as CZ)\n");
  EXPECT_EQ(ReadFile(archive), before);
  EXPECT_EQ(Head(dir / "new.pak"), Head(archive));
  EXPECT_EQ(RawNames(dir / "new.pak"), RawNames(archive));
  // Three folders are needed: "old" and "raw" hold stored entries before and after for direct
  // comparison, "bmp" holds the new pictures as converted by the plug-in.
  ASSERT_EQ(RunVesmar({"extract", archive, "-o", dir / "old", "-q"}).status, 0);
  ASSERT_EQ(RunVesmar({"extract", dir / "new.pak", "-o", dir / "raw", "-q"}).status, 0);
  ASSERT_EQ(RunVesmar({"extract", dir / "new.pak", "--as", "bmpA", "-o", dir / "bmp", "-q"}).status,
            0);
  for (const char* untouched : {"00004.ogg", "00005.RIFF"}) {
    EXPECT_EQ(ReadFile(dir / (std::string("raw/") + untouched)),
              ReadFile(dir / (std::string("old/") + untouched)))
        << untouched;
  }
  for (const PictureReplacement& picture : pictures) {
    const std::string file = picture.file;
    // Compares header text only. The pictures have the entries' own sizes, so every remaining line
    // should match even though the pixels differ.
    EXPECT_EQ(InfoOf(dir / ("raw/" + file)), InfoOf(dir / ("old/" + file))) << file;
    const Bitmap decoded =
        ReadBmp(ReadFile(dir / ("bmp/" + file.substr(0, file.find('.')) + ".bmp")));
    // Depth is asserted first because it decides below whether three or four bytes a pixel are
    // compared.
    ASSERT_EQ(decoded.bpp, picture.bpp) << file;
    // Comparing inside EXPECT_TRUE makes a mismatch report the file's name rather than print the
    // two byte vectors.
    EXPECT_TRUE(BytesOf(decoded, picture.bpp == 32) ==
                (picture.bpp == 32 ? Opaque(picture.png) : picture.png.expected))
        << file;
  }
}

// Replaces three of the archive's four entries and leaves bgm01.ogg as the control that must come
// out unchanged.
TEST(Replace, RawFilesGoInAsTheyAreAndAudioIsWrappedAgain) {
  const std::string archive = SamplePath("misc/audio.pak");
  ScratchDir dir;
  const std::vector<std::uint8_t> text = {'a', ' ', 'n', 'e', 'w', ' ',
                                          'r', 'e', 'a', 'd', 'm', 'e'};
  const std::vector<std::uint8_t> voice = kit::OggLike(3, 5000);
  WriteFile(dir / "readme.txt", text);
  WriteFile(dir / "voice.ogg", voice);
  const kit::PngPicture icon = kit::MakePng(PngKind::Grey16, 48, 48, true, 4);
  WriteFile(dir / "icon.png", icon.png);
  // The names are typed in another case (README.TXT) or without extension (voice01, icon), so this
  // also exercises how typed names are matched to entries.
  CliResult r = RunVesmar({"replace", archive, "README.TXT=" + (dir / "readme.txt"),
                           "voice01=" + (dir / "voice.ogg"), "icon=" + (dir / "icon.png"), "-o",
                           dir / "new.pak"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(RawNames(dir / "new.pak"), RawNames(archive));
  EXPECT_EQ(Head(dir / "new.pak"), Head(archive));
  ASSERT_EQ(RunVesmar({"extract", dir / "new.pak", "-o", dir / "raw", "-q"}).status, 0);
  ASSERT_EQ(RunVesmar({"extract", archive, "-o", dir / "old", "-q"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "raw/readme.txt"), text);
  EXPECT_EQ(ReadFile(dir / "raw/voice01.ogg"), voice);
  EXPECT_EQ(ReadFile(dir / "raw/bgm01.ogg"), ReadFile(dir / "old/bgm01.ogg"));
  EXPECT_EQ(InfoOf(dir / "raw/icon.CZ1"), InfoOf(dir / "old/icon.CZ1"));
  CliResult listing = RunVesmar({"list", dir / "new.pak"});
  // Extraction strips the wrapper, so equal bytes in voice01.ogg cannot show that one was added.
  // The method shown in the listing does.
  EXPECT_TRUE(Contains(listing.out, "OGGP")) << listing.out;
  ASSERT_EQ(RunVesmar({"extract", dir / "new.pak", "icon", "--as", "bmpA", "-o", dir / "bmp", "-q"})
                .status,
            0);
  // Alpha is left out on the BMP's side, so expected has to hold three bytes a pixel, 48 x 48 x 3
  // = 6912 in all.
  EXPECT_TRUE(BytesOf(ReadBmp(ReadFile(dir / "bmp/icon.bmp")), false) == icon.expected);
}

// A kit archive whose picture has a 40 in headerLength, offsets, bounds and a
// tail: all of it survives, and a new size needs --new-size.
TEST(Replace, KeepsTheEntrysHeaderAndAsksBeforeANewSize) {
  // The paired fields hold different numbers (30 and 20, 5 and 6, 640 and 480), so a swap of two
  // of them would show in the comparison.
  kit::CzImage original;
  original.format = 3;
  original.width = 30;
  original.height = 20;
  original.bpp = 32;
  original.headerLength = 40;
  original.offsetX = 5;
  original.offsetY = 6;
  original.boundsWidth = 640;
  original.boundsHeight = 480;
  original.tailValue = 0x0102;
  original.pixels = kit::GradientNoisePixels(30, 20, 4, 2);
  kit::PakPlan plan;
  plan.entries = {{"title", kit::WriteCz(original)},
                  {"note.txt", kit::Bytes("a note of some length")}};
  ScratchDir dir;
  WriteFile(dir / "a.pak", kit::BuildPak(plan));
  WriteFile(dir / "same.png", kit::MakePng(PngKind::Rgba8, 30, 20, false, 5).png);
  // One column wider than the entry, the smallest difference in width that must be refused.
  WriteFile(dir / "larger.png", kit::MakePng(PngKind::Rgba8, 31, 20, false, 6).png);
  CliResult r = RunVesmar(
      {"replace", dir / "a.pak", "title=" + (dir / "same.png"), "-o", dir / "b.pak", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunVesmar({"extract", dir / "b.pak", "title", "-o", dir / "b", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::uint8_t> encoded = ReadFile(dir / "b/title.CZ3");
  // Writing the same description again yields the header that was put into a.pak, so the new entry
  // can be held against it without extracting the old one.
  const std::vector<std::uint8_t> head = kit::WriteCz(original);
  // Keeps std::equal from reading past the end of a short file, as it is given no end for its
  // second range.
  ASSERT_GE(encoded.size(), 36u);
  EXPECT_TRUE(std::equal(head.begin(), head.begin() + 36, encoded.begin()));
  r = RunVesmar({"replace", dir / "a.pak", "title=" + (dir / "larger.png"), "-o", dir / "c.pak"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "the picture is 31 x 20, the entry 30 x 20; give --new-size"))
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "c.pak"));
  // The same command with --new-size added. It can use the same output path because the refused
  // run left no file there.
  r = RunVesmar({"replace", dir / "a.pak", "title=" + (dir / "larger.png"), "--new-size", "-o",
                 dir / "c.pak", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(RunVesmar({"extract", dir / "c.pak", "title", "-o", dir / "c", "-q"}).status, 0);
  EXPECT_TRUE(Contains(InfoOf(dir / "c/title.CZ3"), "size         31 x 20\n"));
  // Only the picture's size follows the PNG. The bounds stay 640 x 480, so a new size does not
  // rewrite the rest of the placement.
  EXPECT_TRUE(Contains(InfoOf(dir / "c/title.CZ3"), "bounds       640 x 480\n"));
}

// Works on a copy, since the run overwrites its input. Running inside the scratch folder allows
// bare file names, and the summary then starts with "a.pak" rather than a full path.
TEST(Replace, InPlaceReplacesTheArchiveItselfAndLeavesNoTemporary) {
  ScratchDir dir;
  WriteFile(dir / "a.pak", ReadFile(SamplePath("misc/audio.pak")));
  WriteFile(dir / "text", {'n', 'e', 'w'});
  CliResult r = RunVesmar({"replace", "a.pak", "readme=text", "--in-place"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a.pak: 1 of 4 entries replaced\n");
  ASSERT_EQ(RunVesmar({"extract", "a.pak", "readme", "-O"}, dir.path()).out, "new");
  // The exact list also shows that -O sent the entry to standard output without writing a file for
  // it.
  EXPECT_EQ(FilesUnder(dir.path()), (std::vector<std::string>{"a.pak", "text"}));
}

// Status 1 goes with command lines that are well formed but that the archive or the files do not
// allow, status 2 with wrong use of the options. The reason need only be part of the error text.
struct RefusalCase {
  const char* name;
  std::vector<std::string> args;  // after "replace a.pak", run in a folder with the files below
  int status;
  const char* reason;
};

class ReplaceRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReplaceRefusal, SaysWhyAndChangesNothing) {
  const RefusalCase& c = GetParam();
  ScratchDir dir;
  const std::vector<std::uint8_t> archive = ReadFile(SamplePath("misc/nonames.pak"));
  WriteFile(dir / "a.pak", archive);
  // The noise is 64 x 64 like entry 2, so that case gets past the size check and reaches the
  // colour limit. The 10 x 10 picture differs from entry 1's 97 x 31 and stops at the size.
  WriteFile(dir / "noise.png", kit::WriteRgbaPng(kit::GradientNoisePixels(64, 64, 4, 1), 64, 64));
  WriteFile(dir / "small.png", kit::MakePng(PngKind::Rgb8, 10, 10, false).png);
  WriteFile(dir / "empty", {});
  std::vector<std::string> args = {"replace", "a.pak"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  CliResult r = RunVesmar(args, dir.path());
  EXPECT_EQ(r.status, c.status);
  EXPECT_TRUE(Contains(r.err, c.reason)) << r.err;
  EXPECT_EQ(ReadFile(dir / "a.pak"), archive);
  // The same four files are written for each case, and b.pak is absent from the list, so a refused
  // run that left an output behind would fail here.
  EXPECT_EQ(FilesUnder(dir.path()),
            (std::vector<std::string>{"a.pak", "empty", "noise.png", "small.png"}));
}

// Two cases show that identity is not judged by spelling: "4" and "00004.ogg" count as the same
// entry, and "./a.pak" as the archive a.pak.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ReplaceRefusal,
    ::testing::Values(
        RefusalCase{"name_not_in_archive",
                    {"00009=small.png", "-o", "b.pak"},
                    1,
                    "a.pak: 00009: the archive has no entry of that name"},
        RefusalCase{"another_size", {"1=small.png", "-o", "b.pak"}, 1, "give --new-size"},
        RefusalCase{"too_many_colours_for_8_bits",
                    {"2=noise.png", "-o", "b.pak"},
                    1,
                    "more than 256 colours"},
        RefusalCase{"empty_file", {"4=empty", "-o", "b.pak"}, 1, "entries of 0 bytes"},
        RefusalCase{"missing_file", {"4=none", "-o", "b.pak"}, 1, "none: cannot be opened"},
        RefusalCase{"same_entry_twice",
                    {"4=small.png", "00004.ogg=small.png", "-o", "b.pak"},
                    1,
                    "the same entry is replaced twice"},
        RefusalCase{"output_is_the_archive",
                    {"4=small.png", "-o", "./a.pak"},
                    2,
                    "is ARCHIVE itself; give --in-place"},
        RefusalCase{"no_output", {"4=small.png"}, 2, "replace needs -o OUT"},
        RefusalCase{"in_place_and_output",
                    {"4=small.png", "--in-place", "-o", "b.pak"},
                    2,
                    "give neither -o nor -k"},
        RefusalCase{"not_an_assignment", {"small.png", "-o", "b.pak"}, 2, "is not NAME=FILE"},
        RefusalCase{"no_assignment", {"-o", "b.pak"}, 2, "at least one NAME=FILE"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) {
      // GoogleTest builds the test's name from this, so a case's name must be unique and use only
      // letters, digits and underscores.
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace e2e
