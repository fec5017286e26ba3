// Writes the seed corpora of the fuzz targets with the test kit, so no binary
// blob is kept in the tree: make_seeds OUT creates OUT/archive, OUT/cz,
// OUT/cz_encode, OUT/composite and OUT/pack. The seeds are small, valid inputs;
// the fuzzer breaks them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_scenarios.h"
#include "fuzz_support.h"
#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/picture_content.h"
#include "pack_corpus.h"

namespace {

std::vector<std::uint8_t> Picture(const fuzz::SeedShape& shape, std::uint32_t seed) {
  kit::CzImage image;
  image.format = shape.format;
  image.width = shape.width;
  image.height = shape.height;
  image.bpp = shape.bpp;
  image.headerLength = 36;
  image.offsetX = shape.offsetX;
  image.offsetY = shape.offsetY;
  image.boundsWidth = shape.boundsWidth;
  image.boundsHeight = shape.boundsHeight;
  image.tailValue = shape.tailValue;
  // Depths of 8 and above 32 take one byte per pixel and a palette; 24 gives 3 channels and 32
  // gives 4. Format 4 has four channels at any depth and gets no palette.
  const bool indexed = shape.bpp == 8 || shape.bpp > 32;
  const std::uint32_t channels = shape.format == 4 ? 4 : (indexed ? 1 : shape.bpp / 8);
  image.pixels = kit::GradientNoisePixels(shape.width, shape.height, channels, seed);
  if (indexed && shape.format != 4) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      // Entry 100 becomes {100, 155, 50, 255}. The first 16 entries have 0 as their fourth value,
      // so an indexed picture can mix both extremes of it.
      image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i / 2),
                               static_cast<std::uint8_t>(i < 16 ? 0 : 255)});
    }
  }
  return kit::WriteCz(image);
}

fuzz::SeedShape ShapeOf(int format, std::uint16_t width, std::uint16_t height, std::uint16_t bpp) {
  fuzz::SeedShape shape;
  shape.format = format;
  shape.width = width;
  shape.height = height;
  shape.bpp = bpp;
  return shape;
}

// Creates the folder on each call, so callers need no setup. A seed of the same name is replaced,
// while other files already in the folder stay; a failed write aborts the run.
void Save(const std::filesystem::path& dir, const std::string& name,
          const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(dir);
  fuzz::WriteWholeFile((dir / name).string(), bytes.data(), bytes.size());
}

void WriteCzSeeds(const std::filesystem::path& dir) {
  // `n` is both the number in the file name and the noise seed, so no two pictures share their
  // noise. It rises twice per round: plain seeds get the odd numbers and placed ones the even,
  // from plain1 and placed2 to plain19 and placed20.
  int n = 0;
  for (int format : {0, 1, 3, 4}) {
    for (std::uint16_t bpp : {std::uint16_t{8}, std::uint16_t{24}, std::uint16_t{32}}) {
      // Picture() gives format 4 four channels whatever the depth, so 32 is the one depth here
      // that agrees with its pixels.
      if (format == 4 && bpp != 32) continue;
      fuzz::SeedShape shape = ShapeOf(format, 40, 30, bpp);
      ++n;
      Save(dir, "plain" + std::to_string(n), Picture(shape, static_cast<std::uint32_t>(n)));
      // The 40x30 picture at (20, 10) ends at (60, 40), well within these 128x96 bounds.
      shape.boundsWidth = 128;
      shape.boundsHeight = 96;
      shape.offsetX = 20;
      shape.offsetY = 10;
      ++n;
      Save(dir, "placed" + std::to_string(n), Picture(shape, static_cast<std::uint32_t>(n)));
    }
  }
  // A header-only CZ2, a 15-byte header and a crop.
  kit::CzImage cz2;
  cz2.format = 2;
  cz2.width = 8;
  cz2.height = 8;
  cz2.headerLength = 36;
  Save(dir, "cz2", kit::WriteCz(cz2));
  kit::CzImage shortHeader;
  shortHeader.format = 3;
  shortHeader.width = 9;
  shortHeader.height = 7;
  shortHeader.bpp = 24;
  // 9 x 7 pixels of 3 channels, matching the size and the 24-bit depth set above; the last
  // argument is the noise seed.
  shortHeader.pixels = kit::GradientNoisePixels(9, 7, 3, 5);
  Save(dir, "short_header", kit::WriteCz(shortHeader));
  // The copy keeps all 9x7 pixels and only declares a smaller 5x4 crop, so the crop differs from
  // the stored size.
  kit::CzImage cropped = shortHeader;
  cropped.headerLength = 28;
  cropped.cropWidth = 5;
  cropped.cropHeight = 4;
  cropped.maxBlockRaw = 40;
  Save(dir, "cropped_blocks", kit::WriteCz(cropped));
}

// The encoder target's input: control bytes (format, depths, width, height,
// placement flags; see cz_encode_fuzz.cpp), pixel bytes, and optionally a
// template after the chunk separator.
void WriteCzEncodeSeeds(const std::filesystem::path& dir) {
  // 24 x 16 pixels of 4 channels, 1536 bytes. The control bytes below state the same size, low
  // byte first: 24, 0 and 16, 0. Change them together.
  const std::vector<std::uint8_t> gradient = kit::GradientNoisePixels(24, 16, 4, 3);
  int n = 0;
  for (int format : {0, 1, 3, 4, 5}) {
    for (int depths : {0, 1, 2, 5, 9, 11}) {
      std::vector<std::uint8_t> input = {
          static_cast<std::uint8_t>(format), static_cast<std::uint8_t>(depths), 24, 0, 16, 0, 7};
      input.insert(input.end(), gradient.begin(), gradient.end());
      Save(dir, "plain" + std::to_string(++n), input);
    }
  }
  kit::CzImage blocks;
  blocks.format = 3;
  blocks.width = 24;
  blocks.height = 16;
  blocks.bpp = 32;
  blocks.headerLength = 40;
  blocks.tailValue = 0x1234;
  blocks.pixels = gradient;
  blocks.maxBlockRaw = 300;
  kit::CzImage paletted;
  paletted.format = 1;
  paletted.width = 5;
  paletted.height = 3;
  paletted.bpp = 8;
  paletted.headerLength = 28;
  // One index byte for each of the 5 x 3 pixels, all pointing at entry 2, the last of the three
  // palette colours.
  paletted.pixels = std::vector<std::uint8_t>(15, 2);
  paletted.palette = {{0, 0, 0, 255}, {255, 255, 255, 255}, {10, 20, 30, 0}};
  kit::CzImage bare;
  bare.format = 0;
  bare.bpp = 24;
  bare.pixels = {1, 2, 3};
  int t = 0;
  for (const kit::CzImage& like : {blocks, paletted, bare}) {
    for (int flags : {8, 15}) {
      std::vector<std::uint8_t> control = {5, 0, 24, 0, 16, 0, static_cast<std::uint8_t>(flags)};
      control.insert(control.end(), gradient.begin(), gradient.end());
      const auto joined = fuzz::JoinChunks({control, kit::WriteCz(like)});
      // The input must split into exactly the control part and the template. A separator among the
      // pixel or template bytes would cut it elsewhere, so the run stops before such a seed is
      // saved.
      if (fuzz::SplitChunks(joined.data(), joined.size()).size() != 2) {
        std::fprintf(stderr, "encoder seed %d: a chunk contains the separator\n", t);
        std::exit(1);
      }
      Save(dir, "like" + std::to_string(++t), joined);
    }
  }
}

void WriteArchiveSeeds(const std::filesystem::path& dir) {
  // Small bounds: the composite target covers the full-size rules.
  fuzz::SeedShape small = ShapeOf(3, 24, 16, 32);
  small.boundsWidth = 64;
  small.boundsHeight = 48;
  const auto picture = Picture(small, 7);
  const auto ogg = kit::OggPak(kit::Bytes("OggS and some audio"));

  kit::PakPlan named;
  named.entries = {{"bg001ks", picture, {}, {}},  {"voice01", ogg, {}, {}},
                   {"fgay02b", picture, {}, {}},  {"fgay05c.cz3", picture, {}, {}},
                   {"tate_all", picture, {}, {}}, {"readme", kit::Bytes("RIFF....WAVE"), {}, {}}};
  // One archive is saved six times, as named0 to named5, with only byte 8 changed. The patch
  // touches the built bytes, not `named`, so the plans copied from it below are unaffected.
  auto bytes = kit::BuildPak(named);
  for (std::uint8_t folder = 0; folder < 6; ++folder) {
    bytes[8] = folder;  // not interpreted by the loader: the fuzz target's folder choice
    Save(dir, "named" + std::to_string(folder), bytes);
  }

  // This plan and `lead` each start from `named`, not from one another, so the settings do not add
  // up: `lead` keeps its names and has no extras.
  kit::PakPlan numbered = named;
  numbered.names = false;
  numbered.extras = true;
  Save(dir, "numbered_extras", kit::BuildPak(numbered));

  kit::PakPlan lead = named;
  lead.leadString = "lead";
  lead.blockSize = 0x800;
  lead.skipped = kit::LeWords({0xFFFFFFFFu, 1u});
  Save(dir, "lead_string_skip", kit::BuildPak(lead));

  Save(dir, "many", kit::BuildPak(kit::ManyEntries(300, true)));
  Save(dir, "many_numbered", kit::BuildPak(kit::ManyEntries(300, false)));
}

void WriteCompositeSeeds(const std::filesystem::path& dir) {
  const auto& scenarios = fuzz::CompositeScenarios();
  for (std::size_t s = 0; s < scenarios.size(); ++s) {
    std::vector<std::vector<std::uint8_t>> chunks;
    for (std::size_t k = 0; k < scenarios[s].fuzzed.size(); ++k) {
      chunks.push_back(
          Picture(scenarios[s].fuzzed[k].seed, static_cast<std::uint32_t>(s * 16 + k)));
    }
    const auto joined = fuzz::JoinChunks(chunks);
    // A chunk that happens to hold the separator would split wrongly; say so.
    if (fuzz::SplitChunks(joined.data(), joined.size()).size() != chunks.size()) {
      std::fprintf(stderr, "scenario %zu: a picture contains the chunk separator\n", s);
      std::exit(1);
    }
    // The first byte picks scenario s and, above that, request r.
    for (std::size_t r = 0; r < scenarios[s].requests.size(); ++r) {
      // With the present 15 scenarios, scenario 1 and request 5 give 1 + 5 * 15 = 76; the
      // remainder by 15 gives back the scenario and the quotient the request. Adding or removing a
      // scenario changes what each byte selects, so the seeds must then be written again.
      const std::size_t selector = s + r * scenarios.size();
      // The selector has to fit in one byte; later requests of this scenario would only give
      // larger values.
      if (selector > 255) break;
      std::vector<std::uint8_t> input{static_cast<std::uint8_t>(selector)};
      input.insert(input.end(), joined.begin(), joined.end());
      Save(dir, "scenario" + std::to_string(s) + "_request" + std::to_string(r), input);
    }
  }
}

// Manifests of unpacked kit archives; their files are the target's own copy.
void WritePackSeeds(const std::filesystem::path& dir) {
  // ScratchPath creates just the parent folders of the path it is given, so the made-up last part
  // "x" gets pack-seed-files created. No file x is written.
  const std::string files = fuzz::ScratchPath("pack-seed-files/x");
  const std::string folder = std::filesystem::path(files).parent_path().string();
  // The unpacked files lie in the scratch directory and vanish at exit; only the manifest texts go
  // into the corpus.
  for (const fuzz::PackSeed& seed : fuzz::UnpackPackSeeds(folder)) {
    Save(dir, seed.name, std::vector<std::uint8_t>(seed.manifest.begin(), seed.manifest.end()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  WriteArchiveSeeds(out / "archive");
  WriteCzSeeds(out / "cz");
  WriteCzEncodeSeeds(out / "cz_encode");
  WriteCompositeSeeds(out / "composite");
  WritePackSeeds(out / "pack");
  return 0;
}
