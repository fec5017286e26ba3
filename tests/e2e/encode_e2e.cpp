// vesmar encode end to end: PNG files of every kind and the plug-in's own BMP
// output written as CZ and decoded again through the plug-in (vesmar picture)
// to exactly their pixels; template header fields carried over; refusals with
// the reason and nothing left behind. Built where libpng is found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli_run.h"
#include "kit/cz_writer.h"
#include "kit/picture_content.h"
#include "kit/png_pictures.h"

namespace e2e {
namespace {

using kit::PngKind;

// The pixels of a decoded BMP as R, G, B (, A) bytes, `channels` per pixel.
std::vector<std::uint8_t> BytesOf(const Bitmap& bitmap, std::uint32_t channels) {
  // Callers pass bpp / 8: 24 bits give 3 channels and 32 give 4. With 3 the alpha is dropped,
  // which keeps the bytes comparable with those of an opaque PNG.
  std::vector<std::uint8_t> bytes;
  for (const samples::Rgba& c : bitmap.pixels) {
    bytes.insert(bytes.end(), {c.r, c.g, c.b});
    if (channels == 4) bytes.push_back(c.a);
  }
  return bytes;
}

// Decodes `cz` with the plug-in; the BMP it gives, as pixels.
Bitmap DecodeWithPlugin(const ScratchDir& dir, const std::string& cz) {
  // The name is fixed, and --overwrite lets a second call in the same folder replace the earlier
  // result. `dir` has to outlive the call, since the file is read back from it.
  const std::string bmp = dir / "decoded.bmp";
  CliResult r = RunVesmar({"picture", cz, "-o", bmp, "-q", "--overwrite"});
  // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function returning a
  // Bitmap does not allow. After a failure the code therefore still goes on to read the file.
  EXPECT_EQ(r.status, 0) << r.err;
  return ReadBmp(ReadFile(bmp));
}

// `vesmar info` lines as "key value".
std::string InfoOf(const std::string& cz) {
  CliResult r = RunVesmar({"info", cz});
  EXPECT_EQ(r.status, 0) << r.err;
  // Dropping the first line lets two files of different names be compared. If there is no line
  // break, npos + 1 wraps to 0 and the whole text is returned.
  return r.out.substr(r.out.find('\n') + 1);  // without the file's own name
}

struct RoundTripCase {
  const char* name;
  PngKind kind;
  std::uint32_t width, height;
  bool interlaced;
  std::vector<std::string> options;
  const char* format;  // what `vesmar info` must say
  // The depth stored in the CZ, 8, 24 or 32; the decoded BMP can have another one, as the test
  // works out.
  int depth;
};

class EncodeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(EncodeRoundTrip, PluginDecodesThePngsPixels) {
  const RoundTripCase& c = GetParam();
  const kit::PngPicture png = kit::MakePng(c.kind, c.width, c.height, c.interlaced, 9);
  ScratchDir dir;
  WriteFile(dir / "in.png", png.png);
  std::vector<std::string> args = {"encode", dir / "in.png", "-o", dir / "out.cz"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  CliResult r = RunVesmar(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // Without -q the path written is the complete standard output.
  EXPECT_EQ(r.out, dir / "out.cz" + "\n");
  const std::string info = InfoOf(dir / "out.cz");
  EXPECT_NE(info.find(std::string("format       ") + c.format + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("depth        " + std::to_string(c.depth) + " bits"), std::string::npos)
      << info;
  const Bitmap decoded = DecodeWithPlugin(dir, dir / "out.cz");
  ASSERT_EQ(decoded.width, static_cast<int>(c.width));
  ASSERT_EQ(decoded.height, static_cast<int>(c.height));
  // The plug-in gives 24 bits for 24-bit pictures, 32 for the rest.
  EXPECT_EQ(decoded.bpp, c.depth == 24 ? 24 : 32);
  std::vector<std::uint8_t> expected = png.expected;
  // The PNG gave 3 bytes a pixel but the decoded BMP has 4, so each pixel gets an alpha of 255:
  // (10, 20, 30) becomes (10, 20, 30, 255). Without this the two lists would differ in length even
  // for equal pixels.
  if (png.channels == 3 && decoded.bpp == 32) {  // opaque pictures kept at 32 or 8 bits
    expected.clear();
    for (std::size_t i = 0; i < png.expected.size(); i += 3) {
      expected.insert(expected.end(), {png.expected[i], png.expected[i + 1], png.expected[i + 2],
                                       std::uint8_t{255}});
    }
  }
  EXPECT_TRUE(BytesOf(decoded, decoded.bpp / 8) == expected);
  // The same input gives the same bytes.
  args[3] = dir / "again.cz";
  // args[3] is the value of -o, so this run differs from the first in its output name alone. The
  // order of the first four arguments must stay as it is for that.
  ASSERT_EQ(RunVesmar(args).status, 0);
  EXPECT_EQ(ReadFile(dir / "again.cz"), ReadFile(dir / "out.cz"));
}

// Without options an opaque picture becomes a CZ3 at 24 bits and one with alpha a CZ3 at 32; CZ4
// is 32 bits even for an opaque source. A width of 31 matters at 24 bits: a BMP row of 93 bytes is
// padded to 96, so mistakes in the padding would shift the pixels. The last cases go to the
// extremes, from a single pixel to 700 x 300 pixels, 840,000 bytes at 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Pictures, EncodeRoundTrip,
    ::testing::Values(
        RoundTripCase{"rgb_default_cz3", PngKind::Rgb8, 31, 9, false, {}, "CZ3", 24},
        RoundTripCase{"rgba_default_cz3", PngKind::Rgba8, 31, 9, false, {}, "CZ3", 32},
        RoundTripCase{"rgb_cz0", PngKind::Rgb8, 31, 9, false, {"--format", "cz0"}, "CZ0", 24},
        RoundTripCase{"rgba_cz1", PngKind::Rgba8, 31, 9, false, {"--format", "CZ1"}, "CZ1", 32},
        RoundTripCase{
            "rgb_cz4_is_32_bits", PngKind::Rgb8, 31, 9, false, {"--format", "cz4"}, "CZ4", 32},
        RoundTripCase{"rgba_cz4", PngKind::Rgba8, 31, 9, false, {"--format", "cz4"}, "CZ4", 32},
        RoundTripCase{"palette_alpha_8_bits_cz3",
                      PngKind::Palette4Alpha,
                      31,
                      9,
                      false,
                      {"--depth", "8"},
                      "CZ3",
                      8},
        RoundTripCase{"palette_8_bits_cz1",
                      PngKind::Palette8,
                      17,
                      5,
                      true,
                      {"--format", "cz1", "--depth", "8"},
                      "CZ1",
                      8},
        RoundTripCase{"rgb_at_32_bits", PngKind::Rgb8, 31, 9, false, {"--depth=32"}, "CZ3", 32},
        RoundTripCase{"grey16_interlaced", PngKind::Grey16, 40, 23, true, {}, "CZ3", 24},
        RoundTripCase{
            "grey_trns", PngKind::GreyTrns, 40, 23, false, {"--format", "cz4"}, "CZ4", 32},
        RoundTripCase{"rgba16_cz0", PngKind::Rgba16, 40, 23, false, {"--format", "cz0"}, "CZ0", 32},
        RoundTripCase{"one_pixel", PngKind::Rgba8, 1, 1, false, {}, "CZ3", 32},
        RoundTripCase{"one_row", PngKind::Rgb8, 300, 1, false, {}, "CZ3", 24},
        RoundTripCase{"many_blocks", PngKind::Rgba8, 700, 300, false, {}, "CZ3", 32}),
    [](const ::testing::TestParamInfo<RoundTripCase>& param) {
      // Used as it stands, so the names in the table must be unique and made of letters, digits
      // and underscores.
      return std::string(param.param.name);
    });

// The plug-in's own BMP of every sample picture reads back: encoded like the
// original, it decodes to the same BMP and keeps the original's header.
TEST(EncodeBmp, PluginsOwnBmpOutputComesBackLikeTheOriginal) {
  ScratchDir dir;
  const std::string archive = SamplePath("misc/nonames.pak");
  // The archive is extracted twice, once as stored and once as BMP. The two folders are then
  // paired by the name up to its first dot: raw/x.CZ3 belongs to bmp/x.bmp.
  ASSERT_EQ(RunVesmar({"extract", archive, "-o", dir / "raw", "-q"}).status, 0);
  ASSERT_EQ(RunVesmar({"extract", archive, "--as", "bmpA", "-o", dir / "bmp", "-q"}).status, 0);
  int pictures = 0;
  for (const std::string& name : FilesUnder(dir / "raw")) {
    if (name.find(".CZ") == std::string::npos) continue;
    ++pictures;
    const std::string stem = name.substr(0, name.find('.'));
    const std::string original = dir / ("raw/" + name);
    // New files go directly into `dir`, beside the raw and bmp folders, so they do not overwrite
    // the files they are compared with.
    const std::string again = dir / (stem + ".cz");
    CliResult r = RunVesmar(
        {"encode", dir / ("bmp/" + stem + ".bmp"), "--like", original, "-o", again, "-q"});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(InfoOf(again), InfoOf(original)) << name;
    ASSERT_EQ(RunVesmar({"picture", again, "-o", dir / (stem + ".bmp"), "-q"}).status, 0);
    // Whole files are compared, so the BMP header has to match as well as the pixels.
    EXPECT_EQ(ReadFile(dir / (stem + ".bmp")), ReadFile(dir / ("bmp/" + stem + ".bmp"))) << name;
  }
  // Makes sure the loop did its work: with no pictures found, the test would otherwise pass
  // without checking anything.
  EXPECT_EQ(pictures, 3);
}

// Every header byte of a template travels: a 40 in headerLength, offsets,
// crop, bounds and tail; an option changes only its own field.
TEST(EncodeLike, KeepsTheTemplatesHeaderBytes) {
  kit::CzImage original;
  original.format = 1;
  original.width = 20;
  original.height = 10;
  original.bpp = 32;
  // Differs from the 36 bytes of a fresh header, so an encoder that filled in its own value
  // instead of copying the template's would be noticed.
  original.headerLength = 40;
  original.offsetX = 12;
  original.offsetY = 34;
  original.cropWidth = 56;
  original.cropHeight = 78;
  original.boundsWidth = 800;
  original.boundsHeight = 600;
  original.tailValue = 0x1234;
  original.pixels.assign(20 * 10 * 4, 0x80);
  const std::vector<std::uint8_t> cz = kit::WriteCz(original);
  ScratchDir dir;
  WriteFile(dir / "original.cz", cz);
  // The new picture has the template's size, 20 x 10, but other pixels. Width and height are part
  // of the bytes compared, so another size would make the headers differ.
  WriteFile(dir / "new.png", kit::WriteRgbaPng(kit::GradientNoisePixels(20, 10, 4, 3), 20, 10));
  ASSERT_EQ(RunVesmar({"encode", dir / "new.png", "--like", dir / "original.cz", "-o",
                       dir / "like.cz", "-q"})
                .status,
            0);
  const std::vector<std::uint8_t> like = ReadFile(dir / "like.cz");
  // Must stop the test when it fails: the comparison that follows reads 36 bytes without checking
  // the length.
  ASSERT_GE(like.size(), 36u);
  EXPECT_TRUE(std::equal(cz.begin(), cz.begin() + 36, like.begin()));
  ASSERT_EQ(RunVesmar({"encode", dir / "new.png", "--like", dir / "original.cz", "--offset", "7,8",
                       "-o", dir / "moved.cz", "-q"})
                .status,
            0);
  std::vector<std::uint8_t> moved = ReadFile(dir / "moved.cz");
  ASSERT_GE(moved.size(), 36u);
  // The offsets are two-byte fields at 16 and 18, low byte first. The old values 12 and 34 and the
  // new 7 and 8 are below 256, so the high bytes are 0 both times, and putting back the two low
  // bytes restores the template's header completely.
  EXPECT_EQ(moved[16], 7);
  EXPECT_EQ(moved[18], 8);
  moved[16] = cz[16];
  moved[18] = cz[18];
  EXPECT_TRUE(std::equal(cz.begin(), cz.begin() + 36, moved.begin()));
}

TEST(EncodeOptions, FreshHeaderTakesOffsetCropAndBounds) {
  ScratchDir dir;
  WriteFile(dir / "in.png", kit::MakePng(PngKind::Rgba8, 5, 4, false).png);
  ASSERT_EQ(RunVesmar({"encode", dir / "in.png", "--offset", "1,2", "--crop", "3,4", "--bounds",
                       "640,480", "-o", dir / "out.cz", "-q"})
                .status,
            0);
  // The whole text is compared, so a missing line, an extra one or another order fails as well.
  EXPECT_EQ(InfoOf(dir / "out.cz"),
            "format       CZ3\nsize         5 x 4\ndepth        32 bits per pixel\n"
            "header       36 bytes\noffset       1, 2\ncrop         3 x 4\n"
            "bounds       640 x 480\n");
}

TEST(EncodeOutput, DefaultNameAndExistingFiles) {
  // The steps build on one another: title.cz from the first run is what the later ones must keep,
  // refuse or replace, so their order matters.
  ScratchDir dir;
  WriteFile(dir / "title.png", kit::MakePng(PngKind::Rgb8, 3, 3, false).png);
  CliResult r = RunVesmar({"encode", "title.png"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "title.cz\n");
  const std::vector<std::uint8_t> first = ReadFile(dir / "title.cz");
  // A picture of another size under the same name: any replacement of title.cz from now on changes
  // its bytes and can be told from `first`.
  WriteFile(dir / "title.png", kit::MakePng(PngKind::Rgb8, 4, 4, false).png);
  r = RunVesmar({"encode", "title.png", "-k"}, dir.path());
  // With a single output, keeping the old file means that the request was not carried out, so
  // encode gives 1 where extract with -k gives 0.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("title.cz: exists; not replaced (-k)"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir / "title.cz"), first);
  ASSERT_EQ(chmod((dir / "title.cz").c_str(), 0444), 0);
  r = RunVesmar({"encode", "title.png"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  r = RunVesmar({"encode", "title.png", "--overwrite", "-q"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The file is still read-only from the chmod above, so this shows that --overwrite gets past the
  // mode.
  EXPECT_NE(ReadFile(dir / "title.cz"), first);
  r = RunVesmar({"encode", "title.png", "-O"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // title.cz now holds the 4 x 4 picture, so the same input sent to standard output must give the
  // same bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(r.out.begin(), r.out.end()), ReadFile(dir / "title.cz"));
  EXPECT_EQ(FilesUnder(dir.path()), (std::vector<std::string>{"title.cz", "title.png"}));
}

struct RefusalCase {
  const char* name;
  // Written as in.png whatever it contains, so the GIF case shows that the content is examined and
  // not just the extension.
  std::vector<std::uint8_t> input;
  std::vector<std::string> options;
  int status;
  const char* reason;
};

// Four channels of noise give the refusals what they need: transparent pixels, and at 40 x 40 =
// 1600 pixels room for more than 256 colours.
std::vector<std::uint8_t> NoisePng(std::uint32_t width, std::uint32_t height) {
  return kit::WriteRgbaPng(kit::GradientNoisePixels(width, height, 4, 1), width, height);
}

std::vector<RefusalCase> Refusals() {
  std::vector<std::uint8_t> damaged = NoisePng(40, 40);
  // Flips one bit in the middle of the file; PNG protects the contents of its chunks with a CRC,
  // so even this is detected.
  damaged[damaged.size() / 2] ^= 1;
  const std::vector<std::uint8_t> png = NoisePng(40, 40);
  // Status 2 is for command lines that cannot be accepted, such as "cz9", "deep", or 70000, which
  // is above the 65535 that two bytes can hold. Status 1 is for requests that are understood but
  // cannot be met, such as cz2 or a depth of 16. In "two_pictures" the option list carries a
  // second operand, and "template_not_cz" uses the input PNG as its own template.
  return {
      {"too_many_colours_for_8_bits", png, {"--depth", "8"}, 1, "more than 256 colours"},
      {"transparency_at_24_bits", png, {"--depth", "24"}, 1, "transparent pixels"},
      {"cz2", png, {"--format", "cz2"}, 1, "CZ2 pictures"},
      {"cz4_at_24_bits", png, {"--format", "cz4", "--depth", "24"}, 1, "CZ4: 32 bits"},
      {"depth_16", png, {"--depth", "16"}, 1, "8, 24 or 32"},
      {"template_not_cz", png, {"--like", "in.png"}, 1, "like in.png: the template is not"},
      {"template_missing", png, {"--like", "none.cz"}, 1, "none.cz: cannot be opened"},
      {"damaged_png", damaged, {}, 1, "damaged PNG"},
      {"not_a_picture", {'G', 'I', 'F', '8'}, {}, 1, "neither a PNG nor a BMP"},
      {"format_unknown", png, {"--format", "cz9"}, 2, "--format takes cz0, cz1, cz3 or cz4"},
      {"depth_not_a_number", png, {"--depth", "deep"}, 2, "--depth takes 8, 24 or 32"},
      {"offset_one_number", png, {"--offset", "5"}, 2, "--offset takes X,Y"},
      {"bounds_too_large", png, {"--bounds", "70000,1"}, 2, "--bounds takes W,H"},
      {"two_pictures", png, {"in.png"}, 2, "exactly one picture"},
      {"keep_and_overwrite", png, {"-k", "--overwrite"}, 2, "cannot be used together"},
  };
}

class EncodeRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(EncodeRefusal, SaysWhyAndWritesNothing) {
  const RefusalCase& c = GetParam();
  ScratchDir dir;
  WriteFile(dir / "in.png", c.input);
  // Relative names, with the command run in `dir`, keep the messages free of the scratch path, so
  // the table can spell out "like in.png".
  std::vector<std::string> args = {"encode", "in.png", "-o", "out.cz"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  CliResult r = RunVesmar(args, dir.path());
  EXPECT_EQ(r.status, c.status);
  EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  // Neither out.cz nor a temporary file may be left beside the input.
  EXPECT_EQ(FilesUnder(dir.path()), std::vector<std::string>{"in.png"});
}

INSTANTIATE_TEST_SUITE_P(Inputs, EncodeRefusal, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace e2e
