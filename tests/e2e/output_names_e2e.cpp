// Output names: cut at a character to what the file system takes with any
// "~N" included (255 bytes on Linux, 255 UTF-16 units on Windows), always
// valid UTF-8, and names alike in case in any script kept apart, as NTFS and
// other case-insensitive file systems would merge them. First the parts,
// under both systems' limits; then whole runs of vesmar over kit archives.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "cli_run.h"
#include "kit/name_archives.h"
#include "output/case_folding.h"
#include "names/name_codec.h"
#include "output/output_names.h"
#include "platform/utf_text.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {
namespace {

constexpr NameLimit kLinuxLimit{255, 255};
constexpr NameLimit kWindowsLimit{255, SIZE_MAX};

std::string Decoded(const std::string& stored) {
  std::string text;
  EXPECT_TRUE(vesmar::Utf16ToUtf8(vesmar::DecodeEntryName(stored), text));
  return text;
}

std::string Repeat(const std::string& unit, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

bool IsUtf8(const std::string& text) {
  std::u16string wide;
  return vesmar::Utf8ToUtf16(text, wide);
}

// Whether `name` fits `limit`, counted by the library's own converter.
bool FitsLimit(const std::string& name, NameLimit limit) {
  std::u16string wide;
  return vesmar::Utf8ToUtf16(name, wide) && wide.size() <= limit.utf16Units &&
         name.size() <= limit.utf8Bytes;
}

// The long names of the kit's archive as vesmar shows them, and a few only
// Windows counts differently: characters beyond the Basic Multilingual Plane
// (two UTF-16 units, four bytes), and a long extension.
std::vector<std::string> LongNames() {
  std::vector<std::string> names;
  for (const kit::PakItem& item : kit::LongNamesArchive().entries) {
    names.push_back(Decoded(item.name));
  }
  names.push_back(Repeat("\xf0\x9f\x98\x80", 200) + ".png");  // 😀
  names.push_back("a" + Repeat("\xf0\x9f\x98\x80", 200));
  names.push_back(Repeat("x", 100) + "." + Repeat("\xe3\x83\x86", 100));  // .テテテ...
  return names;
}

struct LimitCase {
  const char* label;
  NameLimit limit;
};

class NameLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(NameLimits, CutAtACharacterToFitWithEverySuffix) {
  const NameLimit limit = GetParam().limit;
  for (const std::string& name : LongNames()) {
    SCOPED_TRACE(name);
    const std::string safe = SafeFileName(name, limit);
    ASSERT_TRUE(IsUtf8(safe)) << "a character was split";
    EXPECT_TRUE(FitsLimit(safe, limit));
    if (FitsLimit(name, limit)) {
      EXPECT_EQ(safe, name);
    }
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    const bool kept = !extension.empty() && extension.size() <= 5;  // ".DATA", ".png"
    const std::string stem = kept ? name.substr(0, dot) : name;
    if (kept) {
      EXPECT_EQ(safe.substr(safe.size() - extension.size()), extension);
    }
    EXPECT_EQ(stem.compare(0, safe.size() - (kept ? extension.size() : 0), safe, 0,
                           safe.size() - (kept ? extension.size() : 0)),
              0)
        << "not the start of the name";

    NameRegistry names(limit);
    std::set<std::string> seen;
    for (int n = 1; n <= 12; ++n) {
      const std::string claimed = names.Claim(safe);
      EXPECT_TRUE(IsUtf8(claimed)) << claimed;
      EXPECT_TRUE(FitsLimit(claimed, limit)) << claimed;
      EXPECT_TRUE(seen.insert(CaseFoldedName(claimed)).second) << claimed;
      if (n == 1) {
        EXPECT_EQ(claimed, safe);
        continue;
      }
      // "~N" goes before the extension, or ends the name when a long one was cut.
      const std::string suffix = "~" + std::to_string(n);
      const std::size_t at = claimed.rfind(suffix);
      ASSERT_NE(at, std::string::npos) << claimed;
      const std::string rest = claimed.substr(at + suffix.size());
      EXPECT_TRUE(rest == extension || (!kept && rest.empty())) << claimed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, NameLimits,
                         ::testing::Values(LimitCase{"Linux255Bytes", kLinuxLimit},
                                           LimitCase{"Windows255Utf16Units", kWindowsLimit}),
                         [](const ::testing::TestParamInfo<LimitCase>& param) {
                           return std::string(param.param.label);
                         });

TEST(OutputNames, CutsAsLongAsTheLimitLets) {
  const std::string katakana150 = Decoded(kit::LongNamesArchive().entries[1].name);
  // Linux: 83 characters of 3 bytes and ".DATA" are 254 bytes; "~2" costs one more.
  EXPECT_EQ(SafeFileName(katakana150, kLinuxLimit), katakana150.substr(0, 83 * 3) + ".DATA");
  NameRegistry onLinux(kLinuxLimit);
  onLinux.Claim(katakana150);
  EXPECT_EQ(onLinux.Claim(katakana150), katakana150.substr(0, 82 * 3) + "~2.DATA");
  // Windows: 155 UTF-16 units fit as they are.
  EXPECT_EQ(SafeFileName(katakana150, kWindowsLimit), katakana150);
  // 😀 is two units: 125 of them, "~2" and ".png" are 254.
  const std::string emoji = Repeat("\xf0\x9f\x98\x80", 200) + ".png";
  NameRegistry onWindows(kWindowsLimit);
  EXPECT_EQ(onWindows.Claim(SafeFileName(emoji, kWindowsLimit)),
            Repeat("\xf0\x9f\x98\x80", 125) + ".png");
  EXPECT_EQ(onWindows.Claim(SafeFileName(emoji, kWindowsLimit)),
            Repeat("\xf0\x9f\x98\x80", 124) + "~2.png");
}

TEST(OutputNames, ACutNeverLeavesATrailingSpaceOrDot) {
  for (const char* tail : {" and more", ". and more"}) {
    const std::string name = Repeat("a", 254) + tail;
    const std::string safe = SafeFileName(name, kLinuxLimit);
    EXPECT_EQ(safe.size(), 255u);
    EXPECT_EQ(safe.back(), '_') << tail;
  }
}

TEST(OutputNames, BytesThatAreNotUtf8BecomeUnderscores) {
  EXPECT_EQ(SafeFileName("a\xff\xe3\x83"
                         "b\xed\xa0\x80",
                         kLinuxLimit),
            "a___b___");
  EXPECT_EQ(SafeFileName("\xe3\x83\x86<\x7f>", kLinuxLimit), "\xe3\x83\x86___");
}

// Pairs a case-insensitive file system takes for one name, and pairs it keeps
// apart (or that only other systems would merge: NTFS leaves characters beyond
// the Basic Multilingual Plane alone, as this folding does).
TEST(CaseFolding, NamesAlikeInAnyScriptFoldEqual) {
  const std::vector<std::vector<std::string>> alike = {
      {"\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3",
       "\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83"},  // ＡＢＣ ａｂｃ
      {"\xce\x91", "\xce\xb1"},                  // Α α
      {"\xd0\x90", "\xd0\xb0"},                  // А а
      {"\xe2\x85\xa0", "\xe2\x85\xb0"},          // Ⅰ ⅰ
      {"\xce\xa3", "\xcf\x83", "\xcf\x82"},      // Σ σ ς
      {"I", "i", "\xc4\xb1", "\xc4\xb0"},        // I i ı İ (NTFS keeps İ apart: a "~2" more)
      {"K", "k", "\xe2\x84\xaa"},                // K k, Kelvin
      {"\xc3\x9f", "\xe1\xba\x9e"},              // ß ẞ
      {"\xc7\x84", "\xc7\x85", "\xc7\x86"},      // Ǆ ǅ ǆ
      {"\xe2\x92\xb6", "\xe2\x93\x90"},          // Ⓐ ⓐ
      {"\xc2\xb5", "\xce\x9c", "\xce\xbc"},      // µ Μ μ
      {"Readme.TXT", "rEADME.txt"},
  };
  for (const auto& group : alike) {
    for (const std::string& name : group) {
      EXPECT_EQ(CaseFoldedName(name), CaseFoldedName(group[0])) << name << " ~ " << group[0];
    }
  }
  const std::vector<std::pair<std::string, std::string>> apart = {
      {"A", "\xef\xbc\xa1"},  // A Ａ
      {"a", "b"},
      {"\xe3\x82\xa2", "\xe3\x83\x82"},          // ア ヂ
      {"\xe3\x80\x81", "\xe2\x88\xa5"},          // 、 ∥
      {"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8"},  // 𐐀 𐐨
      {"\xef\x9e\x81", "\xef\x9e\xa1"},          // private-use stand-ins of 0x81 and 0xA1
  };
  for (const auto& [a, b] : apart) {
    EXPECT_NE(CaseFoldedName(a), CaseFoldedName(b)) << a << " ~ " << b;
  }
}

// The generated classes against glibc's own case mapping: every character
// shares its class with its upper and lower case, and each class is named by
// its smallest member.
TEST(CaseFolding, ClassesHoldTheSystemsCaseMappings) {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  int mismatches = 0;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char32_t cls = CaseClassOf(c);
    const auto upper = static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
    const auto lower = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
    const bool ok = cls <= c && CaseClassOf(cls) == cls &&
                    (upper >= 0x10000 || CaseClassOf(upper) == cls) &&
                    (lower >= 0x10000 || CaseClassOf(lower) == cls);
    if (!ok && ++mismatches <= 5) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << " class "
                    << static_cast<unsigned>(cls) << " upper " << static_cast<unsigned>(upper)
                    << " lower " << static_cast<unsigned>(lower);
    }
  }
  EXPECT_EQ(mismatches, 0);
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(NameRegistry, NamesAlikeInCaseGetSuffixesInOrder) {
  NameRegistry names(kLinuxLimit);
  std::vector<std::string> claimed;
  for (const kit::PakItem& item : kit::CaseNamesArchive().entries) {
    claimed.push_back(names.Claim(SafeFileName(Decoded(item.name), kLinuxLimit)));
  }
  EXPECT_EQ(claimed[0], "\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3.DATA");    // ＡＢＣ.DATA
  EXPECT_EQ(claimed[1], "\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83~2.DATA");  // ａｂｃ~2.DATA
  EXPECT_EQ(claimed[2], "\xce\x91.DATA");                                // Α.DATA
  EXPECT_EQ(claimed[3], "\xce\xb1~2.DATA");                              // α~2.DATA
  EXPECT_EQ(claimed[11], "abc~2.DATA");
  std::set<std::string> folded;
  for (const std::string& name : claimed) EXPECT_TRUE(folded.insert(CaseFoldedName(name)).second);
}

// The crossing into std::filesystem as the Windows build makes it (UTF-16),
// run here: never a throw, whatever the bytes.
TEST(PathText, Utf16CrossingNeverThrows) {
  using path_text::NativeOf;
  using path_text::TextOf;
  const std::string name = "out/\xe3\x83\x86\xf0\x9f\x98\x80.DATA";  // テ😀
  EXPECT_EQ(NativeOf<std::u16string>(name), u"out/\u30c6\U0001F600.DATA");
  EXPECT_EQ(TextOf(NativeOf<std::u16string>(name)), name);
  EXPECT_EQ(NativeOf<std::u16string>("a\xff"
                                     "b\xe3\x83"),
            u"a\ufffdb\ufffd\ufffd");
  EXPECT_EQ(TextOf(std::u16string{u'a', char16_t{0xD800}, u'b', char16_t{0xDC00}}),
            "a\xef\xbf\xbd"
            "b\xef\xbf\xbd");
  EXPECT_EQ(NativeOf<std::string>("a\xff"), "a\xff");  // Linux: the bytes as given
}

}  // namespace
}  // namespace vesmar_cli

namespace e2e {
namespace {

// Every written file holds a different entry's bytes, and every entry is there.
void ExpectEveryEntryOnce(const std::string& dir, const std::vector<std::string>& files,
                          std::size_t entries) {
  std::set<std::vector<std::uint8_t>> expected, found;
  for (std::size_t i = 0; i < entries; ++i) expected.insert(kit::NamedEntryBytes(i));
  for (const std::string& file : files) found.insert(ReadFile(dir + "/" + file));
  EXPECT_EQ(found, expected);
  EXPECT_EQ(files.size(), entries);
}

TEST(LongNames, EveryEntryWrittenUnderAValidNameThatFits) {
  ScratchDir dir;
  const kit::PakPlan plan = kit::LongNamesArchive();
  WriteFile(dir / "long.pak", kit::BuildPak(plan));
  CliResult r = RunVesmar({"extract", dir / "long.pak", "-o", dir / "out", "-j", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("wrote " + std::to_string(plan.entries.size()) + " files"),
            std::string::npos)
      << r.out;
  const std::vector<std::string> files = FilesUnder(dir / "out");
  for (const std::string& file : files) {
    std::u16string wide;
    EXPECT_TRUE(vesmar::Utf8ToUtf16(file, wide)) << "not UTF-8: " << file;
    EXPECT_LE(file.size(), 255u) << file;
  }
  ExpectEveryEntryOnce(dir / "out", files, plan.entries.size());
}

TEST(CaseNames, EveryEntryOnDiskUnderANameOfItsOwn) {
  ScratchDir dir;
  const kit::PakPlan plan = kit::CaseNamesArchive();
  WriteFile(dir / "case.pak", kit::BuildPak(plan));
  CliResult r = RunVesmar({"extract", dir / "case.pak", "-o", dir / "out", "-j", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("wrote 12 files"), std::string::npos) << r.out;
  const std::vector<std::string> files = FilesUnder(dir / "out");
  std::set<std::string> folded;
  for (const std::string& file : files) {
    EXPECT_TRUE(folded.insert(vesmar_cli::CaseFoldedName(file)).second)
        << file << " is another file's name on a case-insensitive file system";
  }
  ExpectEveryEntryOnce(dir / "out", files, plan.entries.size());
  EXPECT_EQ(ReadFile(dir / "out/\xce\x91.DATA"), kit::NamedEntryBytes(2));    // Α
  EXPECT_EQ(ReadFile(dir / "out/\xce\xb1~2.DATA"), kit::NamedEntryBytes(3));  // α
}

}  // namespace
}  // namespace e2e
