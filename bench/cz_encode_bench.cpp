// CZ encoding of a 1280x960 32-bit picture (gradients plus noise) as CZ3 and
// CZ4 with EncodeCz, against libpng encoding the same pixels at its default
// level; both report their output size as counters.
#include <benchmark/benchmark.h>

#include <vector>

#include "cz/cz_encode.h"
#include "kit/picture_content.h"
#include "png_baseline.h"

namespace {

// Times EncodeCz and the PNG encoder over one cached picture. Building the picture may fall into
// the first timed iteration, since Picture is first called inside the loops. The macro at the end
// registers the PNG baseline once per CZ format, so each group can be read alone.
constexpr std::uint16_t kWidth = 1280;
constexpr std::uint16_t kHeight = 960;

const vesmar::CzPicture& Picture() {
  static const vesmar::CzPicture picture = [] {
    vesmar::CzPicture p;
    p.width = kWidth;
    p.height = kHeight;
    p.bitsPerPixel = 32;
    p.pixels = kit::GradientNoisePixels(kWidth, kHeight, 4, 7);
    return p;
  }();
  return picture;
}

// The out vector lives outside the loop, so its size is still there for the counter after the last
// iteration. The PNG made for png_bytes is encoded after the loop and costs no measured time.
void EncodeCz(benchmark::State& state, vesmar::CzFormat format) {
  vesmar::CzEncodeOptions options;
  options.format = format;
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    vesmar::CzEncodeFailure why;
    // The qualifier matters: the benchmark function has the same name as the library function it
    // measures.
    if (!vesmar::EncodeCz(Picture(), options, out, why)) {
      state.SkipWithError(vesmar::CzEncodeFailureText(why));
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["output_bytes"] = static_cast<double>(out.size());
  state.counters["png_bytes"] =
      static_cast<double>(bench::EncodePngRgba(Picture().pixels, kWidth, kHeight).size());
}

void PngEncode(benchmark::State& state) {
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    png = bench::EncodePngRgba(Picture().pixels, kWidth, kHeight);
    // EncodePngRgba reports failure by returning an empty vector.
    if (png.empty()) {
      state.SkipWithError("png encode failed");
      return;
    }
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["output_bytes"] = static_cast<double>(png.size());
}

#define VESMAR_CZ_ENCODE_CASES(group, format)                                          \
  BENCHMARK_CAPTURE(EncodeCz, group, format)->Name(#group "/EncodeCz")->UseRealTime(); \
  BENCHMARK(PngEncode)->Name(#group "/baseline libpng encode")->UseRealTime()

VESMAR_CZ_ENCODE_CASES(cz3_encode_1280x960, vesmar::Cz3);
VESMAR_CZ_ENCODE_CASES(cz4_encode_1280x960, vesmar::Cz4);

}  // namespace
