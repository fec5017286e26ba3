// A composite ".bmp4d" request that takes the scaled path: a 1280x960 base and
// a differential composed at full size, then resampled onto the 960x720
// canvas, against decoding the differential entry alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/picture_content.h"
#include "kit/temp_file.h"
#include "plugin/exports.h"

namespace {

// Times two calls that a host would make, on one scene built at first use and kept for both.
// EventScene writes a three-entry archive to a temporary folder and asks GetFileInfo for the
// position of the composite name; ComposePlaced passes that position to GetFile. DecodeAlone gives
// GetPicture the differential's bytes from memory, so its time holds no archive lookup or file
// read.
constexpr std::uint32_t kMemoryOutput = 0x100;

// Whatever the picture's own size, its bounds are 1280x960, so even the 16x16 entry claims the
// full-size frame. The 4 bytes per pixel must agree with bpp 32, and the seed makes the pictures
// differ.
kit::CzImage Image(std::uint16_t width, std::uint16_t height, std::uint16_t x, std::uint16_t y,
                   std::uint32_t seed) {
  kit::CzImage image;
  image.format = 3;
  image.width = width;
  image.height = height;
  image.bpp = 32;
  image.headerLength = 36;
  image.offsetX = x;
  image.offsetY = y;
  image.boundsWidth = 1280;
  image.boundsHeight = 960;
  image.pixels = kit::GradientNoisePixels(width, height, 4, seed);
  return image;
}

struct Scene {
  std::unique_ptr<kit::TempDir> dir;
  std::string path;
  std::vector<std::uint8_t> differential;
  std::uint32_t position = 0;
};

const Scene& EventScene() {
  static const Scene scene = [] {
    Scene made;
    // The same bytes go into the archive and stay in the scene, so both benchmarks decode an
    // identical differential.
    made.differential = kit::WriteCz(Image(1280, 960, 0, 0, 11));
    kit::PakPlan plan;
    plan.entries = {{"fgay02b", kit::WriteCz(Image(16, 16, 0, 0, 3)), {}, {}},
                    {"fgay05a", kit::WriteCz(Image(1280, 960, 0, 0, 5)), {}, {}},
                    {"fgay05c", made.differential, {}, {}}};
    made.dir = std::make_unique<kit::TempDir>();
    made.path = made.dir->Write("eventcg/scene.pak", kit::BuildPak(plan));
    std::uint8_t record[428] = {};
    if (GetFileInfo(made.path.c_str(), 0, "fgay05c.bmp4d", 0, record) == 0) {
      // Bytes 8 to 11 of the record hold the position in little-endian order: 01 02 00 00 gives
      // 0x0201, or 513. The top byte is widened to unsigned before its shift, because 24 places
      // could overflow a signed int.
      made.position = static_cast<std::uint32_t>(record[8]) | record[9] << 8 | record[10] << 16 |
                      static_cast<std::uint32_t>(record[11]) << 24;
    }
    return made;
  }();
  return scene;
}

void ComposePlaced(benchmark::State& state) {
  const Scene& scene = EventScene();
  for (auto _ : state) {
    void* dib = nullptr;
    if (GetFile(scene.path.c_str(), static_cast<std::int32_t>(scene.position), &dib, kMemoryOutput,
                nullptr, 0) != 0) {
      state.SkipWithError("composite failed");
    }
    LocalFree(dib);
  }
}

void DecodeAlone(benchmark::State& state) {
  const Scene& scene = EventScene();
  for (auto _ : state) {
    void* info = nullptr;
    void* pixels = nullptr;
    if (GetPicture(reinterpret_cast<const char*>(scene.differential.data()),
                   static_cast<std::int32_t>(scene.differential.size()), 1, &info, &pixels, nullptr,
                   0) != 0) {
      state.SkipWithError("decode failed");
    }
    // Freeing is inside the timed loop in both benchmarks, so each iteration pays for its own
    // blocks.
    LocalFree(info);
    LocalFree(pixels);
  }
}

BENCHMARK(ComposePlaced)
    ->Name("composite_bmp4d/base+differential to 960x720")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAlone)
    ->Name("composite_bmp4d/baseline decode the entry alone")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
