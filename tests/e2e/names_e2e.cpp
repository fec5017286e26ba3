// Entry names that are not ASCII: Shift-JIS names come out decoded (files,
// listing, patterns, names typed back), bytes that are not Shift-JIS survive
// the trip, and archives under Japanese folder names are read and written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli_run.h"
#include "kit/name_archives.h"
#include "kit/pak_writer.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::uint8_t> SmallCz() {
  samples::Picture picture = samples::Blank(4, 3, {200, 100, 50, 255});
  samples::CzPlacement placement;
  placement.format = 0;
  placement.bpp = 24;
  placement.headerLength = 15;
  return samples::EncodeCz(picture, placement);
}

const std::string kTesuto = "\x83\x65\x83\x58\x83\x67";                  // テスト in Shift-JIS
const std::string kTesutoUtf8 = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88";  // テスト in UTF-8
const std::string kNotShiftJis = "odd\x81\x20\xff";  // a lead byte without its trail, and 0xFF

struct JapaneseArchive {
  ScratchDir dir;
  std::string folder;
  std::string archive;
  JapaneseArchive() {
    folder =
        dir /
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e/\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xa9";  // 日本語/キャラ
    archive = folder + "/\xe7\xb5\xb5.pak";                                           // 絵.pak
    kit::PakPlan plan;
    plan.entries.push_back({kTesuto, SmallCz(), {}, {}});
    plan.entries.push_back(
        {kNotShiftJis + ".txt", kit::Bytes("kept, though its name is not Shift-JIS"), {}, {}});
    plan.entries.push_back({"plain.txt", kit::Bytes("a plain ASCII name"), {}, {}});
    WriteFile(archive, kit::BuildPak(plan));
  }
};

TEST(JapaneseNames, FilesTakeTheDecodedNames) {
  JapaneseArchive a;
  const std::string out = a.folder + "/\xe5\x87\xba\xe5\x8a\x9b";  // 出力
  CliResult r = RunVesmar({"extract", a.archive, "-o", out, "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> files = FilesUnder(out);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_TRUE(fs::exists(out + "/" + kTesutoUtf8 + ".CZ0")) << files[0] << files[1] << files[2];
  EXPECT_EQ(ReadFile(out + "/plain.txt"), kit::Bytes("a plain ASCII name"));
  // Pictures converted take the decoded stem too.
  CliResult bmp = RunVesmar({"extract", a.archive, "-o", out + "/bmp", "--as", "bmpA", "-q"});
  ASSERT_EQ(bmp.status, 0) << bmp.err;
  EXPECT_TRUE(fs::exists(out + "/bmp/" + kTesutoUtf8 + ".bmp"));
}

TEST(JapaneseNames, ListingGivesDecodedAndStoredNames) {
  JapaneseArchive a;
  CliResult r = RunVesmar({"list", "--json", a.archive});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(
      r.out, "\"name\": \"" + kTesutoUtf8 + ".CZ0\", \"rawName\": \"8365835883672e435a30\""))
      << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "\"rawName\": \"6f646481"
                       "20ff2e747874\""))
      << r.out;
  CliResult text = RunVesmar({"list", a.archive});
  EXPECT_TRUE(Contains(text.out, "  " + kTesutoUtf8 + ".CZ0\n")) << text.out;
}

// Every listed name, typed back, finds its own entry: also the one whose bytes
// are not Shift-JIS, through the lossless mapping.
TEST(JapaneseNames, ListedNamesTypedBackFindTheirEntries) {
  JapaneseArchive a;
  CliResult json = RunVesmar({"list", "--json", a.archive});
  ASSERT_EQ(json.status, 0) << json.err;
  std::vector<std::string> names;
  for (std::size_t at = json.out.find("\"name\": \""); at != std::string::npos;
       at = json.out.find("\"name\": \"", at + 1)) {
    std::size_t start = at + 9;
    names.push_back(json.out.substr(start, json.out.find('"', start) - start));
  }
  ASSERT_GE(names.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    CliResult one = RunVesmar({"extract", a.archive, names[i], "-O"});
    EXPECT_EQ(one.status, 0) << names[i] << one.err;
    EXPECT_FALSE(one.out.empty()) << names[i];
  }
  CliResult odd = RunVesmar({"extract", a.archive, names[1], "-O"});
  EXPECT_EQ(odd.out, "kept, though its name is not Shift-JIS");
  // Patterns match the decoded text.
  ScratchDir out;
  CliResult glob = RunVesmar({"extract", a.archive, "\xe3\x83\x86*", "-o", out.path(), "-q"});
  ASSERT_EQ(glob.status, 0) << glob.err;
  EXPECT_EQ(FilesUnder(out.path()), (std::vector<std::string>{kTesutoUtf8 + ".CZ0"}));
}

// 、 is 81 41 and ∥ is 81 61, ア 83 41 and ヂ 83 61: their trail bytes are
// letters, yet each name is its own, asked for by name or extracted whole.
TEST(JapaneseNames, TrailBytesThatAreLettersDoNotConfuseNames) {
  ScratchDir dir;
  const std::string archive = dir / "a.pak";
  kit::PakPlan plan;
  plan.entries.push_back({"\x81\x41.DATA", kit::Bytes("bytes of the comma"), {}, {}});
  plan.entries.push_back({"\x81\x61.DATA", kit::Bytes("bytes of the parallel sign"), {}, {}});
  plan.entries.push_back({"\x83\x41.DATA", kit::Bytes("bytes of the letter a"), {}, {}});
  plan.entries.push_back({"\x83\x61.DATA", kit::Bytes("bytes of the letter di"), {}, {}});
  WriteFile(archive, kit::BuildPak(plan));
  const std::string parallel = "\xe2\x88\xa5.DATA";  // ∥.DATA
  const std::string di = "\xe3\x83\x82.DATA";        // ヂ.DATA

  CliResult one = RunVesmar({"extract", archive, parallel, "-O"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "bytes of the parallel sign");
  CliResult other = RunVesmar({"extract", archive, di, "-O"});
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(other.out, "bytes of the letter di");

  const std::string out = dir / "out";
  CliResult files = RunVesmar({"extract", archive, parallel, di, "-o", out, "-q"});
  ASSERT_EQ(files.status, 0) << files.err;
  EXPECT_EQ(FilesUnder(out), (std::vector<std::string>{parallel, di}));
  EXPECT_EQ(ReadFile(out + "/" + parallel), kit::Bytes("bytes of the parallel sign"));
  EXPECT_EQ(ReadFile(out + "/" + di), kit::Bytes("bytes of the letter di"));
}

// Patterns count characters: '?' is one kanji, and a set holds characters, not
// the bytes that ア and ソ share.
TEST(JapaneseNames, PatternsMatchCharacters) {
  ScratchDir dir;
  WriteFile(dir / "p.pak", kit::BuildPak(kit::PatternNamesArchive()));
  const std::string hyo = "\xe8\xa1\xa8.DATA";  // 表.DATA
  const std::string a = "\xe3\x82\xa2.DATA";    // ア.DATA
  const std::string sofa =
      "\xe3\x82\xbd\xe3\x83\x95\xe3\x82\xa1\xe3\x83\xbc.DATA";  // ソファー.DATA
  struct Case {
    const char* pattern;
    std::vector<std::string> files;
  };
  for (const Case& c :
       {Case{"?.DATA", {hyo, a}}, Case{"\xe3\x82\xbd*", {sofa}}, Case{"[\xe3\x82\xbd]*", {sofa}},
        Case{"????.data", {sofa}}, Case{"[!\xe8\xa1\xa8p]*", {a, sofa}}}) {
    ScratchDir out;
    CliResult r = RunVesmar({"extract", dir / "p.pak", c.pattern, "-o", out.path(), "-q"});
    EXPECT_EQ(r.status, 0) << c.pattern << r.err;
    std::vector<std::string> expected = c.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesUnder(out.path()), expected) << c.pattern;
  }
  ScratchDir none;
  CliResult r = RunVesmar({"extract", dir / "p.pak", "???.DATA", "-o", none.path(), "-q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "no entry matches this pattern")) << r.err;
  EXPECT_TRUE(FilesUnder(none.path()).empty());
}

}  // namespace
}  // namespace e2e
