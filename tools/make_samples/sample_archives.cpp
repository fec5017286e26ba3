// The contents of the sample archives. Names, sizes and header fields are
// chosen so that the title profiles recognise each archive (path, probe entry
// or exact entry count) and their rows apply: bases under differentials,
// canvases, scales, offsets, fills, mirrors and the mosaic. Colours are picked
// so that a wrongly placed differential is plain to see.
#include "sample_archives.h"

#include <functional>
#include <stdexcept>

namespace samples {

namespace {

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// The colours of one theme. Scene uses all four; Figure borrows sky for the body and sun for the
// frame; Tower and Filler take only sky and horizon.
struct Hue {
  Rgba sky, horizon, ground, sun;
};
// Six rows, and every lookup reduces its index with a literal % 6, so a changed row count means
// changing those too. Indexes must not be negative, since % keeps the sign.
constexpr Hue kHues[] = {
    {{40, 80, 200, 255}, {170, 210, 255, 255}, {60, 140, 60, 255}, {255, 210, 40, 255}},
    {{120, 30, 90, 255}, {255, 150, 90, 255}, {90, 70, 40, 255}, {255, 240, 200, 255}},
    {{10, 10, 50, 255}, {60, 60, 140, 255}, {30, 40, 30, 255}, {230, 230, 230, 255}},
    {{0, 120, 120, 255}, {180, 255, 230, 255}, {200, 180, 120, 255}, {255, 90, 60, 255}},
    {{90, 90, 90, 255}, {220, 220, 220, 255}, {120, 100, 80, 255}, {250, 250, 120, 255}},
    {{150, 0, 0, 255}, {255, 200, 0, 255}, {40, 0, 0, 255}, {255, 255, 255, 255}},
};

// A landscape: sky gradient, ground, a sun and a frame to show the edges.
Picture Scene(int width, int height, int hue) {
  const Hue& h = kHues[hue % 6];
  // The whole picture starts as ground and the sky covers the top three quarters: at height 720
  // that is rows 0 to 539, leaving 180 rows of ground.
  Picture picture = Blank(width, height, h.ground);
  Picture sky = Blank(width, height * 3 / 4, h.sky);
  Gradient(sky, h.sky, h.horizon, true);
  // Copies the sky pixel by pixel as 1x1 boxes. It must come before the sun and the box, which
  // would otherwise be painted over.
  for (int y = 0; y < sky.height; ++y) {
    for (int x = 0; x < width; ++x) Box(picture, x, y, 1, 1, sky.At(x, y));
  }
  Disc(picture, width * 3 / 4, height / 4, height / 8, h.sun);
  // The box stands on the horizon. For 1280x720 it starts at row 540 - 120 = 420 and is 120 high,
  // so it ends exactly where the ground begins.
  Box(picture, width / 8, height * 3 / 4 - height / 6, width / 6, height / 6, {150, 60, 40, 255});
  // Drawn last so that nothing covers the border.
  Frame(picture, 8, kWhite);
  return picture;
}

// A standing figure on a transparent (or, for 24-bit use, a plain) background.
Picture Figure(int width, int height, int hue, Rgba background) {
  const Hue& h = kHues[hue % 6];
  Picture picture = Blank(width, height, background);
  // The height is what remains after height / 3, not height * 2 / 3, so rounding leaves no gap at
  // the bottom: 700 gives 233 + 467 = 700.
  Box(picture, width / 4, height / 3, width / 2, height - height / 3, h.sky);
  // At 400x600 the head is centred on (200, 120) with radius 80, so it ends at row 200, where the
  // body starts. The charcg builders place their faces over this disc.
  Disc(picture, width / 2, height / 5, width / 5, {240, 200, 170, 255});
  Frame(picture, 3, h.sun);
  return picture;
}

// Eyes and a mouth, drawn over a figure's head; opaque on a transparent field.
Picture Face(int width, int height, Rgba field) {
  // The caller picks the field: kClear for 32-bit faces, or the head's own colour for the 24-bit
  // one, which has no alpha to hide its rectangle.
  Picture picture = Blank(width, height, field);
  Disc(picture, width / 4, height / 3, height / 6, kBlack);
  Disc(picture, width * 3 / 4, height / 3, height / 6, kBlack);
  Box(picture, width / 4, height * 2 / 3, width / 2, height / 8, {200, 30, 30, 255});
  return picture;
}

// A ball with a half-transparent ring, for differentials over scenes.
Picture Ball(int size, Rgba color) {
  Picture picture = Blank(size, size, kClear);
  // The larger disc goes first and the solid one covers its middle, so only the outer band stays
  // at alpha 128. For size 240 the radii are 119 and 90, a ring 29 pixels wide.
  Disc(picture, size / 2, size / 2, size / 2 - 1, {color.r, color.g, color.b, 128});
  Disc(picture, size / 2, size / 2, size / 2 - size / 8, color);
  return picture;
}

// Three panels stacked top to bottom showing 3, 2 and 1 discs: each virtual
// "tate" entry shows one panel, so the count tells which one it is.
Picture Tower(int hue) {
  // The height is 3 * 960, one full 1280x960 picture for each panel.
  Picture picture = Blank(1280, 2880, kBlack);
  for (int panel = 0; panel < 3; ++panel) {
    Picture part = Blank(1280, 960, kBlack);
    // Each panel takes the next theme, so Tower(0) uses rows 0 to 2 and Tower(3) rows 3 to 5, and
    // the two towers share no theme.
    Gradient(part, kHues[(hue + panel) % 6].sky, kHues[(hue + panel) % 6].horizon, true);
    int discs = 3 - panel;
    // Centres are 320 apart with radius 120, so the discs never touch: three sit at x = 320, 640
    // and 960, and a single one at 320.
    for (int i = 0; i < discs; ++i) Disc(part, 320 + 320 * i, 480, 120, kWhite);
    // Each panel gets its own frame before it is copied, so a cut at the wrong row shows as a
    // misplaced border.
    Frame(part, 12, kWhite);
    for (int y = 0; y < 960; ++y) {
      // Panel 1 lands on rows 960 to 1919 and panel 2 on rows 1920 to 2879.
      for (int x = 0; x < 1280; ++x) Box(picture, x, panel * 960 + y, 1, 1, part.At(x, y));
    }
  }
  return picture;
}

// A mosaic tile: one solid colour and a white disc.
Picture Tile(Rgba color) {
  // The disc is the same on every tile, so only the colour tells one tile from another.
  Picture picture = Blank(1280, 960, color);
  Disc(picture, 640, 480, 240, kWhite);
  return picture;
}

// Small stand-ins for the hundreds of numbered entries that only fill the count.
Picture Filler(int number) {
  Picture picture = Blank(16, 16, kBlack);
  // Both themes and the direction repeat every six numbers, so fillers 1 and 7 are identical. A
  // filler's look alone does not prove which entry was read.
  Gradient(picture, kHues[number % 6].sky, kHues[(number + 3) % 6].horizon, number % 2 == 0);
  return picture;
}

// Bounds come before offsets, and all four share one type, so swapped arguments compile without
// complaint. Fields not set here, such as tailValue, keep the defaults of CzPlacement.
CzPlacement Cz(int format, int bpp, std::uint16_t boundsWidth = 0, std::uint16_t boundsHeight = 0,
               std::uint16_t offsetX = 0, std::uint16_t offsetY = 0) {
  CzPlacement placement;
  placement.format = format;
  placement.bpp = bpp;
  placement.boundsWidth = boundsWidth;
  placement.boundsHeight = boundsHeight;
  placement.offsetX = offsetX;
  placement.offsetY = offsetY;
  return placement;
}

// Meant for pictures that need no canvas: Cz leaves the bounds and offsets at zero here.
CzPlacement Bare(int format, int bpp) {  // base header only
  CzPlacement placement = Cz(format, bpp);
  placement.headerLength = 15;
  return placement;
}

// Leaves bytes empty; BuildSampleArchive fills them from picture and placement. The picture is
// taken by value, so a temporary is moved in while a named one, such as a logo, is copied.
SampleEntry PictureEntry(const std::string& name, Picture picture, const CzPlacement& placement) {
  SampleEntry entry;
  entry.name = name;
  entry.isPicture = true;
  entry.placement = placement;
  entry.picture = std::move(picture);  // encoded once the archive is complete
  return entry;
}

// The bytes are final as given. The encoding pass rewrites only entries flagged as pictures, and
// this function does not set that flag.
SampleEntry DataEntry(const std::string& name, std::vector<std::uint8_t> bytes) {
  SampleEntry entry;
  entry.name = name;
  entry.bytes = std::move(bytes);
  return entry;
}

// A numbered archive of `count` entries: fillers, except the numbers given.
SampleArchive Numbered(const std::string& path, int count,
                       std::vector<std::pair<int, SampleEntry>> real) {
  SampleArchive archive;
  archive.path = path;
  // Without names an entry is known only by its position, so the order of the vector is the
  // numbering.
  archive.names = false;
  // Every slot is filled first and the real entries then replace some of them, which keeps the
  // total at exactly count however many are given.
  for (int number = 1; number <= count; ++number) {
    archive.entries.push_back(PictureEntry("", Filler(number), Bare(0, 24)));
  }
  // Numbers count from 1 and must lie within 1 to count; number 1 goes to index 0. If a number is
  // given twice, the later pair wins.
  for (auto& [number, entry] : real) archive.entries[static_cast<std::size_t>(number - 1)] = entry;
  return archive;
}

// ---- title profile 0 -------------------------------------------------------

SampleArchive Profile0Charcg() {
  // The second field is names: true stores the entry names in the archive, where Numbered sets it
  // to false.
  SampleArchive a{"profile0/charcg.pak", true, {}};
  // cgak1? : base cgak10, 15 pixels down. 24-bit pieces are copied, not blended.
  a.entries.push_back(PictureEntry("cgak10", Figure(400, 600, 0, {90, 90, 110, 255}), Cz(3, 24)));
  // The 120x60 face at (140, 90) lies wholly inside the head of cgak10, centred on (200, 120) with
  // radius 80. Its field has the head's colour, so only eyes and mouth stand out when it is in
  // place.
  a.entries.push_back(
      PictureEntry("cgak15", Face(120, 60, {240, 200, 170, 255}), Cz(1, 24, 0, 0, 140, 90)));
  a.entries.push_back(PictureEntry("cgak10a", Figure(400, 600, 1, kClear), Cz(3, 32)));
  // cgmk1? : a 960x720 canvas, 65 pixels up, base cgmk10.
  a.entries.push_back(
      PictureEntry("cgmk10", Figure(500, 700, 2, kClear), Cz(4, 32, 960, 720, 230, 80)));
  // On the canvas the head of cgmk10 is centred on (230 + 250, 80 + 140) = (480, 220) with radius
  // 100, and this face covers 400 to 560 by 170 to 250. Moving the figure means moving the face as
  // well.
  a.entries.push_back(PictureEntry("cgmk11", Face(160, 80, kClear), Cz(3, 32, 960, 720, 400, 170)));
  return a;
}

SampleArchive Profile0Bgcg() {
  SampleArchive a{"profile0/bgcg.pak", true, {}};
  a.entries.push_back(PictureEntry("bg001ks", Scene(1280, 720, 0), Cz(3, 24, 1280, 720)));
  a.entries.push_back(PictureEntry("bg112", Scene(1280, 720, 1), Cz(3, 24, 1280, 720)));
  a.entries.push_back(PictureEntry("cgbg01", Scene(640, 480, 3), Cz(1, 24)));
  // The towers carry no bounds; their height of 2880 holds the three panels.
  a.entries.push_back(PictureEntry("tate_all", Tower(0), Cz(3, 24)));
  a.entries.push_back(PictureEntry("tate_ally", Tower(3), Cz(3, 24)));
  a.entries.push_back(PictureEntry("fly01", Tile({200, 40, 40, 255}), Cz(3, 24, 1280, 960)));
  a.entries.push_back(PictureEntry("fly02", Tile({40, 160, 40, 255}), Cz(3, 24, 1280, 960)));
  a.entries.push_back(PictureEntry("fly03", Tile({40, 60, 200, 255}), Cz(3, 24, 1280, 960)));
  a.entries.push_back(PictureEntry("fly04", Tile({200, 180, 30, 255}), Cz(3, 24, 1280, 960)));
  return a;
}

SampleArchive Profile0Eventcg() {
  SampleArchive a{"profile0/eventcg.pak", true, {}};
  a.entries.push_back(PictureEntry("fgay02b", Scene(1280, 960, 2), Cz(3, 24, 1280, 960)));
  a.entries.push_back(
      PictureEntry("fgay02a", Ball(240, {255, 255, 255, 255}), Cz(3, 32, 1280, 960, 500, 300)));
  a.entries.push_back(PictureEntry("fgay05a", Scene(1280, 960, 0), Cz(3, 24, 1280, 960)));
  // Covers rows 500 to 799, across the horizon of the scene at row 720, so both sky and ground lie
  // behind the half-transparent ring.
  a.entries.push_back(
      PictureEntry("fgay05c", Ball(300, {230, 30, 30, 255}), Cz(4, 32, 1280, 960, 700, 500)));
  a.entries.push_back(PictureEntry("fgay03b", Scene(1280, 960, 4), Cz(1, 24, 1280, 960)));
  return a;
}

SampleArchive Profile0Syscg() {
  SampleArchive a{"profile0/syscg.pak", true, {}};
  a.entries.push_back(PictureEntry("title_bg", Scene(1280, 960, 5), Cz(3, 24, 1280, 960)));
  Picture logo = Blank(700, 300, kClear);
  // Alpha 200 makes the plate partly transparent, so a blended logo differs from a copied one. A
  // margin of 20 pixels stays clear on all sides.
  Box(logo, 20, 20, 660, 260, {250, 250, 250, 200});
  Disc(logo, 150, 150, 110, {220, 40, 120, 255});
  // No bounds or offsets here, so nothing in this entry says where the logo goes, unlike logo2
  // below.
  a.entries.push_back(PictureEntry("title_logo", logo, Cz(3, 32)));
  Picture logo2 = Blank(400, 200, kClear);
  Disc(logo2, 200, 100, 90, {40, 200, 220, 255});
  a.entries.push_back(PictureEntry("logo2", logo2, Cz(3, 32, 1280, 720, 500, 300)));
  return a;
}

SampleArchive Profile0Othcg() {
  SampleArchive a{"profile0/othcg.pak", true, {}};
  a.entries.push_back(PictureEntry("s_ayu1", Figure(800, 600, 3, {250, 240, 220, 255}), Cz(3, 24)));
  a.entries.push_back(PictureEntry("sayu_01", Figure(800, 600, 4, kClear), Cz(3, 32)));
  return a;
}

// ---- title profile 1 -------------------------------------------------------

SampleArchive Profile1Charcg() {
  SampleArchive a{"profile1/charcg.pak", true, {}};
  // Bounds 1280 wide: 960x720 canvas, 160 to the left (cghh0*: one back).
  a.entries.push_back(
      PictureEntry("cghh01", Figure(400, 700, 0, kClear), Cz(3, 32, 1280, 960, 440, 200)));
  // Centred on (640, 340), the same point as the head of cghh01: 440 + 200 across and 200 + 140
  // down.
  a.entries.push_back(
      PictureEntry("cghh05", Face(160, 80, kClear), Cz(3, 32, 1280, 960, 560, 300)));
  a.entries.push_back(
      PictureEntry("cghh01n", Figure(400, 700, 5, kClear), Cz(4, 32, 1280, 960, 440, 200)));
  // The same drawing and position as cghh05, so only the body beneath, theme 5 instead of theme 0,
  // shows which figure it was laid over.
  a.entries.push_back(
      PictureEntry("cghh05n", Face(160, 80, kClear), Cz(3, 32, 1280, 960, 560, 300)));
  a.entries.push_back(
      PictureEntry("cgka10", Figure(400, 700, 3, kClear), Cz(3, 32, 1280, 960, 300, 200)));
  a.entries.push_back(
      PictureEntry("cgka13", Face(160, 80, kClear), Cz(3, 32, 1280, 960, 420, 300)));
  return a;
}

SampleArchive Profile1Bgcg() {
  SampleArchive a{"profile1/bgcg.pak", true, {}};
  a.entries.push_back(PictureEntry("bg003_1", Scene(1280, 720, 3), Cz(3, 24, 1280, 720)));
  a.entries.push_back(PictureEntry("bg008", Scene(1280, 960, 1), Cz(3, 24, 1280, 960)));
  a.entries.push_back(PictureEntry("bg010", Scene(1280, 720, 4), Cz(3, 24, 1280, 720)));
  a.entries.push_back(
      PictureEntry("bg010b", Ball(200, {30, 30, 230, 255}), Cz(3, 32, 1280, 720, 300, 400)));
  return a;
}

SampleArchive Profile1Eventcg() {
  SampleArchive a{"profile1/eventcg.pak", true, {}};
  a.entries.push_back(PictureEntry("d_dash01", Scene(1280, 960, 5), Cz(3, 24, 1280, 960)));
  a.entries.push_back(PictureEntry("fgmz16", Scene(1280, 960, 2), Cz(3, 24, 1280, 960)));
  a.entries.push_back(PictureEntry("fgka02a", Scene(1280, 720, 0), Cz(3, 24, 1280, 720)));
  a.entries.push_back(
      PictureEntry("fgka02b", Ball(260, {250, 120, 0, 255}), Cz(3, 32, 1280, 720, 820, 260)));
  return a;
}

SampleArchive Profile1Syscg() {
  SampleArchive a{"profile1/syscg.pak", true, {}};
  a.entries.push_back(PictureEntry("scenario_bg", Scene(1280, 720, 1), Cz(3, 24, 1280, 720)));
  a.entries.push_back(PictureEntry("scenario_bg_hat", Ball(220, {255, 255, 0, 255}),
                                   Cz(3, 32, 1280, 720, 600, 200)));
  a.entries.push_back(PictureEntry("title1", Scene(1280, 720, 3), Cz(3, 24, 1280, 720)));
  // This logo fills the whole canvas and needs no offset: the disc's place inside the picture does
  // the positioning, where profile 0 uses a small picture with offsets.
  Picture logo = Blank(1280, 720, kClear);
  Disc(logo, 640, 380, 100, {255, 60, 160, 255});
  a.entries.push_back(PictureEntry("logo2", logo, Cz(3, 32, 1280, 720)));
  return a;
}

SampleArchive Profile1Othcg() {
  SampleArchive a{"profile1/othcg.pak", true, {}};
  a.entries.push_back(PictureEntry("aug_01", Scene(640, 480, 0), Cz(0, 24)));
  a.entries.push_back(PictureEntry("day_01", Scene(1280, 720, 4), Cz(3, 24, 1280, 720)));
  return a;
}

// ---- title profile 2: archives known by their entry counts -----------------

SampleEntry NumberedScene(int width, int height, int hue, std::uint16_t boundsHeight,
                          std::uint16_t tail = 0) {
  // The bounds take the picture's own width, which must fit 16 bits, while their height is passed
  // separately. A tail of 0 is the default.
  CzPlacement placement = Cz(3, 24, static_cast<std::uint16_t>(width), boundsHeight);
  placement.tailValue = tail;
  return PictureEntry("", Scene(width, height, hue), placement);
}

SampleEntry NumberedBall(int size, Rgba color, std::uint16_t boundsWidth,
                         std::uint16_t boundsHeight, std::uint16_t x, std::uint16_t y,
                         std::uint16_t tail = 0) {
  // The ball's size does not enter the bounds, so callers must choose x and y that keep it inside
  // them.
  CzPlacement placement = Cz(3, 32, boundsWidth, boundsHeight, x, y);
  placement.tailValue = tail;
  return PictureEntry("", Ball(size, color), placement);
}

SampleArchive Profile2Charcg() {
  // 1910 entries; bounds 1280x820 with tail 820 place pictures 169 to the left.
  return Numbered("profile2/charcg.pak", 1910,
                  {{1, NumberedScene(1280, 820, 0, 820, 820)},
                   {2, NumberedScene(1280, 820, 3, 820, 820)},
                   {3, NumberedBall(200, {230, 30, 30, 255}, 1280, 820, 300, 300, 820)},
                   {4, NumberedBall(200, {30, 200, 30, 255}, 1280, 820, 700, 300, 820)},
                   {5, NumberedBall(160, {250, 250, 250, 255}, 1280, 820, 500, 500, 820)},
                   {367, NumberedScene(1280, 820, 1, 820, 820)},
                   {378, NumberedScene(1280, 820, 5, 820, 820)},
                   {535, NumberedBall(240, {40, 40, 240, 255}, 1280, 820, 520, 280, 820)}});
}

SampleArchive Profile2Bgcg() {
  // Entry 150 is two 720-row screens tall. Its horizon is at row 1080, so the upper screen shows
  // only sky behind the sun and the lower one holds the ground.
  return Numbered("profile2/bgcg.pak", 266,
                  {{134, NumberedScene(1280, 720, 2, 720)},
                   {150, NumberedScene(1280, 1440, 4, 1440)},
                   {252, NumberedScene(1280, 720, 0, 720)}});
}

SampleArchive Profile2Eventcg() {
  SampleArchive a = Numbered("profile2/eventcg.pak", 325,
                             {{2, NumberedScene(1280, 960, 1, 960)},
                              {3, NumberedBall(260, {240, 240, 40, 255}, 1280, 960, 200, 500)},
                              {4, NumberedBall(260, {240, 40, 240, 255}, 1280, 960, 800, 500)}});
  // A direct index counts from 0, so this replaces entry number 221; the list passed to Numbered
  // counts from 1.
  a.entries[220] = PictureEntry("", Scene(800, 600, 5), Cz(1, 24, 800, 600));
  return a;
}

SampleArchive Profile2Syscg() {
  SampleArchive a{"profile2/syscg.pak", true, {}};
  a.entries.push_back(PictureEntry("tt_tta_bg06", Scene(320, 120, 2), Cz(3, 24)));
  a.entries.push_back(PictureEntry("title01", Scene(1280, 720, 1), Cz(3, 24, 1280, 720)));
  a.entries.push_back(PictureEntry("title03", Scene(1280, 720, 3), Cz(3, 24, 1280, 720)));
  return a;
}

SampleArchive Profile2Othcg() {
  SampleArchive a{"profile2/othcg.pak", true, {}};
  a.entries.push_back(PictureEntry("ed01_umb", Scene(640, 480, 5), Cz(1, 24)));
  a.entries.push_back(PictureEntry("ed05_bg00", Scene(1067, 1067, 0), Cz(3, 24)));
  a.entries.push_back(PictureEntry("fgsy05a_", Figure(928, 600, 2, kClear), Cz(3, 32)));
  return a;
}

// ---- other archives ----------------------------------------------------------

SampleArchive NoNames() {
  // With no names to go by, only the bytes tell the kinds of entry apart, so this archive mixes
  // pictures of three depths with sound data.
  SampleArchive a{"misc/nonames.pak", false, {}};
  Picture gradient = Blank(97, 31, kBlack);  // odd width: rows carry padding
  Gradient(gradient, {255, 0, 0, 255}, {0, 0, 255, 255}, false);
  a.entries.push_back(PictureEntry("", gradient, Bare(0, 24)));
  // An 8-bit index reaches at most 256 colours, so whatever is drawn here must stay within that.
  Picture discs = Blank(64, 64, {20, 20, 60, 255});  // few colours: stored with a palette
  Disc(discs, 20, 20, 14, {255, 200, 0, 255});
  Disc(discs, 44, 44, 14, {0, 200, 255, 128});
  a.entries.push_back(PictureEntry("", discs, Bare(1, 8)));
  Picture fade = Blank(80, 60, kBlack);
  // Alpha falls from 255 to 0 along with the colours, which is why this picture is stored with 32
  // bits.
  Gradient(fade, {0, 255, 0, 255}, {255, 0, 255, 0}, true);
  a.entries.push_back(PictureEntry("", fade, Bare(4, 32)));
  a.entries.push_back(DataEntry("", OggStream(7, 200)));
  // Only the RIFF and WAVE marks matter here; the rest is plain text, so the entry can be
  // recognised but not played.
  std::vector<std::uint8_t> wave = kit::Bytes("RIFF");
  wave.insert(wave.end(), {0x10, 0, 0, 0});
  for (std::uint8_t byte : kit::Bytes("WAVEfmt data of a wave file")) wave.push_back(byte);
  a.entries.push_back(DataEntry("", wave));
  return a;
}

SampleArchive Audio() {
  SampleArchive a{"misc/audio.pak", true, {}};
  // One stream is wrapped by OggPak under a name without an extension, the next is stored plain as
  // .ogg, so both forms of sound are covered.
  a.entries.push_back(DataEntry("voice01", kit::OggPak(OggStream(1, 300))));
  a.entries.push_back(DataEntry("bgm01.ogg", OggStream(2, 120)));
  a.entries.push_back(DataEntry("readme.txt", kit::Bytes("Sample archive for vesmar.\n")));
  Picture icon = Blank(48, 48, {250, 250, 250, 255});
  Disc(icon, 24, 24, 18, {200, 30, 30, 255});
  a.entries.push_back(PictureEntry("icon", icon, Cz(1, 24)));
  return a;
}

// Names as the titles store them: Shift-JIS (code page 932), and one whose
// bytes are not Shift-JIS at all, which must still come out under a name.
SampleArchive Names() {
  SampleArchive a{"misc/names.pak", true, {}};
  Picture sign = Blank(40, 24, {30, 60, 120, 255});
  Disc(sign, 20, 12, 9, {250, 250, 250, 255});
  // Written as hex escapes so that the bytes do not depend on the encoding of the source file. An
  // escape swallows every hex digit after it, so a name going on with a digit or a to f needs a
  // split literal.
  a.entries.push_back(PictureEntry("\x83\x65\x83\x58\x83\x67", sign, Cz(1, 24)));  // テスト
  a.entries.push_back(DataEntry("\x83\x81\x83\x82.txt",
                                kit::Bytes("A note stored under a Japanese name.\n")));  // メモ
  // In Shift-JIS 0x81 opens a two-byte character, but 0x20 is too low to be its second byte, and
  // 0xff starts no character.
  a.entries.push_back(
      DataEntry("odd\x81\x20\xff.bin", kit::Bytes("Bytes that are not Shift-JIS.\n")));
  return a;
}

// Pairs a path with the function that builds its archive, so paths can be listed without building
// anything.
struct Builder {
  const char* path;
  SampleArchive (*build)();
};

// Each path must match the one its builder sets, and must appear once: lookup stops at the first
// match, and make_samples would have two workers writing the same temporary file. The order here
// is the order of the printed list.
constexpr Builder kBuilders[] = {
    {"profile0/charcg.pak", Profile0Charcg},
    {"profile0/bgcg.pak", Profile0Bgcg},
    {"profile0/eventcg.pak", Profile0Eventcg},
    {"profile0/syscg.pak", Profile0Syscg},
    {"profile0/othcg.pak", Profile0Othcg},
    {"profile1/charcg.pak", Profile1Charcg},
    {"profile1/bgcg.pak", Profile1Bgcg},
    {"profile1/eventcg.pak", Profile1Eventcg},
    {"profile1/syscg.pak", Profile1Syscg},
    {"profile1/othcg.pak", Profile1Othcg},
    {"profile2/charcg.pak", Profile2Charcg},
    {"profile2/bgcg.pak", Profile2Bgcg},
    {"profile2/eventcg.pak", Profile2Eventcg},
    {"profile2/syscg.pak", Profile2Syscg},
    {"profile2/othcg.pak", Profile2Othcg},
    {"misc/nonames.pak", NoNames},
    {"misc/audio.pak", Audio},
    {"misc/names.pak", Names},
};

}  // namespace

// The pointer leads into entries and lasts only while the archive lives and that vector is not
// changed. The first match wins, so in an archive without names an empty string finds entry 1; an
// unknown name gives nullptr.
const SampleEntry* SampleArchive::Find(const std::string& name) const {
  for (const SampleEntry& entry : entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Copies each entry's current bytes in order, so pictures must have been encoded first; otherwise
// they go in empty.
std::vector<std::uint8_t> SampleArchive::PakBytes() const {
  kit::PakPlan plan;
  plan.names = names;
  for (const SampleEntry& entry : entries) {
    kit::PakItem item;
    item.name = entry.name;
    item.bytes = entry.bytes;
    plan.entries.push_back(std::move(item));
  }
  return kit::BuildPak(plan);
}

std::vector<std::string> SampleArchivePaths() {
  std::vector<std::string> paths;
  for (const Builder& builder : kBuilders) paths.push_back(builder.path);
  return paths;
}

// Builds a new archive on every call. With encode false, picture entries keep empty bytes but
// still hold picture and placement, enough for a caller that wants only the expected image.
SampleArchive BuildSampleArchive(const std::string& path, bool encode) {
  for (const Builder& builder : kBuilders) {
    if (path != builder.path) continue;
    SampleArchive archive = builder.build();
    if (encode) {
      for (SampleEntry& entry : archive.entries) {
        // Data entries are skipped because their bytes are already final.
        if (entry.isPicture) entry.bytes = EncodeCz(entry.picture, entry.placement);
      }
    }
    return archive;
  }
  // Paths must match the table exactly, including the forward slash. In make_samples the worker
  // catches this and reports it with the path.
  throw std::invalid_argument("no sample archive " + path);
}

}  // namespace samples
