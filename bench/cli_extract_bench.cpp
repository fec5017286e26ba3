// The thumbnail-style batch: `vesmar extract --as bmpA --jobs N` over an
// archive of 48 pictures, one job against as many as the machine has cores.
// Runs only when the command-line host is part of the build.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/picture_content.h"
#include "kit/temp_file.h"

#if defined(VESMAR_CLI_PATH)

namespace {

constexpr int kPictures = 48;

// output lies under dir's folder, so dir is kept in the same object as the paths.
struct Batch {
  std::unique_ptr<kit::TempDir> dir;
  std::string archive;
  std::string output;
};

// Built on the first call and shared by both cases; Extract calls it before its timed loop, so
// encoding the pictures is not measured.
const Batch& PictureArchive() {
  static const Batch batch = [] {
    Batch made;
    kit::PakPlan plan;
    for (int i = 0; i < kPictures; ++i) {
      kit::CzImage image;
      // The formats cycle 1, 3, 4 (i = 0, 1, 2, then 1 again at i = 3), so the 48 pictures hold 16
      // of each.
      image.format = i % 3 == 0 ? 1 : (i % 3 == 1 ? 3 : 4);
      image.width = 640;
      image.height = 480;
      image.bpp = 32;
      image.headerLength = 36;
      image.pixels = kit::GradientNoisePixels(640, 480, 4, static_cast<std::uint32_t>(i));
      plan.entries.push_back({"pic" + std::to_string(i), kit::WriteCz(image), {}, {}});
    }
    made.dir = std::make_unique<kit::TempDir>();
    made.archive = made.dir->Write("batch.pak", kit::BuildPak(plan));
    made.output = made.dir->path() + "/out";
    return made;
  }();
  return batch;
}

void Extract(benchmark::State& state, unsigned jobs) {
  const Batch& batch = PictureArchive();
  const std::string command = std::string(VESMAR_CLI_PATH) + " extract '" + batch.archive +
                              "' -o '" + batch.output + "' --as bmpA --jobs " +
                              std::to_string(jobs) + " >/dev/null 2>&1";
  // std::system waits for the command to end, so an iteration times a whole run, process start
  // included.
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("vesmar extract failed");
  }
  state.counters["jobs"] = jobs;
}

void ExtractOneJob(benchmark::State& state) {
  Extract(state, 1);
}
void ExtractAllCores(benchmark::State& state) {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown; one job is used then.
  Extract(state, cores == 0 ? 1 : cores);
}

// Wall time is used because the work happens in a child process, whose CPU time is not this one's.
BENCHMARK(ExtractAllCores)
    ->Name("cli_extract_48_bmpA/--jobs all cores")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The "baseline" after the slash makes RatioReporter divide by this case: 500 ms against 2000 ms
// here prints 0.25.
BENCHMARK(ExtractOneJob)
    ->Name("cli_extract_48_bmpA/baseline --jobs 1")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

#endif
