// Writes the archives and bare CZ pictures that the cross-build comparison
// feeds to both builds, and prints their file names, one a line. The files are
// built by the test kit on every run; what they should decode to is not judged
// here (the unit tests do that), only that both builds agree.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/cz_writer.h"
#include "kit/name_archives.h"
#include "kit/pak_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Top-down R, G, B(, A) gradients, distinct per image so that a picture that
// lands on the wrong base or at the wrong place changes the output.
Bytes Gradient(int width, int height, int channels, int seed) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)));
      pixels.push_back(static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)));
      pixels.push_back(static_cast<std::uint8_t>(seed * 37 + x * y));
      if (channels == 4) pixels.push_back(static_cast<std::uint8_t>((x + y + seed) % 3 * 120));
    }
  }
  return pixels;
}

kit::CzImage Image(int format, std::uint16_t width, std::uint16_t height, std::uint16_t bpp,
                   int seed) {
  kit::CzImage image;
  image.format = format;
  image.width = width;
  image.height = height;
  image.bpp = bpp;
  if (bpp == 8) {
    for (int i = 0; i < 16; ++i) {
      image.palette.push_back(
          {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 16),
           static_cast<std::uint8_t>(seed * 40), static_cast<std::uint8_t>(i * 17)});
    }
    for (int i = 0; i < width * height; ++i)
      image.pixels.push_back(static_cast<std::uint8_t>((i + seed) % 16));
  } else {
    image.pixels = Gradient(width, height, format == 4 || bpp == 32 ? 4 : 3, seed);
  }
  return image;
}

// An image with the 28-byte header: offsets and the bounds the rules read.
kit::CzImage Placed(int format, std::uint16_t width, std::uint16_t height, int seed,
                    std::uint16_t boundsWidth, std::uint16_t boundsHeight, std::uint16_t offsetX,
                    std::uint16_t offsetY) {
  kit::CzImage image = Image(format, width, height, 32, seed);
  image.headerLength = 28;
  image.boundsWidth = boundsWidth;
  image.boundsHeight = boundsHeight;
  image.offsetX = offsetX;
  image.offsetY = offsetY;
  return image;
}

kit::PakItem Item(const std::string& name, Bytes bytes) {
  kit::PakItem item;
  item.name = name;
  item.bytes = std::move(bytes);
  return item;
}

Bytes OggStream(int length) {
  Bytes bytes = kit::Bytes("OggS");
  for (int i = 0; bytes.size() < static_cast<std::size_t>(length); ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i * 7));
  }
  return bytes;
}

// Entries of every kind a listing names differently, and the raw cases.
kit::PakPlan NamedArchive() {
  kit::PakPlan plan;
  plan.entries.push_back(Item("voice01", kit::OggPak(OggStream(985))));
  plan.entries.push_back(Item("bgm.ogg", OggStream(300)));
  plan.entries.push_back(Item("bg01", kit::WriteCz(Image(3, 7, 5, 32, 1))));
  plan.entries.push_back(Item("pic0.cz", kit::WriteCz(Image(0, 4, 3, 24, 2))));
  plan.entries.push_back(Item("pal", kit::WriteCz(Image(1, 5, 4, 8, 3))));
  plan.entries.push_back(Item("alpha", kit::WriteCz(Placed(4, 6, 6, 4, 20, 10, 3, 2))));
  plan.entries.push_back(Item("zero", Bytes(40, 0)));
  plan.entries.push_back(Item("riff.wav", kit::Bytes("RIFF....WAVEfmt tail bytes")));
  plan.entries.push_back(Item(std::string(197, 'n'), kit::Bytes("LONGNAMEDATA-and-more")));
  // The wrapper claims far more than the entry holds.
  plan.entries.push_back(Item("overlong", kit::OggPak(OggStream(40), 0x7FFFFFF0u)));
  plan.entries.push_back(Item("tiny", kit::Bytes("abc")));
  plan.entries.push_back(Item("last.bin", kit::Bytes("the final entry, long enough")));
  return plan;
}

kit::PakPlan NamelessArchive() {
  kit::PakPlan plan;
  plan.names = false;
  plan.entries.push_back(Item("", OggStream(64)));
  plan.entries.push_back(Item("", kit::WriteCz(Image(3, 9, 3, 24, 5))));
  plan.entries.push_back(Item("", kit::Bytes("RIFFxxxxWAVE and the rest")));
  plan.entries.push_back(Item("", kit::WriteCz(Image(1, 3, 3, 8, 6))));
  plan.entries.push_back(Item("", kit::OggPak(OggStream(20))));
  return plan;
}

kit::PakPlan ExtrasArchive() {
  kit::PakPlan plan = NamedArchive();
  plan.entries.resize(5);
  plan.extras = true;
  plan.leadString = "lead string";
  plan.blockSize = 1;
  return plan;
}

// Profile 0, event pictures: the probe, a base and a differential that the
// rules lay out on a 960x720 canvas.
kit::PakPlan EventArchive() {
  kit::PakPlan plan;
  plan.entries.push_back(Item("fgay02b", kit::WriteCz(Placed(3, 8, 6, 7, 0, 0, 0, 0))));
  plan.entries.push_back(Item("fgay05a", kit::WriteCz(Placed(3, 40, 30, 8, 1280, 960, 10, 20))));
  plan.entries.push_back(Item("fgay05c", kit::WriteCz(Placed(4, 12, 10, 9, 1280, 960, 25, 30))));
  plan.entries.push_back(Item("fgay03b", kit::WriteCz(Placed(3, 10, 10, 10, 1280, 960, 5, 5))));
  return plan;
}

// Profile 0, system pictures: recognised by its probe, so the solid virtual
// entries and the sources of the others are there. Bounds only where a rule
// reads them: every converted picture is as large as its bounds.
kit::PakPlan SystemArchive() {
  kit::PakPlan plan;
  plan.entries.push_back(Item("title_bg", kit::WriteCz(Placed(3, 16, 12, 11, 0, 0, 0, 0))));
  plan.entries.push_back(Item("tate_all", kit::WriteCz(Placed(3, 30, 20, 12, 1280, 960, 0, 0))));
  plan.entries.push_back(Item("tate_ally", kit::WriteCz(Placed(4, 30, 20, 13, 1280, 960, 0, 0))));
  plan.entries.push_back(Item("logo2", kit::WriteCz(Placed(3, 20, 10, 14, 800, 600, 4, 4))));
  for (int i = 1; i <= 8; ++i) {
    plan.entries.push_back(
        Item("fly0" + std::to_string(i), kit::WriteCz(Placed(3, 24, 18, 20 + i, 0, 0, 0, 0))));
  }
  return plan;
}

// Profile 2 recognises a background archive by its entry count alone (266);
// entry 252 is the source of a virtual entry.
kit::PakPlan CountedArchive() {
  kit::PakPlan plan;
  plan.names = false;
  for (int i = 1; i <= 266; ++i) {
    Bytes bytes = i == 252 ? kit::WriteCz(Placed(3, 20, 15, 30, 1280, 720, 0, 0))
                           : kit::Bytes("RAW" + std::to_string(i) + "-padding-bytes");
    plan.entries.push_back(Item("", bytes));
  }
  return plan;
}

// Entry names as the engine's Japanese titles store them (Shift-JIS), with an
// ASCII one, one that needs an extension, bytes that are not Shift-JIS, and
// names that differ only in a trail byte that is a letter's code.
kit::PakPlan ShiftJisArchive() {
  kit::PakPlan plan;
  plan.entries.push_back(Item("\x83\x65\x83\x58\x83\x67", kit::WriteCz(Image(1, 5, 4, 8, 50))));
  plan.entries.push_back(Item("\x93\xFA\x96\x7B\x8C\xEA.ogg", OggStream(120)));
  plan.entries.push_back(Item("\x83\x7B\x83\x43\x83\x58", kit::OggPak(OggStream(90))));
  plan.entries.push_back(Item("plain.bin", kit::Bytes("plain ASCII entry bytes")));
  plan.entries.push_back(Item("x\x81 y\xFD\xFF\xA0", kit::Bytes("bytes of an oddly named entry")));
  plan.entries.push_back(Item("\xB1\xB2\xB3", kit::WriteCz(Image(3, 6, 4, 24, 51))));
  plan.entries.push_back(Item("\x81\x41.DATA", kit::Bytes("bytes of the ideographic comma")));
  plan.entries.push_back(Item("\x81\x61.DATA", kit::Bytes("bytes of the parallel sign")));
  plan.entries.push_back(Item("\x83\x61", kit::Bytes("RIFF bytes of katakana di")));
  plan.entries.push_back(Item("\x83\x41", kit::Bytes("RIFF bytes of katakana a")));
  return plan;
}

void Write(const std::string& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make_fixtures: cannot write %s/%s\n", dir.c_str(), name.c_str());
    std::exit(1);
  }
  std::printf("%s\n", name.c_str());
}

// Raw entries of a few MiB, each with bytes of its own: a run over them is
// still writing when a test interrupts it.
kit::PakPlan BigArchive() {
  kit::PakPlan plan;
  for (int i = 0; i < 24; ++i) {
    Bytes bytes(std::size_t{4} << 20);
    std::uint32_t x = 0x9E3779B9u * static_cast<std::uint32_t>(i + 1);
    for (std::uint8_t& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
    }
    plan.entries.push_back({"data" + std::to_string(100 + i) + ".bin", bytes});
  }
  return plan;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  const bool japanese = mode == "--japanese";
  if (argc != 2 && !japanese && mode != "--names" && mode != "--big") {
    std::fprintf(stderr,
                 "usage: make_fixtures [--japanese | --names | --big] DIR\n"
                 "--japanese: only the files under Japanese names (UTF-8 here), which\n"
                 "hosts reach through the W exports alone.\n"
                 "--names: only the archives whose entry names test the names of\n"
                 "extracted files (long, alike in case, matched by patterns).\n"
                 "--big: only big.pak, 96 MiB of raw entries, for interrupted runs.\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  if (mode == "--big") {
    Write(dir, "big.pak", kit::BuildPak(BigArchive()));
    return 0;
  }
  if (mode == "--names") {
    Write(dir, "long.pak", kit::BuildPak(kit::LongNamesArchive()));
    Write(dir, "case.pak", kit::BuildPak(kit::CaseNamesArchive()));
    Write(dir, "patterns.pak", kit::BuildPak(kit::PatternNamesArchive()));
    return 0;
  }
  if (japanese) {
    Write(dir, "日本語/キャラ/テスト.pak", kit::BuildPak(ShiftJisArchive()));
    Write(dir, "日本語/キャラ/eventcg.pak", kit::BuildPak(EventArchive()));
    Write(dir, "日本語/絵.cz", kit::WriteCz(Placed(3, 9, 7, 52, 32, 16, 5, 3)));
    return 0;
  }
  // File names stay clear of every archive-kind substring except where one is
  // meant, since the composite rules read the path.
  Write(dir, "named.pak", kit::BuildPak(NamedArchive()));
  Write(dir, "nonames.pak", kit::BuildPak(NamelessArchive()));
  Write(dir, "extras.pak", kit::BuildPak(ExtrasArchive()));
  Write(dir, "eventcg.pak", kit::BuildPak(EventArchive()));
  Write(dir, "syscg.pak", kit::BuildPak(SystemArchive()));
  Write(dir, "bgcg.pak", kit::BuildPak(CountedArchive()));
  Write(dir, "huge.pak", kit::BuildPak(kit::ManyEntries(70000, false)));
  Bytes cut = kit::BuildPak(NamedArchive());
  cut.resize(cut.size() / 2);
  Write(dir, "cut.pak", cut);
  Write(dir, "sjis.pak", kit::BuildPak(ShiftJisArchive()));

  Write(dir, "cz0.cz", kit::WriteCz(Image(0, 5, 4, 24, 40)));
  Write(dir, "cz1.cz", kit::WriteCz(Image(1, 7, 3, 8, 41)));
  Write(dir, "cz3.cz", kit::WriteCz(Placed(3, 9, 7, 42, 32, 16, 5, 3)));
  Write(dir, "cz3_24.cz", kit::WriteCz(Image(3, 6, 6, 24, 43)));
  kit::CzImage wide = Image(4, 11, 5, 32, 44);
  wide.headerLength = 36;
  wide.maxBlockRaw = 40;
  Write(dir, "cz4.cz", kit::WriteCz(wide));
  kit::CzImage headerOnly = Image(2, 4, 4, 32, 45);
  Write(dir, "cz2.cz", kit::WriteCz(headerOnly));
  return 0;
}
