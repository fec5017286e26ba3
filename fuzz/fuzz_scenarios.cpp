// The scenario table of the composite fuzz target: for each title profile,
// archives of its kinds with the probe entry, bases, differentials and
// virtual entries that reach rules, the three render paths and the mosaic.
#include "fuzz_scenarios.h"

#include "kit/pak_writer.h"

namespace fuzz {
namespace {

// Offsets are chosen so that the picture lands on the canvas its rule makes;
// a picture placed wholly outside fails the request and teaches the fuzzer
// little.
SeedShape Shape(int format, std::uint16_t boundsWidth, std::uint16_t boundsHeight,
                std::uint16_t offsetX = 0, std::uint16_t offsetY = 0, std::uint16_t bpp = 32,
                std::uint16_t width = 48, std::uint16_t height = 36) {
  SeedShape shape;
  shape.width = width;
  shape.height = height;
  shape.format = format;
  shape.bpp = bpp;
  shape.boundsWidth = boundsWidth;
  shape.boundsHeight = boundsHeight;
  shape.offsetX = offsetX;
  shape.offsetY = offsetY;
  return shape;
}

std::vector<CompositeScenario> MakeScenarios() {
  std::vector<CompositeScenario> list;
  // Profile 0, event pictures: base + differential at 3/4 onto 960x720 (path c).
  list.push_back({"p0/eventcg.pak",
                  true,
                  0,
                  {"fgay02b", "fgay05a", "fgay05c", "fgay02a", "fgay03b"},
                  {{1, Shape(1, 1280, 960)},
                   {2, Shape(3, 1280, 960, 200, 100)},
                   {0, Shape(4, 1280, 960)},
                   {3, Shape(3, 1280, 720, 10, 10)},
                   {4, Shape(0, 1280, 960, 0, 0, 24)}},
                  {"fgay05c.bmp4d", "fgay05c.bmpA", "fgay02a.bmp4d", "fgay03b.bmp4d"}});
  // Profile 0, backgrounds and the tall "tate" strips of virtual entries 3-8.
  list.push_back({"p0/data/BGCG.pak",
                  true,
                  0,
                  {"bg001ks", "bg012", "bg112", "tate_all", "tate_ally"},
                  {{1, Shape(3, 1280, 960)},
                   {2, Shape(1, 1280, 720, 300, 0, 24)},
                   {3, Shape(3, 1280, 2880, 0, 900, 8, 16, 1100)},
                   {4, Shape(3, 1280, 2880, 0, 900, 8, 16, 1100)},
                   {0, Shape(3, 1280, 720)}},
                  {"bg012.bmp4d", "bg112.bmp4d", "#tate_1.bmp4d", "#tate_2y.bmp4d", "#tate_3.bmp4d",
                   "bg001ks.bmpA"}});
  // Profile 0, character pictures: bases by key group, plain placement (path b).
  list.push_back({"p0/charcg/chars.pak",
                  true,
                  0,
                  {"cgak10a", "cgak10", "cgak15", "cgmk12bn", "cgmk15bn"},
                  {{1, Shape(3, 0, 0)},
                   {2, Shape(3, 0, 0, 0, 0)},
                   {3, Shape(4, 1280, 960, 0, 100)},
                   {4, Shape(3, 1280, 960, 40, 100)},
                   {0, Shape(1, 0, 0, 0, 0, 8)}},
                  {"cgak15.bmp4d", "cgmk15bn.bmp4d", "cgak10a.bmp4d", "cgmk15bn.bmpA"}});
  // Profile 0, system pictures, and virtual entry 10 from "logo2".
  list.push_back({"p0/syscg.pak",
                  true,
                  0,
                  {"title_bg", "title_logo", "logo2"},
                  {{0, Shape(3, 1280, 960)}, {1, Shape(3, 0, 0)}, {2, Shape(4, 0, 0, 400, 200)}},
                  {"title_logo.bmp4d", "logo2.bmp4d", "#r2_30.bmp4d", "title_bg.bmp4d"}});
  // Profile 0, other pictures with their odd scales.
  list.push_back({"p0/othcg.pak",
                  true,
                  0,
                  {"s_ayu1", "s_ayu2", "sayu_01", "s_op03"},
                  {{0, Shape(3, 0, 0)},
                   {1, Shape(1, 0, 0, 0, 0, 24)},
                   {2, Shape(3, 0, 0)},
                   {3, Shape(4, 0, 0)}},
                  {"s_ayu1.bmp4d", "s_ayu2.bmp4d", "sayu_01.bmp4d", "s_op03.bmp4d"}});
  // The two four-tile mosaics and the two solid pictures.
  list.push_back(
      {"p0/mosaic/bgcg.pak",
       true,
       0,
       {"bg001ks", "fly01", "fly02", "fly03", "fly04", "fly05", "fly06", "fly07", "fly08"},
       {{1, Shape(3, 0, 0)},
        {2, Shape(1, 0, 0, 10, 10, 24)},
        {3, Shape(4, 0, 0)},
        {4, Shape(3, 0, 0, 0, 0, 8)},
        {5, Shape(3, 0, 0)},
        {6, Shape(3, 0, 0)},
        {7, Shape(3, 0, 0)},
        {8, Shape(3, 0, 0)}},
       {"#fly_04.bmp4d", "#fly_05.bmp4d", "#kuro.bmp4d", "#SIRO.BMP4D"}});
  // Profile 1: fills in other and system pictures, event bases, virtual entry 9.
  list.push_back(
      {"p1/othcg.pak",
       true,
       0,
       {"aug_01", "day_01", "kday01"},
       {{1, Shape(3, 1280, 720, 300, 0)}, {2, Shape(3, 1280, 960, 300, 100)}, {0, Shape(3, 0, 0)}},
       {"day_01.bmp4d", "kday01.bmp4d", "day_01.bmpA"}});
  list.push_back({"p1/syscg.pak",
                  true,
                  0,
                  {"scenario_bg_hat", "title1", "title3", "logo2"},
                  {{1, Shape(3, 1280, 960)}, {2, Shape(1, 1280, 720)}, {3, Shape(3, 0, 0)}},
                  {"title1.bmp4d", "title3.bmp4d", "title1.bmpA", "#r2_30.bmp4d"}});
  list.push_back({"p1/eventcg.pak",
                  true,
                  0,
                  {"d_dash01", "fgmz16", "fgmz02a", "fgmz02b", "d_dash02"},
                  {{1, Shape(3, 1280, 960)},
                   {2, Shape(3, 1280, 960)},
                   {3, Shape(4, 1280, 960, 30, 30)},
                   {4, Shape(3, 1280, 720)}},
                  {"fgmz16.bmp4d", "fgmz02b.bmp4d", "d_dash02.bmp4d"}});
  list.push_back({"p1/bgcg.pak",
                  true,
                  0,
                  {"bg003_1", "bg008", "bg010"},
                  {{1, Shape(3, 1280, 960)}, {2, Shape(3, 1280, 720)}},
                  {"#d_002a.bmp4d", "bg008.bmp4d", "bg010.bmp4d"}});
  // Profile 2: archives recognised by entry count, entries by number.
  list.push_back({"p2/bgcg.pak",
                  false,
                  266,
                  {},
                  {{251, Shape(3, 1280, 720)},
                   {133, Shape(3, 1280, 720, 400, 0)},
                   {149, Shape(1, 1280, 1440)}},
                  {"#lb_bg001.bmp4d", "00252.bmp4d", "00134.bmp4d", "00150.bmp4d"}});
  SeedShape tall = Shape(3, 1280, 820, 300, 0);
  tall.tailValue = 900;
  list.push_back({"p2/charcg.pak",
                  false,
                  1910,
                  {},
                  {{534, tall},
                   {377, Shape(3, 1280, 820, 300, 0)},
                   {0, tall},
                   {1, Shape(4, 1280, 820, 300, 0)}},
                  {"#cgkg24h2.bmp4d", "00535.bmp4d", "00001.bmp4d", "00002.bmpA"}});
  list.push_back({"p2/eventcg.pak",
                  false,
                  325,
                  {},
                  {{3, Shape(3, 1280, 960)}, {1, Shape(3, 1280, 960)}},
                  {"00004.bmp4d", "00004.bmpA", "00002.bmp4d"}});
  // Profile 2, named pictures: depth override, extreme scales, large canvases.
  list.push_back({"p2/othcg.pak",
                  true,
                  0,
                  {"ed01_umb", "fgsy05a_", "ef_mt_bg01", "ed05_cut1", "ef_mt_title2"},
                  {{1, Shape(3, 0, 0, 0, 0, 8)},
                   {2, Shape(3, 0, 0)},
                   {3, Shape(1, 0, 0, 0, 0, 24)},
                   {4, Shape(3, 0, 0)}},
                  {"fgsy05a_.bmp4d", "ef_mt_bg01.bmp4d", "ed05_cut1.bmp4d", "ef_mt_title2.bmp4d"}});
  list.push_back({"p2/syscg.pak",
                  true,
                  0,
                  {"tt_tta_bg06", "titl001", "titl003"},
                  {{0, Shape(3, 0, 0)}, {1, Shape(3, 1280, 720)}, {2, Shape(3, 1280, 720)}},
                  {"#tt_tta_bg02.bmp4d", "tt_tta_bg06.bmp4d", "titl001.bmp4d", "titl003.bmp4d"}});
  return list;
}

}  // namespace

const std::vector<CompositeScenario>& CompositeScenarios() {
  static const std::vector<CompositeScenario> scenarios = MakeScenarios();
  return scenarios;
}

std::uint32_t ScenarioEntryCount(const CompositeScenario& scenario) {
  return scenario.names ? static_cast<std::uint32_t>(scenario.entries.size()) : scenario.entryCount;
}

std::vector<std::uint8_t> BuildScenarioArchive(
    const CompositeScenario& scenario, const std::vector<std::vector<std::uint8_t>>& chunks) {
  kit::PakPlan plan;
  plan.names = scenario.names;
  const std::uint32_t count = ScenarioEntryCount(scenario);
  plan.entries.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (scenario.names) plan.entries[i].name = scenario.entries[i];
    // Long enough for every 15-byte head read of a lookup.
    plan.entries[i].bytes.assign(16, static_cast<std::uint8_t>('P'));
  }
  for (std::size_t k = 0; k < scenario.fuzzed.size() && k < chunks.size(); ++k) {
    // An empty chunk keeps the filler: a zero-size entry cannot be read at all.
    if (!chunks[k].empty()) plan.entries[scenario.fuzzed[k].index].bytes = chunks[k];
  }
  return kit::BuildPak(plan);
}

}  // namespace fuzz
