// The manifest's text: what unpack writes, and every way a damaged or foreign
// one is refused with its reason before a single byte of output is written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/pak_io.h"
#include "kit/pak_variants.h"
#include "kit/temp_file.h"
#include "pak/manifest_json.h"

namespace vesmar {
namespace {

// An unpacked archive with names, extras, a lead string and a wrapped entry.
struct Folder {
  kit::TempDir dir;
  kit::Unpacked unpacked;
  // Takes the one variant wanted out of the kit's list by name. If none had that name, `unpacked`
  // would keep its initial state, so tests check `unpacked.ok` first.
  Folder() {
    for (const kit::PakVariant& v : kit::PakVariants()) {
      if (v.name == "extras_and_lead_string") unpacked = kit::UnpackInto(v.bytes, dir.path());
    }
  }
};

// Unpacks on the first call and keeps the result for the whole run. All the tests share this one
// folder, so none may change its files; damage is done to copies of the manifest text.
Folder& Shared() {
  static Folder folder;
  return folder;
}

// `text` with its first `from` replaced by `to`; the test fails when it is missing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The expectation does not stop the function, so the position is tested again below:
  // std::string::replace throws when given npos. Only the first match changes, which for members
  // repeated in every entry means the first entry that has it.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ManifestJson, ReadsAsWritten) {
  const std::string& text = Shared().unpacked.manifestText;
  ASSERT_TRUE(Shared().unpacked.ok);
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(text.rfind("{\n  \"format\": \"vesmar pak manifest\",\n  \"version\": 1,\n", 0), 0u);
  EXPECT_NE(text.find("\"leadString\": \"61206c65616420737472696e67\""), std::string::npos);
  // Stored names are written as hex because they may hold bytes that are not valid UTF-8, while
  // "file" is ordinary text; here the hex spells voice01.
  EXPECT_NE(
      text.find("{\"file\": \"voice01.ogg\", \"name\": \"766f6963653031\", \"blockOffset\": "),
      std::string::npos);
  EXPECT_NE(text.find("\"wrapper\": \"4f474750414b"), std::string::npos);  // "OGGPAK"
  PakManifest manifest;
  PakWriteProblem problem;
  ASSERT_TRUE(ParsePakManifest(text, manifest, problem));
  // Formatting the parsed manifest must give back the same bytes, so anything the parser dropped
  // or altered would show here.
  EXPECT_EQ(FormatPakManifest(manifest), text);
}

TEST(ManifestJson, UnknownMembersAndAnyWhiteSpaceAreAccepted) {
  std::string text = Shared().unpacked.manifestText;
  // Puts an unknown member with nested values in the middle of the known ones and drops the spaces
  // after the colons.
  text = Replace(text, "\"version\": 1,",
                 "\"version\":1,\"later\":{\"a\":[1,-2.5e3,true,null,\"\\u00e9\"]},");
  text = Replace(text, "\"sha256\"", "\"note\": \"skipped\",\t\r\n\"sha256\"");
  const kit::Packed packed = kit::PackText(text, Shared().dir.path());
  EXPECT_TRUE(packed.ok) << PakWriteFailureText(packed.problem.failure);
  // Every entry still agrees with what the manifest records, so skipping the additions disturbed
  // none of the values around them.
  EXPECT_EQ(packed.summary.changedEntries, 0u);
}

// One way to spoil a sound manifest and the reason expected for it. `damage` receives the good
// text and returns the spoilt copy; the label doubles as the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct BadCase {
  const char* label;
  std::function<std::string(const std::string&)> damage;
  PakWriteFailure failure;
};

// Runs when the tests are registered and only builds the functions. They are called inside the
// tests, so the shared folder is not unpacked this early.
std::vector<BadCase> BadCases() {
  using F = PakWriteFailure;
  // Captures by copy, since both parameters are gone by the time the returned function runs.
  const auto swap = [](std::string from, std::string to) {
    return [=](const std::string& text) { return Replace(text, from, to); };
  };
  // The first entry's name member, and its file name.
  const std::string name = "\"name\": \"62673030312e637a\"";
  // A field failure means a value is missing or unusable by itself, such as "16" in quotes for
  // blockSize; a layout failure means readable values that do not fit together, such as a
  // blockSize of 32. Members are mostly removed by renaming them, as unknown ones are skipped.
  // Where the pattern ends just before a number, the new digits go in front of the old: "size": 9
  // turns a size of 20 into 920.
  return {
      {"empty", [](const std::string&) { return std::string(); }, F::ManifestSyntax},
      {"truncated", [](const std::string& t) { return t.substr(0, t.size() / 2); },
       F::ManifestSyntax},
      {"trailing_comma", swap("\n  ]\n}", ",\n  ]\n}"), F::ManifestSyntax},
      {"comment", [](const std::string& t) { return "// unpacked\n" + t; }, F::ManifestSyntax},
      {"text_after_the_object", [](const std::string& t) { return t + "{}"; }, F::ManifestSyntax},
      {"leading_zero", swap("\"version\": 1", "\"version\": 01"), F::ManifestSyntax},
      {"unquoted_name", swap("\"version\"", "version"), F::ManifestSyntax},
      {"lone_surrogate", swap("\"file\": \"bg001.cz\"", "\"file\": \"\\ud800.cz\""),
       F::ManifestSyntax},
      {"not_utf8", swap("\"file\": \"bg001.cz\"", "\"file\": \"bg\xff.cz\""), F::ManifestSyntax},
      {"control_character", swap("\"file\": \"bg001.cz\"", "\"file\": \"bg\t.cz\""),
       F::ManifestSyntax},
      {"deep_nesting",
       swap("\"version\": 1,",
            "\"x\": " + std::string(100, '[') + std::string(100, ']') + ", \"version\": 1,"),
       F::ManifestSyntax},
      {"not_ours", swap("vesmar pak manifest", "some other manifest"), F::ManifestNotOurs},
      {"no_format", swap("\"format\": \"vesmar pak manifest\",", ""), F::ManifestNotOurs},
      {"newer_version", swap("\"version\": 1", "\"version\": 2"), F::ManifestVersion},
      {"version_zero", swap("\"version\": 1", "\"version\": 0"), F::ManifestField},
      {"missing_member", swap("\"fileSize\"", "\"fileLength\""), F::ManifestField},
      {"repeated_member", swap("\"version\": 1,", "\"version\": 1, \"version\": 1,"),
       F::ManifestField},
      {"string_for_number", swap("\"blockSize\": 16", "\"blockSize\": \"16\""), F::ManifestField},
      {"negative_number", swap("\"blockSize\": 16", "\"blockSize\": -16"), F::ManifestField},
      {"fraction", swap("\"blockSize\": 16", "\"blockSize\": 16.0"), F::ManifestField},
      {"number_too_large", swap("\"blockSize\": 16", "\"blockSize\": 99999999999999999999"),
       F::ManifestField},
      {"block_offset_past_32_bits", swap("\"blockOffset\": ", "\"blockOffset\": 4294967296"),
       F::ManifestField},
      {"odd_hex", swap("\"stretch\": \"\"", "\"stretch\": \"abc\""), F::ManifestField},
      {"not_hex", swap("\"stretch\": \"\"", "\"stretch\": \"zz\""), F::ManifestField},
      {"short_header", swap("\"header\": \"", "\"header\": \"00"), F::ManifestField},
      {"name_with_terminator", swap(name, "\"name\": \"62670031\""), F::ManifestField},
      {"name_of_200_bytes", swap(name, "\"name\": \"" + std::string(400, '6') + "\""),
       F::ManifestField},
      {"name_missing", swap(name + ", ", ""), F::ManifestField},
      {"extra_too_short", swap("\"extra\": \"ee", "\"extra\": \""), F::ManifestField},
      {"sha256_missing", swap(", \"sha256\": \"", ", \"sha25\": \""), F::ManifestField},
      {"wrapper_not_a_wrapper", swap("\"wrapper\": \"4f47", "\"wrapper\": \"0047"),
       F::ManifestLayout},
      {"block_size_disagrees", swap("\"blockSize\": 16", "\"blockSize\": 32"), F::ManifestLayout},
      {"lead_string_missing", swap("\"leadString\"", "\"leadThing\""), F::ManifestLayout},
      {"one_entry_short",
       [](const std::string& t) {
         // The last match is the comma before the final entry. Cutting there and closing the array
         // and object by hand leaves valid JSON, so only the number of entries is wrong. This
         // relies on the entries being the last member.
         const std::size_t last = t.rfind(",\n    {");
         return t.substr(0, last) + "\n  ]\n}\n";
       },
       F::ManifestLayout},
      {"entry_past_the_file", swap("\"size\": ", "\"size\": 9"), F::ManifestLayout},
      {"index_end_past_the_file", swap("\"indexEnd\": ", "\"indexEnd\": 9999"), F::ManifestLayout},
      {"file_of_a_petabyte", swap("\"fileSize\": ", "\"fileSize\": 9000000000000"),
       F::ManifestLayout},
      {"filler_on_an_entry",
       [](const std::string& t) {
         // The fixture's blocks are 16 bytes, so this is the second byte of the first entry's
         // data, which the entry already supplies: block offset 30 would give 481. The position is
         // taken from the parsed manifest so that it follows the fixture's layout.
         const std::uint64_t at = Shared().unpacked.manifest.parts.entries[0].blockOffset * 16 + 1;
         return Replace(t, "\"fillers\": []",
                        "\"fillers\": [{\"at\": " + std::to_string(at) + ", \"hex\": \"01\"}]");
       },
       F::ManifestLayout},
      {"filler_in_the_index",
       swap("\"fillers\": []", "\"fillers\": [{\"at\": 40, \"hex\": \"01\"}]"), F::ManifestLayout},
      {"empty_filler", swap("\"fillers\": []", "\"fillers\": [{\"at\": 400, \"hex\": \"\"}]"),
       F::ManifestLayout},
      {"filler_without_bytes", swap("\"fillers\": []", "\"fillers\": [{\"at\": 400}]"),
       F::ManifestField},
      {"parent_folder", swap("\"file\": \"bg001.cz\"", "\"file\": \"../bg001.cz\""),
       F::UnsafeFileName},
      {"folder", swap("\"file\": \"bg001.cz\"", "\"file\": \"sub/bg001.cz\""), F::UnsafeFileName},
      {"backslash", swap("\"file\": \"bg001.cz\"", "\"file\": \"..\\\\bg001.cz\""),
       F::UnsafeFileName},
      {"drive", swap("\"file\": \"bg001.cz\"", "\"file\": \"c:bg001.cz\""), F::UnsafeFileName},
      {"device", swap("\"file\": \"bg001.cz\"", "\"file\": \"NUL.cz\""), F::UnsafeFileName},
      {"dots", swap("\"file\": \"bg001.cz\"", "\"file\": \"..\""), F::UnsafeFileName},
      {"no_name", swap("\"file\": \"bg001.cz\"", "\"file\": \"\""), F::UnsafeFileName},
      {"escaped_newline", swap("\"file\": \"bg001.cz\"", "\"file\": \"bg\\n.cz\""),
       F::UnsafeFileName},
  };
}

class BadManifest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadManifest, IsRefusedWithItsReasonAndWritesNothing) {
  ASSERT_TRUE(Shared().unpacked.ok);
  const std::string text = GetParam().damage(Shared().unpacked.manifestText);
  // Packs from the intact shared folder, so the damaged text is the only possible cause of a
  // refusal.
  const kit::Packed packed = kit::PackText(text, Shared().dir.path());
  EXPECT_FALSE(packed.ok);
  EXPECT_EQ(packed.problem.failure, GetParam().failure)
      << PakWriteFailureText(packed.problem.failure) << " at " << packed.problem.at;
  EXPECT_TRUE(packed.bytes.empty());
  // The position may equal the length, for a fault found where the text ends; for the empty
  // manifest, 0 is the only value allowed.
  EXPECT_LE(packed.problem.at, text.size());
}

INSTANTIATE_TEST_SUITE_P(Pak, BadManifest, ::testing::ValuesIn(BadCases()),
                         [](const testing::TestParamInfo<BadCase>& param) {
                           // The label takes the place of a running number, so a failing case can
                           // be recognised and run by name.
                           return std::string(param.param.label);
                         });

TEST(ManifestJson, SyntaxFaultPointsAtItsByte) {
  PakManifest manifest;
  PakWriteProblem problem;
  // Format and version are both good, so nothing else can be reported ahead of the stray comma.
  EXPECT_FALSE(ParsePakManifest("{\"format\": \"vesmar pak manifest\", \"version\": 1,, }",
                                manifest, problem));
  EXPECT_EQ(problem.failure, PakWriteFailure::ManifestSyntax);
  // Positions count bytes from 0: the digit 1 is at 45, the comma that belongs there at 46.
  EXPECT_EQ(problem.at, 47u);  // the second comma
}

TEST(ManifestJson, OutputOver4GiBIsRefusedBeforeWriting) {
  // A recorded file of 5 GiB whose last byte is not zero: the packed archive
  // would be as long, which the check computes without writing any of it.
  const std::string text = Shared().unpacked.manifestText;
  const std::string fileSize = "\"fileSize\": ";
  const std::size_t at = text.find(fileSize) + fileSize.size();
  // Cuts from the first digit to the next comma, which swaps the whole number without knowing its
  // old value. 5368709120 is 5 times 1073741824.
  std::string damaged = text.substr(0, at) + "5368709120" + text.substr(text.find(',', at));
  damaged =
      Replace(damaged, "\"fillers\": []", "\"fillers\": [{\"at\": 5368709119, \"hex\": \"01\"}]");
  const kit::Packed packed = kit::PackText(damaged, Shared().dir.path());
  EXPECT_FALSE(packed.ok);
  // The sizes agree with each other here, so the reason is the limit and not a layout failure,
  // unlike the far larger file size among the bad cases.
  EXPECT_EQ(packed.problem.failure, PakWriteFailure::TooLarge);
  EXPECT_TRUE(packed.bytes.empty());
}

}  // namespace
}  // namespace vesmar
