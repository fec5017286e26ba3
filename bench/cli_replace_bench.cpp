// `vesmar replace` of one entry in a 100000-entry archive, the whole command
// (index read, the entry's head, the rebuild through a temporary renamed into
// place), against `cp` of the same file in the same run: about one copy.
// VESMAR_BENCH_REPLACE_MB sets the archive's size (default 64), as for the
// library's own replace_100000 group. Runs only when the host is built.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"

#if defined(VESMAR_CLI_PATH)

namespace {

constexpr std::uint32_t kEntries = 100000;

struct Archive {
  std::unique_ptr<kit::TempDir> dir;
  std::string path;
  std::string replacement;
  std::string output;
  std::uint64_t size = 0;
};

const Archive& Many() {
  static const Archive archive = [] {
    Archive made;
    const char* text = std::getenv("VESMAR_BENCH_REPLACE_MB");
    const long megabytes = text != nullptr && std::atol(text) > 0 ? std::atol(text) : 64;
    const auto perEntry = static_cast<std::uint32_t>(megabytes * 1000000 / kEntries);
    made.dir = std::make_unique<kit::TempDir>();
    std::vector<std::uint8_t> bytes = kit::BuildPak(kit::ManyEntries(kEntries, true, perEntry));
    made.size = bytes.size();
    made.path = made.dir->Write("many.pak", bytes);
    // Larger than the entry it replaces: everything after it moves.
    made.replacement = made.dir->Write("replacement.bin", std::vector<std::uint8_t>(3000, 0x5A));
    made.output = made.dir->path() + "/out.pak";
    return made;
  }();
  return archive;
}

void Run(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
  }
  state.counters["MB"] = static_cast<double>(Many().size) / 1e6;
}

void ReplaceCommand(benchmark::State& state) {
  const Archive& archive = Many();
  Run(state, std::string(VESMAR_CLI_PATH) + " replace '" + archive.path + "' name50000='" +
                 archive.replacement + "' -o '" + archive.output + "' -q");
}

void CopyCommand(benchmark::State& state) {
  const Archive& archive = Many();
  Run(state, "cp '" + archive.path + "' '" + archive.output + "'");
}

BENCHMARK(ReplaceCommand)
    ->Name("cli_replace_100000/vesmar replace one entry")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CopyCommand)
    ->Name("cli_replace_100000/baseline cp")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

#endif
