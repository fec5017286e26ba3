// What "vesmar list" shows against what "vesmar extract" writes: SIZE is the
// file extract writes (audio unwrapped, a virtual picture's BMP), -l adds the
// stored size, a virtual picture's size and depth are those of its file or it
// is "not available" and extract writes none; virtual pictures are asked for
// with or without their extension. Then a table of list and extract runs,
// each with its exit status, standard output, messages and files, which
// wine_e2e.sh runs against vesmar.exe too.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>

#include "cli_run.h"
#include "host/virtual_pictures.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Splits on '\n' and keeps blank lines in the middle, but a final newline adds no empty last
// element: "a\nb\n" gives two lines. The tests below rely on this when they count rows or index
// back from the end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Text from a Windows build may end its lines in CR LF. One '\r' is taken off the end, and the
    // empty check comes first because back() on an empty string is undefined.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Runs of blanks collapse, so column padding disappears, but so does an empty cell. The audio row
// " 328  OGGP             0x00000000  voice01.ogg" gives four words, with the position at index 2
// where a picture row has its dimensions.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Cuts at the last dot only: "#d_002a.bmp4d" gives "#d_002a" and "a.b.c" gives "a.b". A name
// without a dot comes back whole.
std::string StemOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Every virtual picture of every title's archive: listed as the file extract
// writes of it, or "not available" where extract writes none.
TEST(ListVirtual, SizeAndPictureAreThoseOfTheFileExtractWrites) {
  // Counted over all the archives together, since one archive alone need not hold both kinds.
  std::size_t available = 0, missing = 0;
  for (const char* archive :
       {"profile0/bgcg.pak", "profile0/charcg.pak", "profile0/eventcg.pak", "profile0/syscg.pak",
        "profile1/bgcg.pak", "profile1/charcg.pak", "profile1/eventcg.pak", "profile1/syscg.pak",
        "profile2/bgcg.pak", "profile2/charcg.pak", "profile2/eventcg.pak", "profile2/syscg.pak"}) {
    SCOPED_TRACE(archive);
    const CliResult listed = RunVesmar({"list", "--virtual", SamplePath(archive), "#*"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    ScratchDir out;
    const CliResult extracted =
        RunVesmar({"extract", SamplePath(archive), "#*", "--virtual", "-o", out.path(), "-q"});
    // Status 0 is expected even where some pictures are not available, because "#*" is a pattern.
    // The same picture asked for by its own name ends with status 1, as
    // extract_virtual_whose_source_is_missing in the table shows.
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    std::vector<std::string> expected;
    const std::vector<std::string> lines = Lines(listed.out);
    // The heading, 15 rows and the totals make 17 lines, and the line naming the recognised title
    // makes 18. The check also keeps the index arithmetic below from wrapping around on short
    // output.
    ASSERT_GE(lines.size(), 17u) << listed.out;
    // Skips the heading at 0 and the last two lines, the totals and the recognised title. With 18
    // lines, i runs from 1 to 15.
    for (std::size_t i = 1; i + 2 < lines.size(); ++i) {
      const std::string& line = lines[i];
      const std::string name = Words(line).back();
      ASSERT_EQ(name[0], '#') << line;
      // Such a row adds nothing to `expected`, so a file that extract wrote for it anyway would
      // make the comparison after the loop fail.
      if (line.find("not available") != std::string::npos) {
        EXPECT_EQ(Words(line)[0], "-") << line;
        ++missing;
        continue;
      }
      ++available;
      // The listing shows the picture under .bmp4d while the file on disk ends in .bmp, so only
      // the stem is shared.
      const std::string file = StemOf(name) + ".bmp";
      expected.push_back(file);
      const std::vector<std::uint8_t> bytes = ReadFile(out / file);
      const std::vector<std::string> words = Words(line);
      // SIZE counts the whole BMP file, headers included: 135x105 at 32 bits is 56700 bytes of
      // pixels, and with 54 bytes of headers the row shows 56754.
      EXPECT_EQ(words[0], std::to_string(bytes.size())) << line;
      const Bitmap bitmap = ReadBmp(bytes);
      // Without -l the columns are SIZE, FORMAT, PICTURE, so the dimensions are word 2. With -l,
      // STORED would move them to word 3.
      EXPECT_EQ(words[2], std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) + "x" +
                              std::to_string(bitmap.bpp))
          << line;
    }
    // Rows were collected in listing order, which need not be the order of the file names.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesUnder(out.path()), expected);
    // Pictures that are not available count here too, so the number is 15 for each archive however
    // many files were written.
    EXPECT_NE(lines[lines.size() - 2].find("0 entries, 15 virtual pictures"), std::string::npos)
        << listed.out;
  }
  // Both kinds occur in the samples, so both paths above ran.
  EXPECT_GT(available, 20u);
  EXPECT_GT(missing, 20u);
}

// SIZE and, under -l, STORED of every stored entry of archives with audio,
// text, pictures and unnamed entries, against the files extract writes and the
// bytes the archive was built from.
TEST(ListSize, IsWhatExtractWritesAndLongAddsTheStoredSize) {
  for (const char* path : {"misc/audio.pak", "misc/nonames.pak", "misc/names.pak"}) {
    SCOPED_TRACE(path);
    // The archive is built again in memory, so the stored sizes come from its source bytes and not
    // from anything the program reports.
    const samples::SampleArchive archive = samples::BuildSampleArchive(path);
    const CliResult listed = RunVesmar({"list", "-l", SamplePath(path)});
    ASSERT_EQ(listed.status, 0) << listed.err;
    ScratchDir out;
    const CliResult extracted = RunVesmar({"extract", SamplePath(path), "-o", out.path(), "-q"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    const std::vector<std::string> lines = Lines(listed.out);
    // One heading and one totals line around the entries. Row i + 1 is then held against entry i,
    // so the listing has to keep the archive's order.
    ASSERT_EQ(lines.size(), archive.entries.size() + 2) << listed.out;
    EXPECT_EQ(Words(lines[0])[0], "SIZE");
    EXPECT_EQ(Words(lines[0])[1], "STORED");
    std::uint64_t written = 0, stored = 0;
    for (std::size_t i = 0; i < archive.entries.size(); ++i) {
      const std::string& line = lines[i + 1];
      // Columns are at least two spaces apart, so the text after the last double space is the
      // name, even if it holds single spaces. Taking the last word would cut such a name.
      const std::string name = line.substr(line.rfind("  ") + 2);
      const std::vector<std::string> words = Words(line);
      // Throws when the file is missing, which fails the test: every listed name must exist on
      // disk exactly as spelled.
      const std::uintmax_t size = fs::file_size(out / name);
      EXPECT_EQ(words[0], std::to_string(size)) << line;
      EXPECT_EQ(words[1], std::to_string(archive.entries[i].bytes.size())) << line;
      written += size;
      stored += archive.entries[i].bytes.size();
    }
    // Both sums must match. For rows of 328 and 584 bytes stored as 343 and 584, the totals would
    // be 912 and 927.
    const std::vector<std::string> totals = Words(lines.back());
    EXPECT_EQ(totals[0], std::to_string(written)) << lines.back();
    EXPECT_EQ(totals[1], std::to_string(stored)) << lines.back();
  }
}

// The spelling a typed name stands for: any case, with or without an
// extension; never a name without the '#' or one the plug-in does not offer.
TEST(VirtualPictureName, StandsForTheListedNameWithOrWithoutItsExtension) {
  // Pairs of typed name and listed name. An empty second string marks a name that must be refused.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"#d_002a", "#d_002a.bmp4d"},
      {"#D_002A", "#d_002a.bmp4d"},
      {"#d_002a.bmp4d", "#d_002a.bmp4d"},
      {"#d_002a.png", "#d_002a.bmp4d"},
      {"#Kuro.BMPA", "#kuro.bmp4d"},
      {"#cgkg24h2", "#cgkg24h2.bmp4d"},
      {"d_002a", ""},
      {"#d_002", ""},
      {"#d_002a.bmp4d.png", ""},
      {"", ""},
  };
  for (const auto& [typed, listed] : cases) {
    // Fresh for each case, so a refused name must leave it empty and no earlier match can show
    // through.
    std::string found;
    EXPECT_EQ(vesmar_cli::VirtualPictureNameFor(typed, found), !listed.empty()) << typed;
    EXPECT_EQ(found, listed) << typed;
  }
  EXPECT_EQ(vesmar_cli::VirtualPictureNames().size(), 15u);
}

// Cases are filled in by position, so the order of the fields matters. `name` becomes part of the
// test's name and must be unique, made of letters, digits and underscores.
struct ListCase {
  const char* name;
  std::vector<std::string> args;  // "{samples}" and "{dir}" (a fresh folder) replaced
  int status = 0;
  std::string out;                 // all of stdout
  // Compared as it stands, without replacing "{samples}" or "{dir}", so a message that holds a
  // path cannot be written here.
  std::string err;                 // all of stderr
  std::vector<std::string> files;  // what {dir}/out holds afterwards, "NAME SIZE"
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

// The search goes on after the inserted text, so a `by` that contains `mark` does not loop
// forever. `mark` must not be empty, as an empty one would match again without end.
std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), by);
    at += by.size();
  }
  return text;
}

std::string WithoutCr(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

// Paths stay as placeholders because the fresh folder exists only once a test body runs. Status 1
// also covers a run that succeeded in part: in virtual_pictures_are_no_rows_without_virtual one
// pattern prints its row while the other is reported on stderr.
std::vector<ListCase> Cases() {
  const std::string audio = "{samples}/misc/audio.pak";
  return {
      {"names_only",
       {"list", "-1", audio},
       0,
       "voice01.ogg\nbgm01.ogg\nreadme.txt\nicon.CZ1\n",
       "",
       {}},
      {"names_of_unnamed_entries_selected",
       {"list", "--names", "{samples}/misc/nonames.pak", "0000[12]"},
       0,
       "00001.CZ0\n00002.CZ1\n",
       "",
       {}},
      {"names_with_virtual_pictures",
       {"list", "-1", "--virtual", "{samples}/profile1/bgcg.pak", "#d*", "bg003*"},
       0,
       "bg003_1.CZ3\n#d_002a.bmp4d\n",
       "",
       {}},
      {"names_and_json_together",
       {"list", "-1", "--json", audio},
       2,
       "",
       "vesmar: -1 (--names) and --json exclude each other\nTry 'vesmar list --help'.\n",
       {}},
      {"size_of_unwrapped_audio",
       {"list", audio, "voice01.ogg"},
       0,
       "SIZE  FORMAT  PICTURE  POSITION    NAME\n"
       " 328  OGGP             0x00000000  voice01.ogg\n"
       " 328  1 entry\n",
       "",
       {}},
      {"long_adds_the_stored_size",
       {"list", "-l", audio, "voice01.ogg", "icon"},
       0,
       "SIZE  STORED  FORMAT  PICTURE   POSITION    NAME\n"
       " 328     343  OGGP              0x00000000  voice01.ogg\n"
       " 584     584  CZ1     48x48x24  0x00000003  icon.CZ1\n"
       " 912     927  2 entries\n",
       "",
       {}},
      {"json_holds_both_sizes",
       {"list", "--json", audio, "voice01"},
       0,
       "{\"schema\": 1,\n \"archive\": \"{samples}/misc/audio.pak\",\n \"title\": null,\n"
       " \"entries\": [\n"
       "  {\"index\": 1, \"name\": \"voice01.ogg\", \"rawName\": \"766f69636530312e6f6767\", "
       "\"virtual\": false, \"size\": 328, \"storedSize\": 343, \"method\": \"OGGP\", "
       "\"methodHex\": \"4f47475000000000\", \"position\": 0, \"picture\": null}\n"
       " ],\n"
       " \"totals\": {\"entries\": 1, \"virtualPictures\": 0, \"bytes\": 328, "
       "\"storedBytes\": 343}}\n",
       "",
       {}},
      {"virtual_picture_with_its_size",
       {"list", "--virtual", "{samples}/profile1/syscg.pak", "#r2*"},
       0,
       " SIZE  FORMAT  PICTURE     POSITION    NAME\n"
       "56754  BM      135x105x32  0x0A010000  #r2_30.bmp4d\n"
       "56754  0 entries, 1 virtual picture\n"
       "Recognised as title profile 1, syscg archive; it offers 15 virtual pictures: "
       "#kuro.bmp4d #siro.bmp4d #tate_1.bmp4d #tate_2.bmp4d #tate_3.bmp4d #tate_1y.bmp4d "
       "#tate_2y.bmp4d #tate_3y.bmp4d #d_002a.bmp4d #r2_30.bmp4d #fly_04.bmp4d #fly_05.bmp4d "
       "#tt_tta_bg02.bmp4d #lb_bg001.bmp4d #cgkg24h2.bmp4d\n",
       "",
       {}},
      {"virtual_picture_not_available",
       {"list", "--virtual", "-l", "{samples}/profile0/bgcg.pak", "#d_002a", "bg112"},
       0,
       " SIZE  STORED  FORMAT  PICTURE        POSITION    NAME\n"
       "58760   58760  CZ3     1280x720x24    0x00000001  bg112.CZ3\n"
       "    -       -  BM      not available  0x09010000  #d_002a.bmp4d\n"
       "58760   58760  1 entry, 1 virtual picture\n"
       "Recognised as title profile 0, bgcg archive; it offers 15 virtual pictures: "
       "#kuro.bmp4d #siro.bmp4d #tate_1.bmp4d #tate_2.bmp4d #tate_3.bmp4d #tate_1y.bmp4d "
       "#tate_2y.bmp4d #tate_3y.bmp4d #d_002a.bmp4d #r2_30.bmp4d #fly_04.bmp4d #fly_05.bmp4d "
       "#tt_tta_bg02.bmp4d #lb_bg001.bmp4d #cgkg24h2.bmp4d\n",
       "",
       {}},
      {"virtual_pictures_are_no_rows_without_virtual",
       {"list", "-1", "{samples}/profile1/bgcg.pak", "#d*", "bg003*"},
       1,
       "bg003_1.CZ3\n",
       "vesmar: #d*: no entry matches this pattern (the virtual pictures it names are rows "
       "with --virtual)\n",
       {}},
      {"extract_virtual_without_extension",
       {"extract", "{samples}/profile1/bgcg.pak", "#d_002a", "-o", "{dir}/out", "-q"},
       0,
       "",
       "",
       {"#d_002a.bmp 2073654"}},
      {"extract_virtual_other_case_and_extension",
       {"extract", "{samples}/profile1/bgcg.pak", "#D_002A.png", "#Kuro", "-o", "{dir}/out", "-q"},
       0,
       "",
       "",
       {"#d_002a.bmp 2073654", "#kuro.bmp 2073654"}},
      {"extract_virtual_whose_source_is_missing",
       {"extract", "{samples}/profile0/bgcg.pak", "#d_002a", "-o", "{dir}/out", "-q"},
       1,
       "",
       "vesmar: #d_002a.bmp4d: extraction failed: the entry `bg008` this picture is drawn from "
       "is missing (result 8, failure)\n",
       {}},
      {"extract_virtual_from_an_archive_of_no_title",
       {"extract", audio, "#d_002a", "-o", "{dir}/out", "-q"},
       1,
       "",
       "vesmar: #d_002a: lookup failed: no entry has the name asked for (result 8, failure)\n",
       {}},
  };
}

class ListAndExtract : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListAndExtract, StatusOutputMessagesAndFiles) {
  const ListCase& c = GetParam();
  ScratchDir dir;
  std::vector<std::string> args;
  for (const std::string& arg : c.args) {
    args.push_back(Replaced(Replaced(arg, "{samples}", SamplesDir()), "{dir}", dir.path()));
  }
  const CliResult r = RunVesmar(args);
  // These checks do not stop the test, so one failing run shows its status, output, messages and
  // files together.
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(WithoutCr(r.out), Replaced(c.out, "{samples}", SamplesDir()));
  EXPECT_EQ(WithoutCr(r.err), c.err);
  std::vector<std::string> files;
  // List runs and failed extractions may leave no such folder. `files` then stays empty, which
  // matches a case that expects none.
  if (fs::exists(dir / "out")) {
    for (const std::string& name : FilesUnder(dir / "out")) {
      // '/' binds before '+', so the name is appended to the finished "out/" path, which is why
      // that literal carries its own slash.
      files.push_back(name + " " + std::to_string(fs::file_size(dir / "out/" + name)));
    }
  }
  EXPECT_EQ(files, c.files);
}

INSTANTIATE_TEST_SUITE_P(Runs, ListAndExtract, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ListCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace e2e
