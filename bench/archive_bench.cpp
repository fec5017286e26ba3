// The archive exports against the floors of what they must do: lookups in
// 100000-entry archives whose names are shaped to defeat cheap filters,
// against reading the whole index region with one read (what any loader pays
// once per call, since nothing is kept between calls); listings against
// copying the same records into a fresh block.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "pak/name_search.h"
#include "pak/name_table.h"
#include "pak/pak_index.h"
#include "platform/host_memory.h"
#include "plugin/exports.h"
#include "plugin/file_info_record.h"

namespace {

constexpr std::uint32_t kEntries = 100000;
constexpr std::uint32_t kListed = 10000;
constexpr std::uint32_t kMemoryOutput = 0x100;

struct Archive {
  std::unique_ptr<kit::TempFile> file;
  std::uint32_t indexBytes = 0;  // header up to the data area
  std::string lastName;
  // The name table as the loader holds it: the names, then its padding.
  std::string names;
  std::size_t namesLength = 0;
  std::uint32_t count = 0;
};

Archive Write(const kit::PakPlan& plan, const char* suffix) {
  Archive made;
  const kit::PakLayout layout = kit::BuildPakLayout(plan);
  made.indexBytes = layout.dataOffset;
  made.lastName = plan.entries.back().name;
  for (const kit::PakItem& entry : plan.entries) {
    made.names += entry.name;
    made.names += '\0';
  }
  made.namesLength = made.names.size();
  made.names.append(vesmar::kNameTablePadding, static_cast<char>(vesmar::kNameTablePad));
  made.count = static_cast<std::uint32_t>(plan.entries.size());
  made.file = std::make_unique<kit::TempFile>(layout.bytes, suffix);
  return made;
}

const Archive& ManyNamed() {
  static const Archive archive = Write(kit::ManyEntries(kEntries, true, 64), "/many.pak");
  return archive;
}

// The entries of ManyEntries under other names.
kit::PakPlan Renamed(std::uint32_t count, const std::vector<std::string>& names) {
  kit::PakPlan plan = kit::ManyEntries(count, true, 64);
  for (std::uint32_t i = 0; i < count; ++i) plan.entries[i].name = names[i];
  return plan;
}

// CG names with a suffix letter: every name has the same length and the
// same last characters.
std::vector<std::string> SharedSuffixNames(std::uint32_t count) {
  std::vector<std::string> names(count);
  char name[32];
  for (std::uint32_t i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "cg%06u_a", static_cast<unsigned>(i));
    names[i] = name;
  }
  return names;
}

std::vector<std::string> RandomLengthNames() {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
  std::mt19937 random(20);
  std::vector<std::string> names(kEntries);
  for (std::string& name : names) {
    name.resize(4 + random() % 37);
    for (char& c : name) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
  }
  return names;
}

// 99999 copies of one name; the last differs from them in one digit.
std::vector<std::string> AllEqualButOneNames() {
  std::vector<std::string> names(kEntries, "cg000000_a");
  names.back() = "cg005000_a";
  return names;
}

// 40-byte names that share their first and last 16 bytes.
std::vector<std::string> LongSharedEndsNames() {
  std::vector<std::string> names(kEntries);
  char name[64];
  for (std::uint32_t i = 0; i < kEntries; ++i) {
    std::snprintf(name, sizeof name, "event/chapter01/%08u/face_pose_c", static_cast<unsigned>(i));
    names[i] = name;
  }
  return names;
}

const Archive& SharedSuffix() {
  static const Archive archive = Write(Renamed(kEntries, SharedSuffixNames(kEntries)), "/cg.pak");
  return archive;
}
const Archive& RandomLengths() {
  static const Archive archive = Write(Renamed(kEntries, RandomLengthNames()), "/random.pak");
  return archive;
}
const Archive& AllEqualButOne() {
  static const Archive archive = Write(Renamed(kEntries, AllEqualButOneNames()), "/equal.pak");
  return archive;
}
const Archive& LongSharedEnds() {
  static const Archive archive = Write(Renamed(kEntries, LongSharedEndsNames()), "/long.pak");
  return archive;
}
const Archive& Listed() {
  static const Archive archive = Write(Renamed(kListed, SharedSuffixNames(kListed)), "/list.pak");
  return archive;
}

void ReadIndexRegion(benchmark::State& state, const Archive& archive) {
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

void DescribeLast(benchmark::State& state, const Archive& archive) {
  const char* path = archive.file->c_str();
  std::uint8_t record[428];
  for (auto _ : state) {
    if (GetFileInfo(path, 0, archive.lastName.c_str(), 0, record) != 0) {
      state.SkipWithError("not found");
    }
    benchmark::DoNotOptimize(record);
  }
}

// The loader's pass over names already in memory: measured and searched for
// the last name at once, or measured only (what any load must do). Set
// against the read, they show how much of the lookup is the pass itself.
void SearchNamesInMemory(benchmark::State& state, const Archive& archive) {
  for (auto _ : state) {
    vesmar::NameSearchProgress progress;
    std::size_t length = 0;
    std::uint32_t found = 0;
    if (!vesmar::FinishNameSearch(archive.names.data(), archive.namesLength, archive.count,
                                  vesmar::kPakNameLimit, archive.lastName, progress, length,
                                  found) ||
        found + 1 != archive.count) {
      state.SkipWithError("not found");
    }
    benchmark::DoNotOptimize(found);
  }
}

void MeasureNamesInMemory(benchmark::State& state, const Archive& archive) {
  for (auto _ : state) {
    std::size_t length = 0;
    if (!vesmar::MeasureNameTable(archive.names.data(), archive.namesLength, archive.count,
                                  vesmar::kPakNameLimit, length)) {
      state.SkipWithError("not measured");
    }
    benchmark::DoNotOptimize(length);
  }
}

void ListArchive(benchmark::State& state, const Archive& archive) {
  const char* path = archive.file->c_str();
  for (auto _ : state) {
    void* list = nullptr;
    if (GetArchiveInfo(path, 0, 0, &list) != 0) state.SkipWithError("GetArchiveInfo failed");
    LocalFree(list);
  }
}

// The bytes a listing hands over, counted so the closing table can set the
// W listing against the ANSI one per record byte.
void CountRecordBytes(benchmark::State& state, std::size_t recordSize) {
  state.counters["record_bytes"] = static_cast<double>((kListed + 1) * recordSize);
}

void ListArchiveAnsi(benchmark::State& state) {
  ListArchive(state, Listed());
  CountRecordBytes(state, sizeof(vesmar::FileInfoRecord));
}

void ListArchiveWide(benchmark::State& state) {
  const std::string& narrow = Listed().file->path();
  const std::u16string path(narrow.begin(), narrow.end());  // temporary paths are ASCII
  for (auto _ : state) {
    void* list = nullptr;
    if (GetArchiveInfoW(path.c_str(), 0, 0, &list) != 0) {
      state.SkipWithError("GetArchiveInfoW failed");
    }
    LocalFree(list);
  }
  CountRecordBytes(state, sizeof(vesmar::FileInfoRecordW));
}

// The floor of a listing: the same records, made once, copied into a fresh
// host block each time.
template <typename Record>
void FillRecords(benchmark::State& state, const Archive& archive, std::uint32_t entries,
                 bool wide) {
  std::vector<std::uint8_t> records;
  {
    void* list = nullptr;
    const std::string& narrow = archive.file->path();
    const std::u16string widePath(narrow.begin(), narrow.end());
    const std::int32_t result = wide ? GetArchiveInfoW(widePath.c_str(), 0, 0, &list)
                                     : GetArchiveInfo(narrow.c_str(), 0, 0, &list);
    if (result != 0) {
      state.SkipWithError("listing failed");
      return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(list);
    records.assign(bytes, bytes + (std::size_t{entries} + 1) * sizeof(Record));
    LocalFree(list);
  }
  for (auto _ : state) {
    void* block = vesmar::HostAlloc(records.size());
    std::memcpy(block, records.data(), records.size());
    benchmark::DoNotOptimize(block);
    vesmar::HostFree(block);
  }
  CountRecordBytes(state, sizeof(Record));
}

void FillAnsiRecords(benchmark::State& state) {
  FillRecords<vesmar::FileInfoRecord>(state, Listed(), kListed, false);
}

void FillWideRecords(benchmark::State& state) {
  FillRecords<vesmar::FileInfoRecordW>(state, Listed(), kListed, true);
}

// The 100000-entry listing's 42.8 MB: past glibc's largest mapping threshold,
// so each block is freshly mapped and every page faults on first touch.
void FillManyRecords(benchmark::State& state) {
  FillRecords<vesmar::FileInfoRecord>(state, ManyNamed(), kEntries, false);
  state.counters.erase("record_bytes");
}

void DescribeLastEntry(benchmark::State& state) {
  DescribeLast(state, ManyNamed());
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

BENCHMARK_CAPTURE(ListArchive, many, ManyNamed())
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
BENCHMARK(FillManyRecords)
    ->Name("pak_100000_named/baseline copy the listing into a fresh block")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadIndexRegion, many, ManyNamed())
    ->Name("pak_100000_named/baseline one read of the index")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One group per name set: the lookup of the last name, the pass over its
// names alone, and its own floor.
#define VESMAR_LOOKUP_GROUP(group, archive)                     \
  BENCHMARK_CAPTURE(DescribeLast, group, archive())             \
      ->Name(#group "/GetFileInfo last name")                   \
      ->UseRealTime()                                           \
      ->Unit(benchmark::kMicrosecond);                          \
  BENCHMARK_CAPTURE(SearchNamesInMemory, group, archive())      \
      ->Name(#group "/names measured and searched, in memory")  \
      ->UseRealTime()                                           \
      ->Unit(benchmark::kMicrosecond);                          \
  BENCHMARK_CAPTURE(MeasureNamesInMemory, group, archive())     \
      ->Name(#group "/names measured only, in memory")          \
      ->UseRealTime()                                           \
      ->Unit(benchmark::kMicrosecond);                          \
  BENCHMARK_CAPTURE(ReadIndexRegion, group, archive())          \
      ->Name(#group "/baseline open, read and close the index") \
      ->UseRealTime()                                           \
      ->Unit(benchmark::kMicrosecond)

VESMAR_LOOKUP_GROUP(lookup_100000_cg_shared_suffix, SharedSuffix);
VESMAR_LOOKUP_GROUP(lookup_100000_random_lengths, RandomLengths);
VESMAR_LOOKUP_GROUP(lookup_100000_all_equal_but_one, AllEqualButOne);
VESMAR_LOOKUP_GROUP(lookup_100000_long_shared_ends, LongSharedEnds);

BENCHMARK(ListArchiveAnsi)
    ->Name("listing_10000/GetArchiveInfo")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ListArchiveWide)
    ->Name("listing_10000/GetArchiveInfoW")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FillAnsiRecords)
    ->Name("listing_10000/baseline copy the records into a fresh block")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FillWideRecords)
    ->Name("listing_10000/baseline copy the W records into a fresh block")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
