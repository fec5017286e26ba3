// Every failure vesmar prints, word for word: a table of failing inputs built
// by the kit, each with the exact message on stderr and the exit status. The
// cause is the plug-in's reason where an export failed and the system's text
// where the command's own calls did; runs over several archives name the
// archive. wine_e2e.sh runs the same table against vesmar.exe, where only the
// system's texts and the separator in paths may read otherwise.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <system_error>

#include "cli_run.h"
#include "kit/cz_writer.h"
#include "kit/pak_writer.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

kit::CzImage Image(int format, std::uint16_t width, std::uint16_t height) {
  kit::CzImage image;
  image.format = format;
  image.width = width;
  image.height = height;
  image.bpp = 24;
  image.pixels.assign(std::size_t{width} * height * 3, 0x40);
  return image;
}

Bytes Pak(std::vector<kit::PakItem> entries) {
  kit::PakPlan plan;
  plan.entries = std::move(entries);
  return kit::BuildPak(plan);
}

// "good" and the entry of the case's fault. (The last entry of an archive
// must hold 15 bytes, or the archive does not list.)
Bytes GoodAnd(std::string name, Bytes bytes) {
  return Pak({{"good", SmallCz(200)}, {std::move(name), std::move(bytes)}});
}

Bytes Cz2Picture() {
  return kit::WriteCz(Image(2, 4, 4));
}

// The last entry runs 3,000 bytes past the end of the file.
Bytes EntryPastTheEnd() {
  Bytes bytes = Pak({{"good", SmallCz(100)}, {"last", Bytes(4000, 7)}});
  bytes.resize(bytes.size() - 3000);
  return bytes;
}

// A CZ1 whose offset puts it beside its 4x4 size, with no bounds to widen
// the bitmap: nothing of it lands in the picture.
Bytes PictureOutsideItsBitmap() {
  kit::CzImage image = Image(1, 4, 4);
  image.headerLength = 28;
  image.offsetX = 100;
  image.offsetY = 100;
  return kit::WriteCz(image);
}

// profile 0's event pictures without fgay05a, the base fgay05c is drawn over.
Bytes EventsWithoutBase() {
  samples::SampleArchive full = samples::BuildSampleArchive("profile0/eventcg.pak");
  std::vector<kit::PakItem> entries;
  for (const samples::SampleEntry& entry : full.entries) {
    if (entry.name != "fgay05a") entries.push_back({entry.name, entry.bytes});
  }
  return Pak(entries);
}

// The system's text for an error number: exact on Linux; under Wine the
// Windows text of the same failure stands in its place.
std::string Errno(int code) {
  return "{system:" + std::generic_category().message(code) + "}";
}

struct FailureCase {
  const char* name;
  // Writes the case's files into the folder given; the arguments, with
  // "{dir}" for that folder.
  std::function<void(const std::string& dir)> setup;
  std::vector<std::string> args;
  std::string expected;  // all of stderr, "{dir}" for the folder
  int status = 1;
  bool unprivileged = false;  // refused by permission bits: run as a user they bind
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), by);
    at += by.size();
  }
  return text;
}

// Whether `actual` is `expected`, each "{system:TEXT}" in it standing for
// TEXT on Linux and for any text to the end of the line under Wine.
bool SameMessages(const std::string& expected, const std::string& actual) {
  const std::string open = "{system:";
  const std::size_t mark = expected.find(open);
  if (mark == std::string::npos) return expected == actual;
  const std::size_t close = expected.find('}', mark);
  if (actual.compare(0, mark, expected, 0, mark) != 0) return false;
  const std::string rest = expected.substr(close + 1);
  if (!UnderWine()) {
    const std::string text = expected.substr(mark + open.size(), close - mark - open.size());
    return actual.compare(mark, text.size(), text) == 0 &&
           SameMessages(rest, actual.substr(mark + text.size()));
  }
  const std::size_t lineEnd = actual.find('\n', mark);
  if (lineEnd == std::string::npos || lineEnd == mark) return false;
  return SameMessages(rest, actual.substr(lineEnd));
}

void Write(const std::string& path, const Bytes& bytes) {
  WriteFile(path, bytes);
}

std::vector<FailureCase> Cases() {
  const std::string lists = "the plug-in cannot list this archive: ";
  return {
      // Entries that cannot be extracted or converted.
      {"empty_entry",
       [](const std::string& d) {
         Write(d + "/a.pak", Pak({{"empty", {}}, {"good", SmallCz(1)}}));
       },
       {"extract", "{dir}/a.pak", "-o", "{dir}/out", "-q", "-j", "1"},
       // Listed with the next entry's kind: its 15-byte head is read all the same.
       "vesmar: empty.CZ0: extraction failed: the entry is empty (result 8, failure)\n"},
      {"entry_past_the_end",
       [](const std::string& d) { Write(d + "/a.pak", EntryPastTheEnd()); },
       {"extract", "{dir}/a.pak", "-o", "{dir}/out", "-q", "-j", "1"},
       "vesmar: last.\\x07\\x07\\x07\\x07: extraction failed: the entry runs past the end of "
       "the archive (result 8, failure)\n"},
      {"cz2_entry_converted",
       [](const std::string& d) { Write(d + "/a.pak", GoodAnd("broken", Cz2Picture())); },
       {"extract", "{dir}/a.pak", "-o", "{dir}/out", "-q", "-j", "1", "--as", "bmpA"},
       "vesmar: broken.CZ2: extraction failed: CZ2 pictures are not decoded (result 8, "
       "failure)\n"},
      {"bad_cz_header_converted",
       [](const std::string& d) {
         Write(d + "/a.pak", GoodAnd("wide", kit::WriteCz(Image(3, 20000, 4))));
       },
       {"extract", "{dir}/a.pak", "-o", "{dir}/out", "-q", "-j", "1", "--as", "bmpA"},
       "vesmar: wide.CZ3: extraction failed: the picture's width or height is not 1 to 19999 "
       "(result 8, failure)\n"},
      {"base_picture_missing",
       [](const std::string& d) { Write(d + "/eventcg.pak", EventsWithoutBase()); },
       {"extract", "{dir}/eventcg.pak", "fgay05c.bmp4d", "-o", "{dir}/out", "-q"},
       "vesmar: fgay05c.CZ4: extraction failed: the base picture `fgay05a` is missing from the "
       "archive (result 8, failure)\n"},
      {"name_not_in_the_archive",
       [](const std::string& d) { Write(d + "/a.pak", GoodAnd("other", SmallCz(9))); },
       {"extract", "{dir}/a.pak", "nothing.here", "-o", "{dir}/out", "-q"},
       "vesmar: nothing.here: lookup failed: no entry has the name asked for (result 8, "
       "failure)\n"},
      // Archives that cannot be listed.
      {"stored_name_over_199_bytes",
       [](const std::string& d) {
         Write(d + "/a.pak", GoodAnd(std::string(200, 'n'), {1, 2}));
       },
       {"list", "{dir}/a.pak"},
       "vesmar: {dir}/a.pak: " + lists +
           "a stored name is longer than 199 bytes (result 8, failure)\n"},
      {"entry_head_past_the_end",
       [](const std::string& d) {
         Bytes bytes = EntryPastTheEnd();
         bytes.resize(bytes.size() - 990);
         Write(d + "/a.pak", bytes);
       },
       {"list", "{dir}/a.pak"},
       "vesmar: {dir}/a.pak: " + lists +
           "entry 2 (last) begins too near the end of the archive for its first 15 bytes "
           "(result 8, failure)\n"},
      {"too_short_to_be_an_archive",
       [](const std::string& d) { Write(d + "/text.pak", kit::Bytes("just some text")); },
       {"list", "{dir}/text.pak"},
       "vesmar: {dir}/text.pak: not an archive the plug-in supports: the file is too short to "
       "be an archive (result 8, failure)\n"},
      {"not_an_archive",
       [](const std::string& d) { Write(d + "/text.pak", Bytes(100, 'x')); },
       {"extract", "{dir}/text.pak", "-o", "{dir}/out"},
       "vesmar: {dir}/text.pak: not an archive the plug-in supports: the archive header is not "
       "valid (data offset, entry count or block size) (result 8, failure)\n"},
      {"archive_not_named_pak",
       [](const std::string& d) { Write(d + "/a.bin", GoodAnd("x", SmallCz(1))); },
       {"list", "{dir}/a.bin"},
       "vesmar: {dir}/a.bin: not an archive the plug-in supports (it takes *.pak files with a "
       "valid header)\n"},
      {"missing_archive",
       [](const std::string&) {},
       {"list", "{dir}/absent.pak"},
       "vesmar: {dir}/absent.pak: cannot be opened: " + Errno(ENOENT) + "\n"},
      {"archive_that_is_a_folder",
       [](const std::string& d) { fs::create_directories(d + "/folder.pak"); },
       {"extract", "{dir}/folder.pak", "-o", "{dir}/out"},
       "vesmar: {dir}/folder.pak: is a directory, not a file\n"},
      {"unreadable_archive",
       [](const std::string& d) {
         Write(d + "/locked.pak", GoodAnd("x", SmallCz(1)));
         fs::permissions(d + "/locked.pak", fs::perms::none);
       },
       {"list", "{dir}/locked.pak"},
       "vesmar: {dir}/locked.pak: cannot be opened: " + Errno(EACCES) + "\n",
       1,
       true},
      // Several archives: each message names its archive.
      {"several_archives_one_entry_fails",
       [](const std::string& d) {
         Write(d + "/a.pak", GoodAnd("fine", SmallCz(3)));
         Write(d + "/b.pak", GoodAnd("broken", Cz2Picture()));
       },
       {"extract", "{dir}/a.pak", "{dir}/b.pak", "-o", "{dir}/out", "-q", "-j", "1", "--as",
        "bmpA"},
       "vesmar: {dir}/b.pak: broken.CZ2: extraction failed: CZ2 pictures are not decoded "
       "(result 8, failure)\n"},
      {"several_archives_one_not_listed",
       [](const std::string& d) {
         Write(d + "/a.pak", GoodAnd("fine", SmallCz(3)));
         Write(d + "/b.pak", GoodAnd(std::string(200, 'n'), {1}));
         Write(d + "/c.pak", GoodAnd("fine", SmallCz(4)));
       },
       {"extract", "-a", "{dir}/a.pak", "{dir}/b.pak", "{dir}/c.pak", "-o", "{dir}/out", "-q"},
       "vesmar: {dir}/b.pak: " + lists +
           "a stored name is longer than 199 bytes (result 8, failure)\n"},
      // Bare pictures.
      {"picture_outside_its_bitmap",
       [](const std::string& d) { Write(d + "/off.cz", PictureOutsideItsBitmap()); },
       {"picture", "{dir}/off.cz", "-o", "{dir}/off.png"},
       "vesmar: {dir}/off.cz: the plug-in cannot decode this picture: the picture lies wholly "
       "outside its bitmap (result 8, failure)\n"},
      {"picture_cz2",
       [](const std::string& d) { Write(d + "/two.cz", Cz2Picture()); },
       {"picture", "{dir}/two.cz", "-o", "{dir}/two.png"},
       "vesmar: {dir}/two.cz: the plug-in cannot decode this picture: CZ2 pictures are not "
       "decoded (result 8, failure)\n"},
      {"picture_bad_header",
       [](const std::string& d) { Write(d + "/wide.cz", kit::WriteCz(Image(3, 20000, 4))); },
       {"picture", "{dir}/wide.cz", "-o", "{dir}/wide.png"},
       "vesmar: {dir}/wide.cz: not a CZ image the plug-in recognises: the picture's width or "
       "height is not 1 to 19999 (result 8, failure)\n"},
      {"picture_info_bad_header",
       [](const std::string& d) { Write(d + "/wide.cz", kit::WriteCz(Image(3, 20000, 4))); },
       {"info", "{dir}/wide.cz"},
       "vesmar: {dir}/wide.cz: not a CZ picture: the picture's width or height is not 1 to "
       "19999\n"},
      {"picture_info_too_short",
       [](const std::string& d) { Write(d + "/short.cz", kit::Bytes("CZ3")); },
       {"info", "{dir}/short.cz"},
       "vesmar: {dir}/short.cz: not a CZ picture: the picture is shorter than its 15-byte "
       "header\n"},
      // Outputs the system refuses.
      {"output_folder_not_writable",
       [](const std::string& d) {
         Write(d + "/a.pak", Pak({{"readme.txt", kit::Bytes("hello, this is the readme")}}));
         fs::create_directories(d + "/out");
         fs::permissions(d + "/out", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
       },
       {"extract", "{dir}/a.pak", "-o", "{dir}/out", "-q"},
       "vesmar: readme.txt: cannot write {dir}/out/readme.txt: " + Errno(EACCES) + "\n",
       1,
       true},
      {"output_folder_under_a_file",
       [](const std::string& d) {
         Write(d + "/a.pak", Pak({{"readme.txt", kit::Bytes("hello, this is the readme")}}));
         Write(d + "/file", kit::Bytes("in the way"));
       },
       {"extract", "{dir}/a.pak", "-o", "{dir}/file/out", "-q"},
       "vesmar: cannot create the output folder {dir}/file/out: " + Errno(ENOTDIR) + "\n"},
  };
}

class FailureMessages : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureMessages, NameTheirCause) {
  const FailureCase& c = GetParam();
  if (c.unprivileged && UnderWine()) GTEST_SKIP() << "Wine runs as the prefix's owner";
  ScratchDir dir;
  // Open to the user an unprivileged run takes.
  fs::permissions(dir.path(), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
  c.setup(dir.path());
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(Replaced(arg, "{dir}", dir.path()));
  const CliResult r = c.unprivileged ? RunVesmarUnprivileged(args) : RunVesmar(args);
  EXPECT_EQ(r.status, c.status) << r.err;
  std::string expected = Replaced(c.expected, "{dir}", dir.path());
  // Windows writes the paths it names with its own separator.
  if (UnderWine()) expected = Replaced(expected, "/", "\\");
  EXPECT_TRUE(SameMessages(expected, r.err)) << "expected:\n" << expected << "actual:\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FailureMessages, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FailureCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace e2e
