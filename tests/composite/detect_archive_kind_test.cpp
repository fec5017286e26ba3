// Recognition of a title's archives: which kind name in the path decides, and
// how an entry count or a probe entry confirms it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "composite/compose_fixture.h"
#include "composite/title_profile.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"
#include "kit/test_names.h"

namespace {

using vesmar::ArchiveKind;

// Builds one entry per name, in the order given. The shared payload is plain text and not a
// picture, so no case here can pass by virtue of decoded image data. Callers may still change the
// returned plan before building the archive from it.
kit::PakPlan NamedEntries(const std::vector<std::string>& names) {
  kit::PakPlan plan;
  for (const std::string& name : names)
    plan.entries.push_back(compose_test::Entry(name, kit::Bytes("CZ3 payload of 24 bytes.")));
  return plan;
}

// The first four fields are the request, the last two the expected answer. In the rows below, an
// unmatched case always expects KindNone, so a refusal must also clear the reported kind.
struct DetectCase {
  const char* label;
  std::string relativePath;
  kit::PakPlan plan;
  vesmar::TitleProfile profile;
  bool matched;
  ArchiveKind kind;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of DetectCase.
// Without it, a failing case would be printed as a dump of the struct's raw bytes.
void PrintTo(const DetectCase& c, std::ostream* os) {
  *os << c.label;
}

class DetectArchiveKindTest : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectArchiveKindTest, ReportsTheDecidingKind) {
  const DetectCase& c = GetParam();
  kit::OpenArchive archive(c.relativePath, kit::BuildPak(c.plan));
  // A fatal check, because the calls below use the file and the index, which mean nothing if
  // loading failed.
  ASSERT_TRUE(archive.loaded);
  // Starting from a real kind exposes a detector that returns false and leaves the output alone:
  // "pictures.pak" expects KindNone, so a leftover KindSyscg would fail. The two syscg rows expect
  // this same value and cannot show that.
  ArchiveKind kind = vesmar::KindSyscg;  // overwritten on every path
  EXPECT_EQ(vesmar::DetectArchiveKind(archive.file.Get(), archive.path.c_str(), archive.index,
                                      c.profile, kind),
            c.matched);
  EXPECT_EQ(kind, c.kind);
}

// Two long folders: a path of well over 260 characters, each part legal.
const std::string kLongDirectory = std::string(150, 'd') + "/" + std::string(150, 'e');

// The first kind name found settles the question, with no fallback to a later one. The entry
// "bg001ks" confirms "data/bgcg.pak", yet the same entry in "CHARCG/bgcg.pak" gives no match,
// because charcg is picked first and its own probe is absent. Rows that reuse an archive under
// another profile show that the probe depends on the title as well as on the kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectArchiveKindTest,
    testing::Values(
        DetectCase{"probe confirms charcg", "charcg.pak", NamedEntries({"x", "cgak10a"}), 0, true,
                   vesmar::KindCharcg},
        DetectCase{"probe found without its extension or case", "CharCG.pak",
                   NamedEntries({"CGAK10A.cz"}), 0, true, vesmar::KindCharcg},
        DetectCase{"charcg in a directory decides before bgcg", "CHARCG/bgcg.pak",
                   NamedEntries({"bg001ks"}), 0, false, vesmar::KindNone},
        DetectCase{"bgcg is tested before eventcg", "eventcg/bgcg.pak", NamedEntries({"fgay02b"}),
                   0, false, vesmar::KindNone},
        DetectCase{"bgcg confirmed", "data/bgcg.pak", NamedEntries({"bg001ks"}), 0, true,
                   vesmar::KindBgcg},
        DetectCase{"eventcg of profile 0", "eventcg.pak", NamedEntries({"fgay02b"}), 0, true,
                   vesmar::KindEventcg},
        DetectCase{"eventcg of profile 1", "eventcg.pak", NamedEntries({"d_dash01"}), 1, true,
                   vesmar::KindEventcg},
        DetectCase{"another title's probe does not confirm", "eventcg.pak",
                   NamedEntries({"fgay02b"}), 1, false, vesmar::KindNone},
        DetectCase{"syscg", "syscg.pak", NamedEntries({"title_bg"}), 0, true, vesmar::KindSyscg},
        DetectCase{"syscg of profile 2 by probe", "syscg.pak", NamedEntries({"tt_tta_bg06"}), 2,
                   true, vesmar::KindSyscg},
        DetectCase{"kind name in the extension", "game.charcg", NamedEntries({"cgak10a"}), 0, true,
                   vesmar::KindCharcg},
        DetectCase{"rule-only kinds are not recognised here", "othcg.pak", NamedEntries({"s_ayu1"}),
                   0, false, vesmar::KindNone},
        DetectCase{"no kind in the path", "pictures.pak", NamedEntries({"cgak10a"}), 0, false,
                   vesmar::KindNone},
        DetectCase{"probe by name in an archive without names", "charcg.pak",
                   [] {
                     // A lambda is used because the flag has to change after the plan is built,
                     // inside an initializer. Path, entry and profile agree with rows that do
                     // match, so the dropped names alone cause the refusal.
                     kit::PakPlan plan = NamedEntries({"cgak10a"});
                     plan.names = false;
                     return plan;
                   }(),
                   0, false, vesmar::KindNone},
        DetectCase{"kind name beyond 260 characters of path", kLongDirectory + "/eventcg.pak",
                   NamedEntries({"fgay02b"}), 0, true, vesmar::KindEventcg}),
    // Named by label, so a run can leave one out by name.
    [](const testing::TestParamInfo<DetectCase>& param) {
      // gtest accepts only letters, digits and underscores here, and the names must be unique
      // within the suite. Labels that differ only in punctuation or spaces would therefore
      // collide: "a b" and "a-b" both become "a_b".
      std::string name = param.param.label;
      for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a signed char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Profile 2 counts entries instead of probing: exactly the count matches,
// whatever the entries are called, and one fewer does not.
struct CountCase {
  const char* file;
  std::uint32_t count;
  ArchiveKind kind;
};

class ProfileTwoCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(ProfileTwoCountTest, ExactCountOnly) {
  const CountCase& c = GetParam();
  // Tries the count and both neighbours, for bgcg 266, 265 and 267, so a "at least" or "at most"
  // comparison would fail. The arithmetic is unsigned, so a row's count must be at least 1 or the
  // subtraction would wrap round.
  for (const std::uint32_t count : {c.count, c.count - 1, c.count + 1}) {
    kit::OpenArchive archive(c.file, kit::BuildPak(kit::ManyEntries(count, true)));
    ASSERT_TRUE(archive.loaded);
    ArchiveKind kind = vesmar::KindNone;
    const bool matched =
        vesmar::DetectArchiveKind(archive.file.Get(), archive.path.c_str(), archive.index, 2, kind);
    // The streamed count tells which of the three archives failed, since one test body covers them
    // all.
    EXPECT_EQ(matched, count == c.count) << count;
    EXPECT_EQ(kind, count == c.count ? c.kind : vesmar::KindNone) << count;
  }
}

// These counts must agree with the detector's own numbers for profile 2. Syscg has no row because
// that profile confirms it by a probe entry, as a case above shows. The upper-case path checks
// that case is ignored here too.
INSTANTIATE_TEST_SUITE_P(Counts, ProfileTwoCountTest,
                         testing::Values(CountCase{"charcg.pak", 1910, vesmar::KindCharcg},
                                         CountCase{"BGCG.PAK", 266, vesmar::KindBgcg},
                                         CountCase{"eventcg.pak", 325, vesmar::KindEventcg}),
                         kit::NamedBy([](const CountCase& c) {
                           return kit::NameOf(c.file, "_of_", c.count);
                         }));

TEST(DetectArchiveKind, CountTitleIgnoresProbes) {
  // The profile 0 probe sits in a profile-2-sized archive of another size.
  kit::PakPlan plan = kit::ManyEntries(20, true);
  // Renaming one of the 20 entries keeps the count unchanged. Profile 2 then refuses the archive
  // because 20 is not 1910, while profile 0 accepts the very same archive by its probe.
  plan.entries[3].name = "cgak10a";
  kit::OpenArchive archive("charcg.pak", kit::BuildPak(plan));
  ArchiveKind kind = vesmar::KindNone;
  EXPECT_FALSE(
      vesmar::DetectArchiveKind(archive.file.Get(), archive.path.c_str(), archive.index, 2, kind));
  EXPECT_TRUE(
      vesmar::DetectArchiveKind(archive.file.Get(), archive.path.c_str(), archive.index, 0, kind));
  EXPECT_EQ(kind, vesmar::KindCharcg);
}

// The lookup ignores case, as "B" finds "b". An empty name needs its own check because it is a
// prefix of every entry name, and a null pointer must be answered with false before it is read.
TEST(HasProbeEntry, EmptyOrAbsentNameIsNeverPresent) {
  kit::OpenArchive archive("a.pak", kit::BuildPak(NamedEntries({"a", "b"})));
  EXPECT_TRUE(vesmar::HasProbeEntry(archive.file.Get(), archive.index, "B"));
  EXPECT_FALSE(vesmar::HasProbeEntry(archive.file.Get(), archive.index, ""));
  EXPECT_FALSE(vesmar::HasProbeEntry(archive.file.Get(), archive.index, nullptr));
  EXPECT_FALSE(vesmar::HasProbeEntry(archive.file.Get(), archive.index, "c"));
}

}  // namespace
