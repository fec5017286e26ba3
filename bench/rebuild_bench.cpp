// Replacing one entry of a 100000-entry archive with RebuildPak, into a file,
// against a plain copy of the same file (read and write in 1 MiB pieces, as
// the sink writes) in the same run: the rebuild should cost about one copy.
// VESMAR_BENCH_REPLACE_MB sets the archive's size (default 64; CI-friendly).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "pak/rebuild_pak.h"
#include "platform/file.h"

namespace {

// Times RebuildPak with one replacement against a read and write loop over the same archive. Many
// builds the archive once, and both benchmarks write to the same output path, truncating it in
// each iteration and removing it after the loop. WriteAll does the writing for both: RebuildPak
// receives it as a callback with its context, and CopyFile calls it directly.
constexpr std::uint32_t kEntries = 100000;
constexpr std::size_t kPiece = 1 << 20;

// An unset variable, text that atol reads as 0 and negative numbers all give the default of 64.
std::uint64_t ArchiveMegabytes() {
  const char* text = std::getenv("VESMAR_BENCH_REPLACE_MB");
  const long value = text != nullptr ? std::atol(text) : 0;
  return value > 0 ? static_cast<std::uint64_t>(value) : 64;
}

struct Archive {
  std::unique_ptr<kit::TempDir> dir;
  std::string path;
  std::string output;
  std::uint64_t size = 0;
};

const Archive& Many() {
  static const Archive archive = [] {
    Archive made;
    made.dir = std::make_unique<kit::TempDir>();
    // Megabytes are decimal here: 64 x 1000000 / 100000 gives 640 bytes per entry. The division
    // drops any remainder, and the counter below uses the size of the archive actually built.
    const std::uint32_t perEntry =
        static_cast<std::uint32_t>(ArchiveMegabytes() * 1000000 / kEntries);
    std::vector<std::uint8_t> bytes = kit::BuildPak(kit::ManyEntries(kEntries, true, perEntry));
    made.size = bytes.size();
    made.path = made.dir->Write("many.pak", bytes);
    made.output = made.dir->path() + "/out.pak";
    return made;
  }();
  return archive;
}

// The context points to an open file descriptor. write may accept fewer bytes than asked, so the
// loop moves on by what was taken until nothing is left; an error or a write of 0 bytes ends it
// with false.
bool WriteAll(void* context, const std::uint8_t* bytes, std::size_t size) {
  const int fd = *static_cast<int*>(context);
  while (size > 0) {
    const ssize_t wrote = write(fd, bytes, size);
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

void ReplaceOne(benchmark::State& state) {
  const Archive& archive = Many();
  // Larger than the entry it replaces: everything after it moves.
  const std::vector<std::uint8_t> replacement(3000, 0x5A);
  // Entry 50000 lies in the middle, so about half of the archive comes after the replaced entry.
  const vesmar::PakReplacement replace{kEntries / 2, replacement};
  for (auto _ : state) {
    // Source and output are opened in every iteration, as in CopyFile, so both times include
    // opening, truncating and closing.
    vesmar::ScopedFile source(vesmar::OpenFileForRead(archive.path.c_str()));
    int fd = open(archive.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    vesmar::PakRebuildSummary summary;
    vesmar::PakWriteProblem problem;
    // The braces pass a list of one replacement, then the sink as a context and function pair; fd
    // is not const because its address goes in as a plain void pointer.
    const bool ok =
        vesmar::RebuildPak(source.Get(), {&replace, 1}, {&fd, WriteAll}, summary, problem);
    close(fd);
    if (!ok) state.SkipWithError(vesmar::PakWriteFailureText(problem.failure));
  }
  state.counters["MB"] = static_cast<double>(archive.size) / 1e6;
  std::remove(archive.output.c_str());
}

void CopyFile(benchmark::State& state) {
  const Archive& archive = Many();
  // One buffer serves every iteration, so its allocation is not timed.
  std::vector<std::uint8_t> buffer(kPiece);
  for (auto _ : state) {
    const int in = open(archive.path.c_str(), O_RDONLY);
    int out = open(archive.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ssize_t got = 0;
    // read gives 0 at the end of the file and a negative value on error; either ends the copy.
    while ((got = read(in, buffer.data(), buffer.size())) > 0) {
      if (!WriteAll(&out, buffer.data(), static_cast<std::size_t>(got))) {
        state.SkipWithError("write failed");
        // This leaves only the inner loop, so both descriptors are still closed below.
        break;
      }
    }
    close(in);
    close(out);
  }
  state.counters["MB"] = static_cast<double>(archive.size) / 1e6;
  std::remove(archive.output.c_str());
}

BENCHMARK(ReplaceOne)
    ->Name("replace_100000/RebuildPak one entry")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CopyFile)
    ->Name("replace_100000/baseline file copy")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
