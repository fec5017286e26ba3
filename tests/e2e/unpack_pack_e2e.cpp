// vesmar unpack and pack end to end: every sample archive and every layout
// of the kit's writer comes back byte for byte (cmp); the folder holds what
// extract gives, under the same names, plus the manifest; an edited folder
// packs to an archive whose entries are the files; refusals write nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "kit/pak_variants.h"

namespace e2e {
namespace {

// Drives the vesmar command line and judges it by exit status, printed text and the files left in
// a ScratchDir. ExpectRoundTrip carries the byte comparison for both the sample archives and the
// kit's layouts, while other tests unpack an archive and either compare the folder with extract's
// or edit it and pack it again. The pack refusals are rows of a table: each spoils a freshly
// unpacked folder, and one shared test body packs it and checks the message and the output folder.
// Tests share no scratch folders, so they can run in any order.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Works in a scratch folder of its own, so calls in a loop never meet each other's files. A failed
// ASSERT returns from this helper only; the calling loop goes on to the next archive, and `what`
// tells which one failed.
void ExpectRoundTrip(const std::string& archive, const std::string& what) {
  ScratchDir dir;
  CliResult r = RunVesmar({"unpack", archive, dir / "unpacked", "-q"});
  ASSERT_EQ(r.status, 0) << what << ": " << r.err;
  r = RunVesmar({"pack", dir / "unpacked", "-o", dir / "packed.pak", "-q"});
  ASSERT_EQ(r.status, 0) << what << ": " << r.err;
  // Compared inside EXPECT_TRUE so that a mismatch prints the archive's name, not two dumps of
  // bytes.
  EXPECT_TRUE(ReadFile(dir / "packed.pak") == ReadFile(archive)) << what << " changed";
}

TEST(UnpackPack, EverySampleArchiveComesBackByteForByte) {
  for (const std::string& path : samples::SampleArchivePaths())
    ExpectRoundTrip(SamplePath(path), path);
}

TEST(UnpackPack, EveryKitLayoutComesBackByteForByte) {
  ScratchDir dir;
  for (const kit::PakVariant& variant : kit::PakVariants()) {
    // The same file is overwritten for each layout; the unpacked and repacked copies live in
    // ExpectRoundTrip's own folder.
    WriteFile(dir / "variant.pak", variant.bytes);
    ExpectRoundTrip(dir / "variant.pak", variant.name);
  }
}

// The files are extract's raw files, named alike (decoded names, Ogg audio
// unwrapped), beside manifest.json.
TEST(Unpack, WritesWhatExtractWritesAndTheManifest) {
  for (const char* path : {"misc/names.pak", "misc/audio.pak", "misc/nonames.pak"}) {
    // A new folder for each archive, because unpack refuses one that already holds files.
    ScratchDir dir;
    // Run without -q, since the summary line is compared below.
    CliResult r = RunVesmar({"unpack", SamplePath(path), dir / "unpacked"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(RunVesmar({"extract", SamplePath(path), "-o", dir / "extracted", "-q"}).status, 0);
    std::vector<std::string> files = FilesUnder(dir / "extracted");
    // The slash binds before the plus, so dir / "unpacked: " is the folder's path with the colon
    // and space already attached, and the count follows it.
    EXPECT_EQ(r.out, dir / "unpacked: " + std::to_string(files.size()) +
                         " entry files and manifest.json\n");
    files.push_back("manifest.json");
    // The lists are compared in order and the manifest was appended last, so the expected names
    // are sorted again.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(FilesUnder(dir / "unpacked"), files) << path;
    // Walks the extracted folder again, not `files`, which by now also names the manifest that
    // extract does not write.
    for (const std::string& file : FilesUnder(dir / "extracted")) {
      EXPECT_EQ(ReadFile(dir / ("unpacked/" + file)), ReadFile(dir / ("extracted/" + file)))
          << path << ": " << file;
    }
    const std::vector<std::uint8_t> manifest = ReadFile(dir / "unpacked/manifest.json");
    EXPECT_TRUE(Contains(std::string(manifest.begin(), manifest.end()),
                         "\"format\": \"vesmar pak manifest\""));
  }
}

// Edited files go back in their places; the rest keep their bytes.
TEST(Pack, EditedFilesBecomeTheEntries) {
  ScratchDir dir;
  const std::string archive = SamplePath("misc/audio.pak");
  ASSERT_EQ(RunVesmar({"unpack", archive, dir / "u", "-q"}).status, 0);
  const std::vector<std::uint8_t> text = {'n', 'e', 'w', ' ', 't', 'e', 'x', 't', '\n'};
  const std::vector<std::uint8_t> voice = kit::OggLike(7, 3000);
  // Both names already exist in the unpacked folder, so these writes replace contents and add no
  // entry.
  WriteFile(dir / "u/readme.txt", text);
  WriteFile(dir / "u/voice01.ogg", voice);
  CliResult r = RunVesmar({"pack", dir / "u", "-o", dir / "new.pak"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The four entries are the two edited here and the two compared as kept below.
  EXPECT_EQ(r.out, dir / "new.pak: 4 entries, 2 changed\n");
  ASSERT_EQ(RunVesmar({"extract", dir / "new.pak", "-o", dir / "after", "-q"}).status, 0);
  ASSERT_EQ(RunVesmar({"extract", archive, "-o", dir / "before", "-q"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "after/readme.txt"), text);
  EXPECT_EQ(ReadFile(dir / "after/voice01.ogg"), voice);  // wrapped again in the archive
  for (const char* kept : {"bgm01.ogg", "icon.CZ1"}) {
    EXPECT_EQ(ReadFile(dir / (std::string("after/") + kept)),
              ReadFile(dir / (std::string("before/") + kept)))
        << kept;
  }
  // Extracted audio comes out unwrapped, so the files above cannot show how it is stored; the
  // listing is searched instead.
  r = RunVesmar({"list", dir / "new.pak"});
  EXPECT_TRUE(Contains(r.out, "OGGP")) << r.out;
}

// One row of the refusal table. `name` becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. `spoil` is a plain function pointer, so its lambdas
// can capture nothing and reach the folder only through `dir`.
struct PackRefusal {
  const char* name;
  void (*spoil)(const ScratchDir& dir);  // on the unpacked folder dir/"u"
  // Matched as a part of the error output, so a row may give just the words that tell its refusal
  // from the others.
  const char* reason;
};

class PackRefuses : public ::testing::TestWithParam<PackRefusal> {};

TEST_P(PackRefuses, SaysWhyAndWritesNothing) {
  ScratchDir dir;
  ASSERT_EQ(RunVesmar({"unpack", SamplePath("misc/audio.pak"), dir / "u", "-q"}).status, 0);
  // Each row also creates the folder out, so the output path has a parent and the listing below
  // has a folder to read.
  GetParam().spoil(dir);
  CliResult r = RunVesmar({"pack", dir / "u", "-o", dir / "out/new.pak"}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, GetParam().reason)) << r.err;
  EXPECT_EQ(FilesUnder(dir / "out"), std::vector<std::string>{});
}

// Replaces the first match only. The ASSERT reports a text that is not there, which would
// otherwise leave the file unspoiled and the refusal untested.
void Rewrite(const std::string& path, const std::string& from, const std::string& to) {
  std::vector<std::uint8_t> bytes = ReadFile(path);
  std::string text(bytes.begin(), bytes.end());
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PackRefuses,
    ::testing::Values(
        PackRefusal{"no_manifest",
                    [](const ScratchDir& dir) {
                      std::filesystem::remove(dir / "u/manifest.json");
                      std::filesystem::create_directory(dir / "out");
                    },
                    "u/manifest.json: cannot be opened: No such file or directory (a folder made "
                    "by vesmar unpack holds one)"},
        PackRefusal{"manifest_cut",
                    [](const ScratchDir& dir) {
                      std::vector<std::uint8_t> text = ReadFile(dir / "u/manifest.json");
                      // Half the text leaves the JSON's outer object unclosed.
                      text.resize(text.size() / 2);
                      WriteFile(dir / "u/manifest.json", text);
                      std::filesystem::create_directory(dir / "out");
                    },
                    "the manifest is not well-formed JSON (at byte"},
        PackRefusal{"newer_version",
                    [](const ScratchDir& dir) {
                      Rewrite(dir / "u/manifest.json", "\"version\": 1", "\"version\": 99");
                      std::filesystem::create_directory(dir / "out");
                    },
                    "written by a newer vesmar"},
        PackRefusal{"file_leaving_its_folder",
                    [](const ScratchDir& dir) {
                      // The quotes are part of the search, so only a whole JSON string equal to
                      // readme.txt matches.
                      Rewrite(dir / "u/manifest.json", "\"readme.txt\"", "\"../readme.txt\"");
                      std::filesystem::create_directory(dir / "out");
                    },
                    "not a plain, portable file name"},
        PackRefusal{"entry_file_missing",
                    [](const ScratchDir& dir) {
                      std::filesystem::remove(dir / "u/bgm01.ogg");
                      std::filesystem::create_directory(dir / "out");
                    },
                    "u/bgm01.ogg: an entry's file could not be read"},
        PackRefusal{"entry_file_emptied",
                    [](const ScratchDir& dir) {
                      // The file still exists, so this reaches a different refusal from the
                      // missing file above.
                      WriteFile(dir / "u/readme.txt", {});
                      std::filesystem::create_directory(dir / "out");
                    },
                    "entries of 0 bytes cannot be read"}),
    [](const ::testing::TestParamInfo<PackRefusal>& param) {
      return std::string(param.param.name);
    });

TEST(Unpack, RefusesAFolderThatHoldsFiles) {
  ScratchDir dir;
  WriteFile(dir / "u/mine.txt", {'x'});
  CliResult r = RunVesmar({"unpack", SamplePath("misc/audio.pak"), dir / "u"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "not empty; unpack into a new or empty folder")) << r.err;
  // The refusal must leave the user's own file as the only one there.
  EXPECT_EQ(FilesUnder(dir / "u"), std::vector<std::string>{"mine.txt"});
  // The same one-byte file now serves as the archive, far too short to hold an index.
  r = RunVesmar({"unpack", dir / "u/mine.txt", dir / "v"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "index could not be read")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "v/manifest.json"));
}

}  // namespace
}  // namespace e2e
