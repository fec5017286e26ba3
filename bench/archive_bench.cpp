// The archive exports on a 100000-entry archive with names, against the floor
// of reading its whole index region with one read: what any loader must pay
// at least once per call, since nothing is kept between calls.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "plugin/exports.h"

namespace {

constexpr std::uint32_t kEntries = 100000;
constexpr std::uint32_t kMemoryOutput = 0x100;

struct Archive {
  std::unique_ptr<kit::TempFile> file;
  std::uint32_t indexBytes = 0;  // header up to the data area
};

const Archive& ManyNamed() {
  static const Archive archive = [] {
    Archive made;
    const kit::PakLayout layout = kit::BuildPakLayout(kit::ManyEntries(kEntries, true, 64));
    made.indexBytes = layout.dataOffset;
    made.file = std::make_unique<kit::TempFile>(layout.bytes, "/many.pak");
    return made;
  }();
  return archive;
}

void ReadIndexRegion(benchmark::State& state) {
  const Archive& archive = ManyNamed();
  std::vector<std::uint8_t> buffer(archive.indexBytes);
  for (auto _ : state) {
    const int fd = open(archive.file->c_str(), O_RDONLY);
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    close(fd);
    if (got != static_cast<ssize_t>(buffer.size())) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["index_bytes"] = archive.indexBytes;
}

void ListArchive(benchmark::State& state) {
  const char* path = ManyNamed().file->c_str();
  for (auto _ : state) {
    void* list = nullptr;
    if (GetArchiveInfo(path, 0, 0, &list) != 0) state.SkipWithError("GetArchiveInfo failed");
    LocalFree(list);
  }
}

void DescribeLastEntry(benchmark::State& state) {
  const char* path = ManyNamed().file->c_str();
  std::uint8_t record[428];
  for (auto _ : state) {
    if (GetFileInfo(path, 0, "name99999", 0, record) != 0) state.SkipWithError("not found");
    benchmark::DoNotOptimize(record);
  }
}

// Raw extraction of the last entry the 16-bit position can address.
void FetchRaw(benchmark::State& state) {
  const char* path = ManyNamed().file->c_str();
  for (auto _ : state) {
    void* data = nullptr;
    if (GetFile(path, 0xFFFF, &data, kMemoryOutput, nullptr, 0) != 0) {
      state.SkipWithError("GetFile failed");
    }
    LocalFree(data);
  }
}

BENCHMARK(ListArchive)
    ->Name("pak_100000_named/GetArchiveInfo")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DescribeLastEntry)
    ->Name("pak_100000_named/GetFileInfo last entry")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FetchRaw)
    ->Name("pak_100000_named/GetFile raw entry 65535")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadIndexRegion)
    ->Name("pak_100000_named/baseline one read of the index")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
