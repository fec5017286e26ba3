// The entry-name codec over a listing's worth of names: 100000 names of 10 to
// 20 bytes, half of them Shift-JIS (kana and kanji), decoded to UTF-16 and
// encoded back, next to copying the same bytes into fresh strings.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "names/name_codec.h"

namespace {

constexpr int kNames = 100000;

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    // テスト, 日本語, キャラ, 背景 as code page 932 bytes.
    const std::string japanese[] = {"\x83\x65\x83\x58\x83\x67", "\x93\xfa\x96\x7b\x8c\xea",
                                    "\x83\x4c\x83\x83\x83\x89", "\x94\x77\x8c\x69"};
    std::mt19937 random(5);
    std::vector<std::string> made;
    made.reserve(kNames);
    for (int i = 0; i < kNames; ++i) {
      std::string name = i % 2 == 0 ? "cg" : japanese[random() % 4] + japanese[random() % 4];
      name += std::to_string(i);
      name += i % 3 == 0 ? ".ogg" : ".cz";
      made.push_back(name);
    }
    return made;
  }();
  return names;
}

void Decode(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : Names()) benchmark::DoNotOptimize(vesmar::DecodeEntryName(name));
  }
}

void Encode(benchmark::State& state) {
  std::vector<std::u16string> texts;
  for (const std::string& name : Names()) texts.push_back(vesmar::DecodeEntryName(name));
  std::string bytes;
  for (auto _ : state) {
    for (const std::u16string& text : texts) {
      benchmark::DoNotOptimize(vesmar::EncodeEntryName(text, bytes));
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}

void CopyBytes(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : Names()) benchmark::DoNotOptimize(std::string(name));
  }
}

BENCHMARK(Decode)->Name("names_100000/DecodeEntryName")->Unit(benchmark::kMillisecond);
BENCHMARK(Encode)->Name("names_100000/EncodeEntryName")->Unit(benchmark::kMillisecond);
BENCHMARK(CopyBytes)
    ->Name("names_100000/baseline copy into strings")
    ->Unit(benchmark::kMillisecond);

}  // namespace
