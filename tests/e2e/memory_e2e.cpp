// The memory budget of a whole run, measured as the operating system sees it
// (the process's peak resident size): with 15 jobs and --memory 256M over
// hostile archives (pictures that announce a crop far larger than they are,
// blocks that decode to a hundred times their size) and over honest 4000x4000
// pictures the run stays within the bound the README gives; with --memory 1
// it takes no more with many jobs than with one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_run.h"
#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/peak_memory.h"

namespace e2e {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;
// The documented bound beyond --memory: what the allocator may keep for the
// next request (16 MiB) and the program with its threads and a short listing.
constexpr std::uint64_t kOverhead = 16 * kMiB + 8 * kMiB;
constexpr int kPictures = 15;

// 15 entries of the same picture, each under its own name.
std::vector<std::uint8_t> Archive(const std::vector<std::uint8_t>& picture) {
  kit::PakPlan plan;
  for (int i = 0; i < kPictures; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "pic%02d", i);
    plan.entries.push_back({name, picture, {}, {}});
  }
  return kit::BuildPak(plan);
}

// 10x10, announcing a 4000x4000 crop: 64 MB of bitmap from 2 KB.
std::vector<std::uint8_t> CropFarLargerThanThePicture() {
  kit::CzImage image;
  image.format = 3;
  image.width = 10;
  image.height = 10;
  image.bpp = 32;
  image.headerLength = 28;
  image.cropWidth = 4000;
  image.cropHeight = 4000;
  image.pixels.assign(10 * 10 * 4, 200);
  return kit::WriteCz(image);
}

// 10x10 whose one block's 15,000 codes decode to strings of 1, 2, 3, ...
// bytes: 112 MB from 30 KB.
std::vector<std::uint8_t> BlocksFarLargerThanTheEntry() {
  kit::CzImage image;
  image.format = 1;
  image.width = 10;
  image.height = 10;
  image.bpp = 32;
  kit::LzwBlock block;
  block.codes.push_back(65);
  block.rawSize = 1;
  for (std::uint32_t i = 1; i < 15000; ++i) {
    block.codes.push_back(static_cast<std::uint16_t>(256 + i));
    block.rawSize += i + 1;
  }
  return kit::Concat(kit::WriteCzHeader(image), kit::WriteCzBlocks({block}));
}

// An honest picture of one colour, which compresses to little.
std::vector<std::uint8_t> Flat(std::uint16_t width, std::uint16_t height) {
  kit::CzImage image;
  image.format = 3;
  image.width = width;
  image.height = height;
  image.bpp = 32;
  image.pixels.resize(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = 30;
    image.pixels[i + 1] = 60;
    image.pixels[i + 2] = 90;
    image.pixels[i + 3] = 255;
  }
  return kit::WriteCz(image);
}

struct MemoryCase {
  const char* name;
  std::vector<std::uint8_t> (*picture)();
};

std::vector<std::uint8_t> Honest() {
  return Flat(4000, 4000);
}

class BudgetHolds : public testing::TestWithParam<MemoryCase> {};

TEST_P(BudgetHolds, FifteenJobsWithin256M) {
  if (kit::kSanitizerAllocator) GTEST_SKIP() << "a sanitizer's allocator holds more by design";
  ScratchDir dir;
  WriteFile(dir / "a.pak", Archive(GetParam().picture()));
  const CliResult r = RunVesmar({"extract", dir / "a.pak", "-o", dir / "out", "--as", "bmp4d",
                                 "--jobs", "15", "--memory", "256M", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesUnder(dir / "out").size(), static_cast<std::size_t>(kPictures));
  EXPECT_LE(r.peakResidentBytes, 256 * kMiB + kOverhead) << r.peakResidentBytes / kMiB << " MiB";
}

INSTANTIATE_TEST_SUITE_P(
    Archives, BudgetHolds,
    testing::Values(MemoryCase{"CropFarLargerThanThePicture", CropFarLargerThanThePicture},
                    MemoryCase{"BlocksFarLargerThanTheEntry", BlocksFarLargerThanTheEntry},
                    MemoryCase{"Honest4000x4000", Honest}),
    [](const testing::TestParamInfo<MemoryCase>& param) { return std::string(param.param.name); });

// Under a budget that lets one request run at a time, memory freed by one job
// is not kept by the next thread: many jobs take what one does.
TEST(BudgetHolds, ManyJobsTakeNoMoreThanOneWhenEachRunsAlone) {
  if (kit::kSanitizerAllocator) GTEST_SKIP() << "a sanitizer's allocator holds more by design";
  ScratchDir dir;
  WriteFile(dir / "a.pak", Archive(Flat(1280, 960)));
  std::uint64_t peak[2] = {};
  for (const bool many : {false, true}) {
    const CliResult r = RunVesmar({"extract", dir / "a.pak", "-o", dir / "out", "--png", "--jobs",
                                   many ? "15" : "1", "--memory", "1", "-q", "--overwrite"});
    ASSERT_EQ(r.status, 0) << r.err;
    peak[many] = r.peakResidentBytes;
  }
  EXPECT_LE(peak[1], peak[0] + 4 * kMiB)
      << peak[1] / kMiB << " MiB against " << peak[0] / kMiB << " MiB";
}

}  // namespace
}  // namespace e2e
