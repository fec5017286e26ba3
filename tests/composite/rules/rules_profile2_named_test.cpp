// The third title's name branches (othcg, syscg, battle, gm, pt): rows tried in
// order, conditions on a name character, the bounds and the virtual number,
// probe entries looked up in a real archive built by the kit, and that a taken
// branch, numbered or named, ends the search whatever it then finds.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kit/pak_writer.h"
#include "kit/rule_harness.h"
#include "kit/temp_file.h"

namespace vesmar::profile2_test {

using kit::rules::CountOnlyIndex;
using kit::rules::ExpectRule;
using kit::rules::RuleOutcome;
using kit::rules::RuleRequest;
using kit::rules::RunRule;
namespace {

constexpr const char* kOthPath = "c:/game/othcg";
constexpr const char* kSysPath = "c:/game/syscg";
constexpr const char* kBattlePath = "c:/game/battle";
constexpr const char* kGmPath = "c:/game/gm";
constexpr const char* kPtPath = "c:/game/pt";

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// An archive on disk, opened and indexed for the rule function's probes.
struct OpenArchive {
  std::unique_ptr<kit::TempFile> file;
  ScopedFile handle;
  PakIndex index;

  explicit OpenArchive(const kit::PakPlan& plan)
      : file(std::make_unique<kit::TempFile>(kit::BuildPak(plan), ".pak")),
        handle(OpenFileForRead(file->c_str())) {
    EXPECT_TRUE(handle.IsOpen());
    EXPECT_TRUE(LoadPakIndex(handle.Get(), index));
  }
};

kit::PakItem Item(const std::string& name) {
  kit::PakItem item;
  item.name = name;
  item.bytes = kit::Bytes("CZ3 entry " + name);
  return item;
}

kit::PakPlan Archive(const std::vector<std::string>& names) {
  kit::PakPlan plan;
  for (const std::string& name : names) plan.entries.push_back(Item(name));
  return plan;
}

// Every probe of the third title, between ordinary entries.
const std::vector<std::string> kAllProbes = {
    "aa", "ed01_umb", "tt_tta_bg06", "bt_acc_icon000", "pt_cgkd40", "gm_ba_ball00", "zz"};

struct NamedCase {
  const char* name;
  const char* path;
  std::uint16_t width;
  std::uint16_t height;
  int virtualNumber;
  bool matched;
  CompositionRule want;
};
void PrintTo(const NamedCase& c, std::ostream* os) {
  *os << c.name << " in " << c.path << " " << c.width << "x" << c.height << " virtual "
      << c.virtualNumber;
}

class NamedRowTest : public ::testing::TestWithParam<NamedCase> {
 protected:
  static void SetUpTestSuite() { archive = new OpenArchive(Archive(kAllProbes)); }
  static void TearDownTestSuite() {
    delete archive;
    archive = nullptr;
  }
  static OpenArchive* archive;
};
OpenArchive* NamedRowTest::archive = nullptr;

TEST_P(NamedRowTest, FirstFittingRowOfTheBranch) {
  const NamedCase& c = GetParam();
  const RuleOutcome got = RunRule(MatchRulesProfile2, 2,
                                  {.name = c.name,
                                   .path = c.path,
                                   .boundsWidth = c.width,
                                   .boundsHeight = c.height,
                                   .virtualNumber = c.virtualNumber},
                                  archive->index, archive->handle.Get());
  EXPECT_EQ(got.matched, c.matched) << c.name;
  ExpectRule(got, "", c.want);  // these branches never name a base
}

INSTANTIATE_TEST_SUITE_P(
    Branch4, NamedRowTest,
    ::testing::Values(NamedCase{"fgsy05a_",
                                kOthPath,
                                1280,
                                720,
                                0,
                                true,
                                {.scaleXNum = 1920, .scaleXDen = 1856, .depthOverride = 24}},
                      NamedCase{"fgsy05b_",
                                kOthPath,
                                1280,
                                720,
                                0,
                                true,
                                {.scaleXNum = 1920, .scaleXDen = 4096, .depthOverride = 24}},
                      NamedCase{"fgsy05a_x", kOthPath, 1280, 720, 0, false, {}},
                      NamedCase{"fgsy05a", kOthPath, 1280, 720, 0, false, {}}));

INSTANTIATE_TEST_SUITE_P(Branch5, NamedRowTest,
                         ::testing::Values(NamedCase{"ed05_bg00",
                                                     kOthPath,
                                                     0,
                                                     0,
                                                     0,
                                                     true,
                                                     {.scaleXNum = 960,
                                                      .scaleXDen = 1067,
                                                      .canvasWidth = 960,
                                                      .canvasHeight = 960,
                                                      .offsetX = -7}},
                                           NamedCase{"ed05_bg02x",
                                                     kOthPath,
                                                     0,
                                                     0,
                                                     0,
                                                     true,
                                                     {.scaleXNum = 960,
                                                      .scaleXDen = 1067,
                                                      .canvasWidth = 960,
                                                      .canvasHeight = 960,
                                                      .offsetX = -7}},
                                           NamedCase{"ed05_bg03",
                                                     kOthPath,
                                                     0,
                                                     0,
                                                     0,
                                                     true,
                                                     {.scaleXNum = 960,
                                                      .scaleXDen = 1067,
                                                      .canvasWidth = 960,
                                                      .canvasHeight = 960,
                                                      .offsetX = -7}},
                                           NamedCase{"ed05_bg01",
                                                     kOthPath,
                                                     0,
                                                     0,
                                                     0,
                                                     true,
                                                     {.scaleXNum = 840,
                                                      .scaleXDen = 934,
                                                      .canvasWidth = 960,
                                                      .canvasHeight = 840,
                                                      .offsetX = -7}},
                                           NamedCase{"ed05_cut01",
                                                     kOthPath,
                                                     0,
                                                     0,
                                                     0,
                                                     true,
                                                     {.scaleXNum = 2526,
                                                      .scaleXDen = 2816,
                                                      .canvasWidth = 2526,
                                                      .canvasHeight = 1920,
                                                      .offsetY = 273}},
                                           NamedCase{"ed05_cutx",
                                                     kOthPath,
                                                     0,
                                                     0,
                                                     0,
                                                     true,
                                                     {.scaleXNum = 2526,
                                                      .scaleXDen = 2816,
                                                      .canvasWidth = 2526,
                                                      .canvasHeight = 1920,
                                                      .offsetY = 273}},
                                           NamedCase{"ed05_bg04", kOthPath, 0, 0, 0, false, {}}));

INSTANTIATE_TEST_SUITE_P(
    Branch6, NamedRowTest,
    ::testing::Values(
        NamedCase{"ef_mt_bg01",
                  kOthPath,
                  8,
                  110,
                  0,
                  true,
                  {.scaleXNum = 120,
                   .scaleXDen = 1,
                   .scaleYNum = 6,
                   .scaleYDen = 5,
                   .canvasWidth = 960,
                   .canvasHeight = 132}},
        NamedCase{"ef_mt_title00",
                  kOthPath,
                  0,
                  0,
                  0,
                  true,
                  {.scaleXNum = 6,
                   .scaleXDen = 5,
                   .canvasWidth = 960,
                   .canvasHeight = 132,
                   .offsetX = 160}},
        NamedCase{"ef_mt_title01",
                  kOthPath,
                  0,
                  0,
                  0,
                  true,
                  {.scaleXNum = 6,
                   .scaleXDen = 5,
                   .canvasWidth = 960,
                   .canvasHeight = 132,
                   .offsetX = 160}},
        NamedCase{"ef_mt_title23",
                  kOthPath,
                  0,
                  0,
                  0,
                  true,  // offset 12 decides, not 11
                  {.scaleXNum = 6,
                   .scaleXDen = 5,
                   .canvasWidth = 960,
                   .canvasHeight = 132,
                   .offsetX = 160}},
        NamedCase{"ef_mt_title02",
                  kOthPath,
                  0,
                  0,
                  0,
                  true,
                  {.scaleXNum = 6,
                   .scaleXDen = 5,
                   .canvasWidth = 960,
                   .canvasHeight = 132,
                   .offsetX = 120}},
        NamedCase{"ef_mt_title_x",
                  kOthPath,
                  0,
                  0,
                  0,
                  true,
                  {.scaleXNum = 6, .scaleXDen = 5, .canvasWidth = 960, .canvasHeight = 132}},
        // offset 12 past the end holds the zero filling: no offset either
        NamedCase{"ef_mt_title",
                  kOthPath,
                  0,
                  0,
                  0,
                  true,
                  {.scaleXNum = 6, .scaleXDen = 5, .canvasWidth = 960, .canvasHeight = 132}},
        NamedCase{"ef_mt_x", kOthPath, 0, 0, 0, false, {}}));

INSTANTIATE_TEST_SUITE_P(
    Branches7To9, NamedRowTest,
    ::testing::Values(
        NamedCase{"gs_an_yae30",
                  kOthPath,
                  0,
                  0,
                  0,
                  true,
                  {.scaleXNum = 5,
                   .scaleXDen = 6,
                   .canvasWidth = 960,
                   .canvasHeight = 720,
                   .offsetX = 140,
                   .offsetY = 120}},
        NamedCase{"gs_an_yae30a", kOthPath, 0, 0, 0, false, {}},
        NamedCase{"mg_tnr_01", kOthPath, 0, 0, 0, true, {.scaleXNum = 6, .scaleXDen = 5}},
        NamedCase{"mg_tnr", kOthPath, 0, 0, 0, false, {}},
        NamedCase{"nyef_episode06b01", kOthPath, 0, 0, 0, true, {.scaleXNum = 6, .scaleXDen = 5}},
        NamedCase{"nyef_kd17_06", kOthPath, 0, 0, 0, true, {.scaleXNum = 3, .scaleXDen = 4}},
        NamedCase{"nyef_kd17_06b", kOthPath, 0, 0, 0, false, {}}));

INSTANTIATE_TEST_SUITE_P(
    Branch10, NamedRowTest,
    ::testing::Values(
        NamedCase{"title01",
                  kSysPath,
                  1280,
                  720,
                  0,
                  true,
                  {.scaleXNum = 3,
                   .scaleXDen = 4,
                   .canvasWidth = 960,
                   .canvasHeight = 720,
                   .fillRects = {{kWhite, 0, 428, 960, 292}, {}}}},
        NamedCase{"title02",
                  kSysPath,
                  1280,
                  720,
                  0,
                  true,
                  {.scaleXNum = 3,
                   .scaleXDen = 4,
                   .canvasWidth = 960,
                   .canvasHeight = 720,
                   .fillRects = {{kWhite, 0, 428, 960, 292}, {}}}},
        NamedCase{"titlxx1",
                  kSysPath,
                  1280,
                  720,
                  0,
                  true,
                  {.scaleXNum = 3,
                   .scaleXDen = 4,
                   .canvasWidth = 960,
                   .canvasHeight = 720,
                   .fillRects = {{kWhite, 0, 428, 960, 292}, {}}}},
        NamedCase{"title03",
                  kSysPath,
                  1280,
                  720,
                  0,
                  true,
                  {.scaleXNum = 3,
                   .scaleXDen = 4,
                   .canvasWidth = 960,
                   .canvasHeight = 720,
                   .fillRects = {{kWhite, 0, 540, 960, 180}, {kWhite, 710, 500, 250, 40}}}},
        NamedCase{"title04",
                  kSysPath,
                  1280,
                  720,
                  0,
                  true,
                  {.scaleXNum = 3, .scaleXDen = 4, .canvasWidth = 960, .canvasHeight = 720}},
        NamedCase{"title01", kSysPath, 1024, 768, 0, true, {.scaleXNum = 3, .scaleXDen = 4}},
        NamedCase{"title03", kSysPath, 1280, 721, 0, true, {.scaleXNum = 3, .scaleXDen = 4}}));

INSTANTIATE_TEST_SUITE_P(
    Branches11To14, NamedRowTest,
    ::testing::Values(
        NamedCase{"tt_tta_bg06",
                  kSysPath,
                  0,
                  0,
                  0,
                  true,
                  {.scaleXNum = 270,
                   .scaleXDen = 320,
                   .canvasWidth = 270,
                   .canvasHeight = 102,
                   .offsetX = -16,
                   .offsetY = 4}},
        NamedCase{"tt_tta_bg06",
                  kSysPath,
                  0,
                  0,
                  13,
                  true,
                  {.scaleXNum = 538,
                   .scaleXDen = 320,
                   .canvasWidth = 540,
                   .canvasHeight = 156,
                   .offsetX = -11}},
        NamedCase{"tt_tta_bg06",
                  kSysPath,
                  0,
                  0,
                  14,
                  true,
                  {.scaleXNum = 270,
                   .scaleXDen = 320,
                   .canvasWidth = 270,
                   .canvasHeight = 102,
                   .offsetX = -16,
                   .offsetY = 4}},
        NamedCase{"tt_ttb_bg06", kSysPath, 0, 0, 13, false, {}},
        NamedCase{"bt_wp_icon01", kBattlePath, 0, 0, 0, true, {.scaleXNum = 6, .scaleXDen = 5}},
        NamedCase{"bt_wx", kBattlePath, 0, 0, 0, false, {}},
        // only the vertical scale: no match, yet the field is left set
        NamedCase{"gm_cut_bg01", kGmPath, 0, 0, 0, false, {.scaleYNum = 6, .scaleYDen = 5}},
        NamedCase{"gm_cut_face01",
                  kGmPath,
                  0,
                  0,
                  0,
                  true,
                  {.scaleXNum = 6, .scaleXDen = 5, .offsetX = -8}},
        NamedCase{
            "gm_cut_line", kGmPath, 0, 0, 0, true, {.scaleXNum = 6, .scaleXDen = 5, .offsetX = -8}},
        NamedCase{"pt_y01", kPtPath, 0, 0, 0, true, {.scaleXNum = 6, .scaleXDen = 5}},
        // "pt" is a short substring: a directory called script is enough
        NamedCase{"pt_y01", "c:/script/othcg", 0, 0, 0, true, {.scaleXNum = 6, .scaleXDen = 5}},
        // the name fits, the path names another kind
        NamedCase{"pt_y01", kOthPath, 0, 0, 0, false, {}},
        NamedCase{"title01", kOthPath, 1280, 720, 0, false, {}},
        NamedCase{"ed05_bg00", kSysPath, 0, 0, 0, false, {}}));

TEST(Profile2Probe, MissingProbeSetsNothing) {
  // Each kind's probe is missing; the others' probes are there.
  struct Case {
    const char* name;
    const char* path;
    const char* missing;
  };
  for (const Case& c :
       {Case{"ed05_bg00", kOthPath, "ed01_umb"}, Case{"tt_tta_bg06", kSysPath, "tt_tta_bg06"},
        Case{"title01", kSysPath, "tt_tta_bg06"},
        Case{"bt_wp_icon01", kBattlePath, "bt_acc_icon000"},
        Case{"gm_cut_face01", kGmPath, "gm_ba_ball00"}, Case{"pt_y01", kPtPath, "pt_cgkd40"}}) {
    std::vector<std::string> names;
    for (const std::string& probe : kAllProbes) {
      if (probe != c.missing) names.push_back(probe);
    }
    OpenArchive archive(Archive(names));
    const RuleOutcome got =
        RunRule(MatchRulesProfile2, 2,
                {.name = c.name, .path = c.path, .boundsWidth = 1280, .boundsHeight = 720},
                archive.index, archive.handle.Get());
    EXPECT_FALSE(got.matched) << c.name;
    ExpectRule(got, "", {});
  }
}

TEST(Profile2Probe, ProbeNameIsMatchedWithoutExtensionOrCase) {
  OpenArchive archive(Archive({"ED01_UMB.cz3"}));
  const RuleOutcome got = RunRule(MatchRulesProfile2, 2, {.name = "mg_tnr_01", .path = kOthPath},
                                  archive.index, archive.handle.Get());
  EXPECT_TRUE(got.matched);
  ExpectRule(got, "", {.scaleXNum = 6, .scaleXDen = 5});
}

TEST(Profile2Probe, ArchiveWithoutNamesHasNoProbes) {
  kit::PakPlan plan = Archive(kAllProbes);
  plan.names = false;
  OpenArchive archive(plan);
  const RuleOutcome got = RunRule(MatchRulesProfile2, 2, {.name = "mg_tnr_01", .path = kOthPath},
                                  archive.index, archive.handle.Get());
  EXPECT_FALSE(got.matched);
}

// A numbered branch, once its count and path fit, is the only one tried.
TEST(Profile2FirstBranch, NumberedBranchEndsTheSearchEvenWhenItSetsNothing) {
  kit::PakPlan plan = kit::ManyEntries(1910, true);
  plan.entries[5].name = "tt_tta_bg06";
  OpenArchive archive(plan);
  const RuleRequest request{
      .name = "title01", .path = "c:/charcg/syscg", .boundsWidth = 1280, .boundsHeight = 720};
  RuleOutcome got = RunRule(MatchRulesProfile2, 2, request, archive.index, archive.handle.Get());
  EXPECT_FALSE(got.matched);
  ExpectRule(got, "", {});

  // The same request in a path that is not a character archive's.
  RuleRequest syscg = request;
  syscg.path = "c:/game/syscg";
  got = RunRule(MatchRulesProfile2, 2, syscg, archive.index, archive.handle.Get());
  EXPECT_TRUE(got.matched);
  EXPECT_EQ(got.rule.canvasWidth, 960);
  EXPECT_EQ(got.rule.fillRects[0].y, 428);

  // With the character bounds the numbered placement applies to any name.
  RuleRequest character = request;
  character.boundsHeight = 820;
  got = RunRule(MatchRulesProfile2, 2, character, archive.index, archive.handle.Get());
  EXPECT_TRUE(got.matched);
  ExpectRule(got, "", {.canvasWidth = 960, .canvasHeight = 720, .offsetX = -169});
}

}  // namespace
}  // namespace vesmar::profile2_test
