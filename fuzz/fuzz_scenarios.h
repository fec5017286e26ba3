// Archives the title profiles recognise, for the composite fuzz target and its
// seeds: where the archive lies, which entries it holds, which of them take
// their bytes from the fuzzer, and which names are then requested.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The picture a seed puts into a fuzzed entry: small, but with the bounds and
// offsets that lead the rules into their branches.
struct SeedShape {
  int format = 3;
  std::uint16_t width = 48;
  std::uint16_t height = 36;
  std::uint16_t bpp = 32;
  std::uint16_t boundsWidth = 0;
  std::uint16_t boundsHeight = 0;
  std::uint16_t offsetX = 0;
  std::uint16_t offsetY = 0;
  std::uint16_t tailValue = 0;
};

struct FuzzedEntry {
  std::uint32_t index = 0;  // 0-based position in the entry table
  SeedShape seed;
};

struct CompositeScenario {
  std::string archivePath;            // relative to the scratch directory
  bool names = true;                  // false: entries are known by number
  std::uint32_t entryCount = 0;       // archives without names: how many entries
  std::vector<std::string> entries;   // archives with names: names in table order
  std::vector<FuzzedEntry> fuzzed;    // chunk k of the input becomes fuzzed[k]
  std::vector<std::string> requests;  // asked with GetFileInfo, then fetched with GetFile
};

const std::vector<CompositeScenario>& CompositeScenarios();

// Number of entries the scenario's archive holds.
std::uint32_t ScenarioEntryCount(const CompositeScenario& scenario);

// The bytes of the scenario's archive with `chunks[k]` as the data of
// fuzzed entry k; the other entries hold a short filler.
std::vector<std::uint8_t> BuildScenarioArchive(
    const CompositeScenario& scenario, const std::vector<std::vector<std::uint8_t>>& chunks);

}  // namespace fuzz
