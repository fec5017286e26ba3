// Byte-exact pictures through the whole host, for cases whose every pixel can
// be worked out here from the sample's own drawing: plain conversions of 8-,
// 24- and 32-bit images, a composite of copied 24-bit pieces, the solid virtual
// entries, the mosaic, a rule's fill, the mirror, PNG output and GetPicture.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "stb_image.h"

namespace e2e {
namespace {

using samples::Rgba;

// Alpha counts too, so a pixel read back from a 24-bit bitmap must come out as 255 there to match
// the opaque colours the tests compare it with.
bool Same(const Rgba& a, const Rgba& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Flattens the sample's drawing row by row from the top, so pixel (x, y) lands at index y * width
// + x, the order the other expected pictures here also use. With `keepAlpha` false every alpha
// becomes 255, as a 24-bit file has no room for it.
std::vector<Rgba> PixelsOf(const samples::Picture& picture, bool keepAlpha) {
  std::vector<Rgba> pixels;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      Rgba c = picture.At(x, y);
      if (!keepAlpha) c.a = 255;
      pixels.push_back(c);
    }
  }
  return pixels;
}

// Extracts `names` from a sample archive into a fresh directory.
CliResult Extract(const ScratchDir& out, const std::string& archive,
                  std::vector<std::string> extra) {
  // `extra` follows the common arguments and may hold options as well as entry names. When it
  // names no entry, the whole archive is extracted.
  std::vector<std::string> args = {"extract", SamplePath(archive), "-o", out.path(), "-q"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunVesmar(args);
}

TEST(ExactPictures, PlainConversionsOf8_24And32BitImages) {
  samples::SampleArchive archive = samples::BuildSampleArchive("misc/nonames.pak", false);
  ScratchDir out;
  CliResult r = Extract(out, archive.path, {"--as", "bmpA"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The entries have no names, so the files are numbered from 1: entries[0] becomes 00001 and
  // entries[4] becomes 00005.
  EXPECT_EQ(FilesUnder(out.path()), (std::vector<std::string>{"00001.bmp", "00002.bmp", "00003.bmp",
                                                              "00004.ogg", "00005.RIFF"}));
  const samples::Picture& gradient = archive.entries[0].picture;  // CZ0, 24-bit, odd width
  // The odd width exercises row padding: BMP rows are filled up to a multiple of four bytes, and
  // three bytes times an odd width never is one. A width of 3, say, gives 9 bytes padded to 12.
  EXPECT_EQ(ReadFile(out / "00001.bmp"),
            ExpectedBmp(gradient.width, gradient.height, 24, PixelsOf(gradient, false)));
  const samples::Picture& palette = archive.entries[1].picture;  // 8-bit: comes out 32-bit
  EXPECT_EQ(ReadFile(out / "00002.bmp"),
            ExpectedBmp(palette.width, palette.height, 32, PixelsOf(palette, true)));
  const samples::Picture& fade = archive.entries[2].picture;  // CZ4 with an alpha ramp
  EXPECT_EQ(ReadFile(out / "00003.bmp"),
            ExpectedBmp(fade.width, fade.height, 32, PixelsOf(fade, true)));
  EXPECT_EQ(ReadFile(out / "00004.ogg"), archive.entries[3].bytes);  // not a picture: raw
}

// cgak15 sits on its base cgak10 15 pixels down; both are 24-bit, so the
// differential is copied, and every pixel is known.
TEST(ExactPictures, DifferentialOnItsBase) {
  samples::SampleArchive archive = samples::BuildSampleArchive("profile0/charcg.pak", false);
  const samples::SampleEntry& base = *archive.Find("cgak10");
  const samples::SampleEntry& face = *archive.Find("cgak15");
  ScratchDir out;
  CliResult r = Extract(out, archive.path, {"cgak15.bmp4d"});
  ASSERT_EQ(r.status, 0) << r.err;
  const int width = base.picture.width, height = base.picture.height;
  // The canvas has the base's size and starts opaque black. The base is moved down, so rows 0 to
  // 14 stay black wherever the face does not cover them.
  std::vector<Rgba> expected(static_cast<std::size_t>(width) * height, Rgba{0, 0, 0, 255});
  // Canvas row 15 takes the base's row 0. The canvas does not grow, so the base's last 15 rows
  // fall off the bottom.
  for (int y = 15; y < height; ++y) {
    for (int x = 0; x < width; ++x) expected[y * width + x] = base.picture.At(x, y - 15);
  }
  // Drawn after the base, because its pixels replace what lies under them without blending. The
  // face's own offset counts from the moved base, so its pixel (0, 0) goes to column offsetX of
  // row 15 + offsetY. The writes have no bounds check: the sample's face must fit inside the
  // canvas.
  for (int y = 0; y < face.picture.height; ++y) {
    for (int x = 0; x < face.picture.width; ++x) {
      expected[(15 + face.placement.offsetY + y) * width + face.placement.offsetX + x] =
          face.picture.At(x, y);
    }
  }
  EXPECT_EQ(ReadFile(out / "cgak15.bmp"), ExpectedBmp(width, height, 24, expected));
}

TEST(ExactPictures, SolidVirtualEntries) {
  ScratchDir out;
  // The second name is typed in capitals to show that entries are found whatever the case of the
  // request.
  CliResult r = Extract(out, "profile0/bgcg.pak", {"#kuro.bmp4d", "#SIRO.BMP4D"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Rgba> black(960 * 720, Rgba{0, 0, 0, 255});
  std::vector<Rgba> white(960 * 720, Rgba{255, 255, 255, 255});
  EXPECT_EQ(ReadFile(out / "#kuro.bmp"), ExpectedBmp(960, 720, 24, black));
  // Written under the name the plug-in lists, not as typed.
  EXPECT_EQ(ReadFile(out / "#siro.bmp"), ExpectedBmp(960, 720, 24, white));
}

TEST(ExactPictures, MosaicTilesInTheirQuadrants) {
  samples::SampleArchive archive = samples::BuildSampleArchive("profile0/bgcg.pak", false);
  ScratchDir out;
  CliResult r = Extract(out, archive.path, {"#fly_04.bmp4d"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bitmap mosaic = ReadBmp(ReadFile(out / "#fly_04.bmp"));
  ASSERT_EQ(mosaic.width, 960);
  ASSERT_EQ(mosaic.height, 720);
  // fly01 top left, fly02 bottom left, fly03 top right, fly04 bottom right.
  const struct {
    // `x` and `y` are the top left corner of a 480 by 360 quadrant, a quarter of the 960 by 720
    // mosaic.
    const char* tile;
    int x, y;
  } quadrants[] = {{"fly01", 0, 0}, {"fly02", 0, 360}, {"fly03", 480, 0}, {"fly04", 480, 360}};
  for (const auto& q : quadrants) {
    // One corner pixel stands for the whole tile, which works only while the sample tiles are a
    // flat colour at the places probed below.
    Rgba colour = archive.Find(q.tile)->picture.At(0, 0);
    // Nine probes for each tile. Rows run from 0 to 359 and columns from 0 to 479, so 2, 357 and
    // 477 lie two pixels in from the edges: a tile shifted or scaled wrongly shows there, while
    // the outermost pixels are left unchecked.
    for (int y : {2, 100, 357}) {
      for (int x : {2, 60, 477}) {
        EXPECT_TRUE(Same(mosaic.At(q.x + x, q.y + y), colour)) << q.tile << " at " << x << "," << y;
      }
    }
    // The centre of each quadrant must be white instead of the tile's colour, and the probes above
    // keep away from it.
    EXPECT_TRUE(Same(mosaic.At(q.x + 240, q.y + 180), Rgba{255, 255, 255, 255})) << q.tile;
  }
}

TEST(ExactPictures, RuleFillPaintsItsBand) {
  ScratchDir out;
  CliResult r = Extract(out, "profile2/syscg.pak", {"title01.bmp4d"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bitmap picture = ReadBmp(ReadFile(out / "title01.bmp"));
  ASSERT_EQ(picture.width, 960);
  ASSERT_EQ(picture.height, 720);
  // The band reaches from row 428 to the bottom, 292 full rows. The assertion inside ends the test
  // at the first wrong pixel, where an expectation could report up to 280,320 of them.
  for (int y = 428; y < 720; ++y) {
    for (int x = 0; x < 960; ++x) {
      ASSERT_TRUE(Same(picture.At(x, y), Rgba{255, 255, 255, 255})) << x << "," << y;
    }
  }
  // Without this check a picture that is white all over would pass the loop above.
  EXPECT_FALSE(Same(picture.At(480, 200), Rgba{255, 255, 255, 255}));  // the scene above it
}

TEST(ExactPictures, VirtualEntryMirrorsItsSource) {
  ScratchDir out;
  // Both entries come from one run, so the source picture itself is the reference for its mirror.
  CliResult r = Extract(out, "profile2/bgcg.pak", {"00252.bmp4d", "#lb_bg001.bmp4d"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bitmap direct = ReadBmp(ReadFile(out / "00252.bmp"));
  Bitmap mirrored = ReadBmp(ReadFile(out / "#lb_bg001.bmp"));
  ASSERT_EQ(direct.width, 960);
  ASSERT_EQ(mirrored.width, 960);
  // The loop below walks both pictures by the size of `direct`, so the sizes must agree before any
  // pixel is read.
  ASSERT_EQ(direct.height, mirrored.height);
  for (int y = 0; y < direct.height; ++y) {
    for (int x = 0; x < direct.width; ++x) {
      // Column 0 of the mirror must equal column 959 of the source, and rows keep their place.
      ASSERT_TRUE(Same(mirrored.At(x, y), direct.At(direct.width - 1 - x, y))) << x << "," << y;
    }
  }
}

TEST(ExactPictures, PngHoldsTheSamePixelsAsBmp) {
  ScratchDir bmp, png;
  const std::string archive = "profile0/charcg.pak";
  ASSERT_EQ(Extract(bmp, archive, {"--as", "bmp4d"}).status, 0);
  ASSERT_EQ(Extract(png, archive, {"--as", "bmp4d", "--png"}).status, 0);
  std::vector<std::string> files = FilesUnder(bmp.path());
  // Pins the number of files, as an empty listing would let the loop below pass without comparing
  // anything.
  ASSERT_EQ(files.size(), 5u);
  for (const std::string& file : files) {
    Bitmap expected = ReadBmp(ReadFile(bmp / file));
    // Drops the four characters of ".bmp", so "cgak15.bmp" is looked up as "cgak15.png".
    std::string pngName = file.substr(0, file.size() - 4) + ".png";
    std::vector<std::uint8_t> bytes = ReadFile(png / pngName);
    int width = 0, height = 0, channels = 0;
    // The final 4 makes the decoder return RGBA whatever the file holds, with alpha 255 where it
    // has none, while `channels` still reports the file's own count: 3 for a 24-bit picture and 4
    // for a 32-bit one.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                             &height, &channels, 4);
    ASSERT_NE(decoded, nullptr) << pngName;
    EXPECT_EQ(width, expected.width);
    EXPECT_EQ(height, expected.height);
    EXPECT_EQ(channels, expected.bpp / 8) << pngName;
    // The size expectations above do not stop the test, so the loop condition repeats them: with
    // different sizes no pixel is compared and neither buffer is read past its end.
    for (int i = 0; i < width * height && width == expected.width && height == expected.height;
         ++i) {
      Rgba c{decoded[4 * i], decoded[4 * i + 1], decoded[4 * i + 2], decoded[4 * i + 3]};
      if (!Same(c, expected.pixels[static_cast<std::size_t>(i)])) {
        ADD_FAILURE() << pngName << " differs at pixel " << i;
        // One report per file is enough. Leaving by `break` and not by a fatal assertion also lets
        // the decoded buffer reach its release below.
        break;
      }
    }
    stbi_image_free(decoded);
  }
}

// GetPicture of a bare CZ file: bounds-sized, drawn at its own offsets.
TEST(PictureCommand, DecodesABareCzFile) {
  samples::Picture picture = samples::Blank(30, 20, {10, 20, 30, 255});
  samples::Disc(picture, 15, 10, 8, {250, 100, 0, 180});
  samples::CzPlacement placement;
  placement.format = 3;
  placement.bpp = 32;
  placement.boundsWidth = 50;
  placement.boundsHeight = 40;
  placement.offsetX = 7;
  placement.offsetY = 5;
  ScratchDir dir;
  WriteFile(dir / "sprite.cz3", samples::EncodeCz(picture, placement));
  // No -o here: the picture is expected next to its source under the same stem, with .bmp as
  // extension.
  CliResult r = RunVesmar({"picture", "sprite.cz3"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // Whatever the 30 by 20 drawing does not cover within the 50 by 40 bounds must come out fully
  // transparent.
  std::vector<Rgba> expected(50 * 40, Rgba{0, 0, 0, 0});
  // The drawing fills columns 7 to 36 and rows 5 to 24, so its first pixel has index 5 * 50 + 7 =
  // 257. The disc's alpha of 180 must survive unblended.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) expected[(5 + y) * 50 + 7 + x] = picture.At(x, y);
  }
  EXPECT_EQ(ReadFile(dir / "sprite.bmp"), ExpectedBmp(50, 40, 32, expected));

  r = RunVesmar({"picture", dir / "sprite.cz3", "-o", dir / "named.png", "--png"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::uint8_t> png = ReadFile(dir / "named.png");
  // A PNG signature is eight bytes long with its letters in bytes 1 to 3. The size check comes
  // first so that the range below stays inside the data.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

// -o may name a file as long as the system takes (255 bytes here): its
// hidden temporary still fits, so the picture is written; one byte more is
// refused with the system's reason, and nothing is left behind either way.
TEST(PictureCommand, WritesUnderTheLongestNameTheSystemTakes) {
  ScratchDir dir;
  samples::CzPlacement placement;
  placement.format = 0;
  placement.bpp = 24;
  placement.headerLength = 15;
  WriteFile(dir / "dot.cz", samples::EncodeCz(samples::Blank(3, 2, {1, 2, 3, 255}), placement));
  // 251 letters and the four characters of ".bmp" make exactly 255 bytes; the "p" put in front
  // later makes 256.
  const std::string longest = std::string(251, 'p') + ".bmp";
  CliResult r = RunVesmar({"picture", dir / "dot.cz", "-o", dir / longest, "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBmp(ReadFile(dir / longest)).width, 3);
  const std::string tooLong = "p" + longest;
  r = RunVesmar({"picture", dir / "dot.cz", "-o", dir / tooLong});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;
  // The exact listing would show a leftover temporary as well as a file from the refused run.
  EXPECT_EQ(FilesUnder(dir.path()), (std::vector<std::string>{"dot.cz", longest}));
}

TEST(PictureCommand, RefusesWhatIsNotACzImage) {
  ScratchDir dir;
  WriteFile(dir / "note.txt", {'h', 'e', 'l', 'l', 'o'});
  CliResult r = RunVesmar({"picture", dir / "note.txt", "-o", dir / "x.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a CZ image"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "x.bmp"));
}

}  // namespace
}  // namespace e2e
