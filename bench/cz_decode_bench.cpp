// CZ decoding of a 1280x960 picture (gradients plus noise) in the formats
// CZ1, CZ3 and CZ4: the block-LZW stage alone, the whole decode to a bitmap
// and GetPicture from memory (the blocks a host receives), against libpng
// decoding the same picture and a memcpy of the output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cz/cz_block_table.h"
#include "cz/cz_header.h"
#include "cz/cz_lzw.h"
#include "kit/cz_writer.h"
#include "kit/picture_content.h"
#include "placement/cz_decode.h"
#include "plugin/exports.h"
#include "png_baseline.h"

namespace {

// Times one picture through ever longer decoding paths, with two baselines beside them. PictureOf
// encodes the shared Rgba pixels on the first request for a format and keeps the CZ and PNG bytes;
// the decoding benchmarks fetch them before their loop, so encoding is never timed. A macro at the
// end registers the same five cases for each format, which puts the baselines in every group.
constexpr std::uint16_t kWidth = 1280;
constexpr std::uint16_t kHeight = 960;

// Both members encode the same pixels. An empty cz marks a slot that has not been built yet.
struct Picture {
  std::vector<std::uint8_t> cz;
  std::vector<std::uint8_t> png;
};

// The fixed seed gives the same noise in every run, and every format and the PNG start from these
// pixels, so their times can be compared.
const std::vector<std::uint8_t>& Rgba() {
  static const std::vector<std::uint8_t> pixels = kit::GradientNoisePixels(kWidth, kHeight, 4, 7);
  return pixels;
}

// The format number is the index, so it must lie between 0 and 4; the cases below use 1, 3 and 4.
// The array is static, so returned references stay valid while other formats are built.
const Picture& PictureOf(int format) {
  static Picture pictures[5];
  Picture& picture = pictures[format];
  if (picture.cz.empty()) {
    kit::CzImage image;
    image.format = format;
    image.width = kWidth;
    image.height = kHeight;
    image.bpp = 32;
    image.headerLength = 36;
    image.pixels = Rgba();
    picture.cz = kit::WriteCz(image);
    picture.png = bench::EncodePngRgba(Rgba(), kWidth, kHeight);
  }
  return picture;
}

// Header, palette and block table are read once before the loop, which leaves only the block
// decoding in the time. ReadCzHeader runs first because the table is read from the position it
// leaves in start.
void LzwBlocks(benchmark::State& state, int format) {
  const std::vector<std::uint8_t>& cz = PictureOf(format).cz;
  vesmar::CzHeader header;
  vesmar::CzPalette palette;
  std::size_t start = 0;
  vesmar::CzBlockTable table;
  if (!vesmar::ReadCzHeader(cz.data(), cz.size(), start, header, palette) ||
      !vesmar::ReadCzBlockTable(cz.data(), cz.size(), start, table)) {
    state.SkipWithError("fixture does not parse");
    return;
  }
  for (auto _ : state) {
    // Each iteration works on its own copy of start, so every decode begins at the first block
    // even if the call moves the position.
    std::size_t position = start;
    vesmar::CzBuffer raw;
    if (!vesmar::DecodeCzBlocks(cz.data(), cz.size(), table, position, raw)) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(raw.bytes.get());
  }
  state.counters["input_bytes"] = static_cast<double>(cz.size());
}

// Both blocks are declared inside the loop, so creating and destroying them counts towards the
// time, as in the GetPicture case, where they are freed by hand.
void CzToBitmap(benchmark::State& state, int format) {
  const std::vector<std::uint8_t>& cz = PictureOf(format).cz;
  for (auto _ : state) {
    vesmar::HostBlock info;
    vesmar::HostBlock pixels;
    if (vesmar::DecodeCzToBitmap(cz.data(), cz.size(), {}, {}, 0, vesmar::SeparateBlocks, info,
                                 pixels) != 0) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(pixels.Get());
  }
}

void GetPictureFromMemory(benchmark::State& state, int format) {
  const std::vector<std::uint8_t>& cz = PictureOf(format).cz;
  for (auto _ : state) {
    void* info = nullptr;
    void* pixels = nullptr;
    // The first argument carries the picture's bytes instead of a path and the second their
    // length, hence the cast to const char*.
    if (GetPicture(reinterpret_cast<const char*>(cz.data()), static_cast<std::int32_t>(cz.size()),
                   1, &info, &pixels, nullptr, 0) != 0) {
      state.SkipWithError("GetPicture failed");
      return;
    }
    benchmark::DoNotOptimize(pixels);
    LocalFree(info);
    LocalFree(pixels);
  }
}

// The output vector starts empty in each iteration, so its allocation is timed too. The counter
// gives the PNG's size, to set against the CZ size that LzwBlocks reports.
void PngDecode(benchmark::State& state, int format) {
  const std::vector<std::uint8_t>& png = PictureOf(format).png;
  for (auto _ : state) {
    std::vector<std::uint8_t> bgra;
    if (!bench::DecodePngBgra(png, bgra)) {
      state.SkipWithError("png decode failed");
      return;
    }
    benchmark::DoNotOptimize(bgra.data());
  }
  state.counters["input_bytes"] = static_cast<double>(png.size());
}

// The output is 1280 x 960 x 4 = 4915200 bytes. The vector's constructor fills that many with
// zeros before memcpy overwrites them, so the time covers both passes.
void MemcpyOutput(benchmark::State& state) {
  const std::vector<std::uint8_t>& source = Rgba();
  for (auto _ : state) {
    // A fresh block each time, as every decode allocates its output.
    std::vector<std::uint8_t> copy(source.size());
    std::memcpy(copy.data(), source.data(), source.size());
    benchmark::DoNotOptimize(copy.data());
  }
}

// The group's name is turned into text and joined to each case's label, giving names such as
// cz1_1280x960/LZW blocks. The last registration has no semicolon, so the line using the macro
// must supply it.
#define VESMAR_CZ_CASES(group, format)                                                           \
  BENCHMARK_CAPTURE(LzwBlocks, group, format)->Name(#group "/LZW blocks")->UseRealTime();        \
  BENCHMARK_CAPTURE(CzToBitmap, group, format)->Name(#group "/DecodeCzToBitmap")->UseRealTime(); \
  BENCHMARK_CAPTURE(GetPictureFromMemory, group, format)                                         \
      ->Name(#group "/GetPicture from memory")                                                   \
      ->UseRealTime();                                                                           \
  BENCHMARK_CAPTURE(PngDecode, group, format)                                                    \
      ->Name(#group "/baseline libpng decode")                                                   \
      ->UseRealTime();                                                                           \
  BENCHMARK(MemcpyOutput)->Name(#group "/baseline memcpy of output")->UseRealTime()

VESMAR_CZ_CASES(cz1_1280x960, 1);
VESMAR_CZ_CASES(cz3_1280x960, 3);
VESMAR_CZ_CASES(cz4_1280x960, 4);

}  // namespace
