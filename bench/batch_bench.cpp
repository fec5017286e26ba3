// The batch a user runs over a whole archive: `vesmar extract` of 96 photo-like
// 1280x720 32-bit pictures (CZ3 and CZ4) onto tmpfs, next to its floors in the
// same run: the same BMP bytes written by a plain loop, libpng at zlib level 1
// encoding the same pixels, and a CPU-only job list showing how much this
// machine speeds up from one thread to all. Needs the command-line host.
#include <benchmark/benchmark.h>

#include <png.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/picture_content.h"

#if defined(VESMAR_CLI_PATH)

namespace {
namespace fs = std::filesystem;

constexpr int kPictures = 96;
constexpr std::uint16_t kWidth = 1280;
constexpr std::uint16_t kHeight = 720;

unsigned AllCores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

// Runs job(i) for i in [0, count) on `threads` threads, each taking the next.
template <typename Job>
void RunJobs(unsigned threads, int count, const Job& job) {
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
}

// A scratch folder on tmpfs when there is one, so that the disk is no part of
// what is measured; removed at exit.
struct Scratch {
  Scratch() {
    const fs::path root =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (root / "vesmar-batch-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  fs::path path;
};

struct Batch {
  Scratch scratch;
  std::string archive;
  std::vector<std::vector<std::uint8_t>> rgba;  // top-down R, G, B, A per picture
  std::vector<std::string> bmpNames;            // what `extract --as bmpA` writes
  std::vector<std::vector<std::uint8_t>> bmps;  // and the bytes it writes
  std::string error;
};

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::vector<std::uint8_t> bytes(fs::file_size(path));
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return {};
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  bytes.resize(got);
  return bytes;
}

// The host of this build, or another one (say, an older build) named by
// VESMAR_BENCH_CLI, to compare two hosts on the same batch.
std::string CliPath() {
  const char* other = std::getenv("VESMAR_BENCH_CLI");
  return other != nullptr && *other != '\0' ? other : VESMAR_CLI_PATH;
}

std::string ExtractCommand(const Batch& batch, const fs::path& out, const std::string& options,
                           unsigned jobs) {
  std::string command = "'";
  command += CliPath();
  command += "' -q extract '";
  command += batch.archive;
  command += "' -o '";
  command += out.string();
  command += "' ";
  command += options;
  command += " --jobs ";
  command += std::to_string(jobs);
  command += " >/dev/null 2>&1";
  return command;
}

// Made once, on first use; the scratch folder goes with it at exit.
const Batch& PictureBatch() {
  static Batch batch;
  static const bool ready = [](Batch* made) {
    if (made->scratch.path.empty()) {
      made->error = "no scratch folder";
      return false;
    }
    std::vector<std::vector<std::uint8_t>> entries(kPictures);
    made->rgba.resize(kPictures);
    RunJobs(AllCores(), kPictures, [&](int i) {
      kit::CzImage image;
      image.format = i % 2 == 0 ? 3 : 4;
      image.width = kWidth;
      image.height = kHeight;
      image.bpp = 32;
      image.headerLength = 36;
      image.pixels = kit::GradientNoisePixels(kWidth, kHeight, 4, static_cast<std::uint32_t>(i));
      made->rgba[i] = image.pixels;
      entries[i] = kit::WriteCz(image);
    });
    kit::PakPlan plan;
    for (int i = 0; i < kPictures; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "cg%03d", i);
      plan.entries.push_back({name, std::move(entries[i]), {}, {}});
    }
    made->archive = (made->scratch.path / "batch.pak").string();
    const std::vector<std::uint8_t> pak = kit::BuildPak(plan);
    std::FILE* file = std::fopen(made->archive.c_str(), "wb");
    if (file == nullptr || std::fwrite(pak.data(), 1, pak.size(), file) != pak.size()) {
      made->error = "cannot write the archive";
    }
    if (file != nullptr) std::fclose(file);
    // The BMP files the write-loop baseline writes again: exactly what the
    // host itself writes.
    const fs::path reference = made->scratch.path / "reference";
    if (made->error.empty() &&
        std::system(ExtractCommand(*made, reference, "--as bmpA", AllCores()).c_str()) != 0) {
      made->error = "vesmar extract failed";
    }
    if (made->error.empty()) {
      for (const auto& item : fs::directory_iterator(reference)) {
        made->bmpNames.push_back(item.path().filename().string());
        made->bmps.push_back(ReadAll(item.path()));
      }
      if (made->bmps.size() != kPictures) made->error = "extract wrote an unexpected file count";
    }
    return true;
  }(&batch);
  (void)ready;
  return batch;
}

std::uint64_t FolderBytes(const fs::path& folder) {
  std::uint64_t total = 0;
  for (const auto& item : fs::directory_iterator(folder)) total += item.file_size();
  return total;
}

// Minor page faults and CPU seconds (user + system, all threads) of the
// finished host processes or of this one; CPU time is disturbed less than wall
// time by other work on the machine.
struct Usage {
  long minorFaults = 0;
  double cpuSeconds = 0;
};

Usage UsageSoFar(int who) {
  struct rusage usage {};
  ::getrusage(who, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {usage.ru_minflt, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void Extract(benchmark::State& state, const std::string& options, unsigned jobs, const char* out) {
  const Batch& batch = PictureBatch();
  if (!batch.error.empty()) {
    state.SkipWithError(batch.error.c_str());
    return;
  }
  const fs::path folder = batch.scratch.path / out;
  const std::string command = ExtractCommand(batch, folder, options, jobs);
  const Usage before = UsageSoFar(RUSAGE_CHILDREN);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("vesmar extract failed");
  }
  const Usage after = UsageSoFar(RUSAGE_CHILDREN);
  const double runs = static_cast<double>(state.iterations());
  state.counters["jobs"] = jobs;
  state.counters["faults/picture"] =
      static_cast<double>(after.minorFaults - before.minorFaults) / (runs * kPictures);
  state.counters["CPU s"] = (after.cpuSeconds - before.cpuSeconds) / runs;
  state.counters["MB written"] = static_cast<double>(FolderBytes(folder)) / 1e6;
}

// open, write, close for each file, as the host does it but with nothing else.
void WriteLoop(benchmark::State& state, unsigned threads, const char* out) {
  const Batch& batch = PictureBatch();
  if (!batch.error.empty()) {
    state.SkipWithError(batch.error.c_str());
    return;
  }
  const fs::path folder = batch.scratch.path / out;
  fs::create_directories(folder);
  std::atomic<bool> failed{false};
  const Usage before = UsageSoFar(RUSAGE_SELF);
  for (auto _ : state) {
    RunJobs(threads, kPictures, [&](int i) {
      const std::string path = (folder / batch.bmpNames[i]).string();
      std::FILE* file = std::fopen(path.c_str(), "wb");
      const auto& bytes = batch.bmps[i];
      if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        failed = true;
      if (file != nullptr && std::fclose(file) != 0) failed = true;
    });
  }
  if (failed) state.SkipWithError("write failed");
  state.counters["CPU s"] = (UsageSoFar(RUSAGE_SELF).cpuSeconds - before.cpuSeconds) /
                            static_cast<double>(state.iterations());
  state.counters["jobs"] = threads;
  state.counters["MB written"] = static_cast<double>(FolderBytes(folder)) / 1e6;
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
void FlushNothing(png_structp) {}

// libpng's own choices (adaptive filters) but zlib level 1: the usual "fast
// PNG" setting of viewers and converters.
bool EncodeLibpngLevel1(const std::vector<std::uint8_t>& rgba, std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::size_t y = 0; y < kHeight; ++y) png_write_row(png, rgba.data() + y * kWidth * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

void LibpngLevel1(benchmark::State& state, unsigned threads) {
  const Batch& batch = PictureBatch();
  if (!batch.error.empty()) {
    state.SkipWithError(batch.error.c_str());
    return;
  }
  const fs::path folder = batch.scratch.path / "libpng";
  fs::create_directories(folder);
  std::atomic<bool> failed{false};
  const Usage before = UsageSoFar(RUSAGE_SELF);
  for (auto _ : state) {
    RunJobs(threads, kPictures, [&](int i) {
      std::vector<std::uint8_t> png;
      if (!EncodeLibpngLevel1(batch.rgba[i], png)) failed = true;
      char name[32];
      std::snprintf(name, sizeof name, "cg%03d.png", i);
      std::FILE* file = std::fopen((folder / name).string().c_str(), "wb");
      if (file == nullptr || std::fwrite(png.data(), 1, png.size(), file) != png.size())
        failed = true;
      if (file != nullptr && std::fclose(file) != 0) failed = true;
    });
  }
  if (failed) state.SkipWithError("libpng failed");
  state.counters["CPU s"] = (UsageSoFar(RUSAGE_SELF).cpuSeconds - before.cpuSeconds) /
                            static_cast<double>(state.iterations());
  state.counters["jobs"] = threads;
  state.counters["MB written"] = static_cast<double>(FolderBytes(folder)) / 1e6;
}

// Integer work only, no memory beyond registers: the speed-up this machine
// gives from one thread to all at the moment of the run.
void CpuOnly(benchmark::State& state, unsigned threads) {
  const Usage before = UsageSoFar(RUSAGE_SELF);
  for (auto _ : state) {
    RunJobs(threads, kPictures, [](int i) {
      std::uint64_t x = static_cast<std::uint64_t>(i) + 1;
      for (int k = 0; k < 4000000; ++k) x = x * 6364136223846793005ull + 1442695040888963407ull;
      benchmark::DoNotOptimize(x);
    });
  }
  state.counters["CPU s"] = (UsageSoFar(RUSAGE_SELF).cpuSeconds - before.cpuSeconds) /
                            static_cast<double>(state.iterations());
  state.counters["jobs"] = threads;
}

void BmpOneJob(benchmark::State& state) {
  Extract(state, "--as bmpA", 1, "bmp-1");
}
void BmpAllCores(benchmark::State& state) {
  Extract(state, "--as bmpA", AllCores(), "bmp-all");
}
void PngAllCores(benchmark::State& state) {
  Extract(state, "--as bmpA --png", AllCores(), "png-all");
}
void WriteOneThread(benchmark::State& state) {
  WriteLoop(state, 1, "write-1");
}
void WriteAllCores(benchmark::State& state) {
  WriteLoop(state, AllCores(), "write-all");
}
void LibpngAllCores(benchmark::State& state) {
  LibpngLevel1(state, AllCores());
}
void CpuOneThread(benchmark::State& state) {
  CpuOnly(state, 1);
}
void CpuAllCores(benchmark::State& state) {
  CpuOnly(state, AllCores());
}

#define VESMAR_BATCH(function, name) \
  BENCHMARK(function)->Name(name)->UseRealTime()->Unit(benchmark::kMillisecond)

VESMAR_BATCH(BmpOneJob, "batch_bmpA/extract --as bmpA --jobs 1");
VESMAR_BATCH(BmpAllCores, "batch_bmpA/extract --as bmpA, all cores");
VESMAR_BATCH(WriteOneThread, "batch_bmpA/baseline write loop, 1 thread");
VESMAR_BATCH(WriteAllCores, "batch_bmpA/baseline write loop, all cores");
VESMAR_BATCH(PngAllCores, "batch_png/extract --as bmpA --png, all cores");
VESMAR_BATCH(LibpngAllCores, "batch_png/baseline libpng zlib level 1, all cores");
VESMAR_BATCH(CpuAllCores, "batch_cpu/CPU-only jobs, all cores");
VESMAR_BATCH(CpuOneThread, "batch_cpu/baseline CPU-only jobs, 1 thread");

}  // namespace

#endif
