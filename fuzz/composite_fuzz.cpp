// Fuzz target for the composition path: an archive that a title profile
// recognises, whose picture entries come from the input, asked for its
// composite, placed, unplaced and virtual names through the exports.
// Input: one byte choosing the scenario and the request, then the entries'
// bytes, separated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_scenarios.h"
#include "fuzz_support.h"
#include "kit/little_endian.h"
#include "plugin/exports.h"

namespace {

constexpr std::size_t kRecordSize = 428;
constexpr std::size_t kPositionOffset = 8;
constexpr std::uint32_t kMemoryOutput = 0x100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::BlockBalance balance;
  const auto& scenarios = fuzz::CompositeScenarios();
  const fuzz::CompositeScenario& scenario = scenarios[data[0] % scenarios.size()];
  const std::string& name =
      scenario.requests[(data[0] / scenarios.size()) % scenario.requests.size()];

  const auto chunks = fuzz::SplitChunks(data + 1, size - 1);
  for (const auto& chunk : chunks) {
    if (fuzz::ClaimsLargePicture(chunk.data(), chunk.size())) return 0;
  }
  const std::vector<std::uint8_t> archive = fuzz::BuildScenarioArchive(scenario, chunks);
  const std::string path = fuzz::ScratchPath(scenario.archivePath);
  fuzz::WriteWholeFile(path, archive.data(), archive.size());

  std::uint8_t record[kRecordSize];
  if (GetFileInfo(path.c_str(), 0, name.c_str(), 0, record) == 0) {
    void* picture = nullptr;
    GetFile(path.c_str(), static_cast<std::int32_t>(kit::LoadU32(record + kPositionOffset)),
            &picture, kMemoryOutput, nullptr, 0);
    fuzz::CheckFullyWritten(picture);
    fuzz::ReleaseHostBlock(picture);
  }
  return 0;
}
