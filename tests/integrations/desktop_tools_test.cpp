// The desktop's own tools over the built loader and MIME types: gio names a
// CZ picture's type by name and by content and leaves freedesktop's PACK
// archives as they were; gdk-pixbuf-thumbnailer and vesmar-thumbnailer make
// 128-pixel thumbnails of the picture's colours. Tools that are not
// installed make their test say skipped.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"

// Runs real programs as child processes over pictures built in memory, then checks their exit
// status, the text they print or the thumbnail they leave. The environment is set as the program
// starts, and RunTool hands it to each child through environ. TwoHalves supplies the picture,
// ContentType picks gio's answer out of its output, and ExpectThumbnail checks the files of both
// thumbnailers.
extern char** environ;

namespace {

const bool kEnvironmentSet = [] {
  // The final 1 replaces a value already in the environment, so a desktop's own setting cannot
  // take the place of the built loader.
  setenv("GDK_PIXBUF_MODULE_FILE", VESMAR_PIXBUF_CACHE, 1);
  setenv("XDG_DATA_DIRS", VESMAR_TEST_XDG_DATA_DIRS, 1);
  return true;
}();

// `command -v` is built into the shell, hence std::system; it exits with 0 when the tool is found.
// The name goes in unquoted, so it must be a plain word.
bool Installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a program; its exit status and standard output.
int RunTool(std::vector<std::string> args, std::string& out) {
  out.clear();
  FILE* capture = tmpfile();
  if (capture == nullptr) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to a file, not a pipe, so the child can't block on a full pipe while the parent
  // waits for it to end before reading.
  posix_spawn_file_actions_adddup2(&actions, fileno(capture), 1);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
      waitpid(child, &status, 0) == child) {
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The child wrote through the same open file, which left the shared position at the end; without
  // this the read would find nothing.
  rewind(capture);
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, capture)) > 0) out.append(buffer, got);
  fclose(capture);
  return status;
}

// A 300 x 200 CZ3 picture, opaque red on the left half, half-transparent
// blue on the right.
std::vector<std::uint8_t> TwoHalves() {
  kit::CzImage image;
  image.format = 3;
  image.width = 300;
  image.height = 200;
  image.bpp = 32;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      // Columns 0 to 149 are red and 150 to 299 blue, so the edge falls at column 64 of a
      // 128-pixel thumbnail.
      if (x < 150) {
        image.pixels.insert(image.pixels.end(), {255, 0, 0, 255});
      } else {
        image.pixels.insert(image.pixels.end(), {0, 0, 255, 128});
      }
    }
  }
  return kit::WriteCz(image);
}

// Failures come back as texts in brackets, which equal no MIME type and show up in the failed
// comparison.
std::string ContentType(const std::string& path) {
  std::string out;
  if (RunTool({"gio", "info", "-a", "standard::content-type", path}, out) != 0)
    return "(gio failed)";
  const std::string key = "standard::content-type: ";
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return "(no type)";
  // find counts from the start of the output, so the key's position and length are taken off. With
  // the key at 2, its 24 characters and "image/x-cz", the newline is at 36 and the length is 36 -
  // 2 - 24 = 10.
  return out.substr(at + key.size(), out.find('\n', at) - at - key.size());
}

TEST(DesktopTools, GioNamesCzPicturesAndLeavesPackArchivesAlone) {
  ASSERT_TRUE(kEnvironmentSet);
  if (!Installed("gio")) GTEST_SKIP() << "gio is not installed (Debian package libglib2.0-bin)";
  kit::TempDir dir;
  const std::vector<std::uint8_t> picture = TwoHalves();
  EXPECT_EQ(ContentType(dir.Write("picture.cz", picture)), "image/x-cz");
  EXPECT_EQ(ContentType(dir.Write("PICTURE.CZ3", picture)), "image/x-cz");
  // With no extension to go by, the type has to come from the content.
  EXPECT_EQ(ContentType(dir.Write("no_extension", picture)), "image/x-cz");
  std::vector<std::uint8_t> pack = kit::Bytes("PACK");
  pack.resize(64, 0);
  EXPECT_EQ(ContentType(dir.Write("game.pak", pack)), "application/x-pak");
  std::vector<std::uint8_t> cz2 = picture;
  // Only this byte differs from the picture above, so it alone must cost the file its type.
  cz2[2] = '2';
  EXPECT_NE(ContentType(dir.Write("old_no_extension", cz2)), "image/x-cz");
}

// The thumbnail's size and its two colours (read back with gdk-pixbuf).
void ExpectThumbnail(const std::string& png) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(png.c_str(), &error);
  ASSERT_NE(pixbuf, nullptr) << error->message;
  EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 128);
  // 200 rows scaled by 128/300 give 85.3, kept as 85.
  EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 85);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  // Columns 10 and 110 of row 40 lie well away from the colour edge at 64, so scaling cannot blend
  // them. The 4 is the bytes per pixel, which holds because alpha was asserted first.
  const guchar* left = pixels + 40 * stride + 10 * 4;
  const guchar* right = pixels + 40 * stride + 110 * 4;
  EXPECT_EQ(std::vector<int>(left, left + 4), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{0, 0, 255, 128}));
  g_object_unref(pixbuf);
}

TEST(DesktopTools, GdkPixbufThumbnailerMakesA128PixelThumbnail) {
  if (!Installed("gdk-pixbuf-thumbnailer")) {
    GTEST_SKIP() << "gdk-pixbuf-thumbnailer is not installed (Debian package libgdk-pixbuf2.0-bin)";
  }
  kit::TempDir dir;
  const std::string picture = dir.Write("picture.cz", TwoHalves());
  std::string out;
  // A sanitized build's module needs its runtime in the thumbnailer too.
  const std::string preload = VESMAR_SANITIZER_PRELOAD;
  std::vector<std::string> command = {"gdk-pixbuf-thumbnailer", "-s", "128", picture,
                                      dir.path() + "/thumb.png"};
  if (!preload.empty()) {
    // Going through env sets the variables for the thumbnailer alone and leaves the test's own
    // process as it is.
    command.insert(command.begin(), {"env", "LD_PRELOAD=" + preload,
                                     "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"});
  }
  ASSERT_EQ(RunTool(command, out), 0);
  ExpectThumbnail(dir.path() + "/thumb.png");
}

TEST(DesktopTools, VesmarThumbnailerMakesA128PixelThumbnailAndRefusesWhatIsNoPicture) {
  kit::TempDir dir;
  const std::string picture = dir.Write("a picture.cz", TwoHalves());
  std::string out;
  ASSERT_EQ(RunTool({VESMAR_THUMBNAILER, "-s", "128", picture, dir.path() + "/thumb.png"}, out), 0);
  ExpectThumbnail(dir.path() + "/thumb.png");
  // As a file:// URI, the space escaped.
  ASSERT_EQ(RunTool({VESMAR_THUMBNAILER, "-s", "128", "file://" + dir.path() + "/a%20picture.cz",
                     dir.path() + "/uri.png"},
                    out),
            0);
  ExpectThumbnail(dir.path() + "/uri.png");
  // The name ends like a picture's, so the refusal has to come from the content.
  const std::string text = dir.Write("text.cz", kit::Bytes("no picture here, only words"));
  EXPECT_EQ(RunTool({VESMAR_THUMBNAILER, "-s", "128", text, dir.path() + "/none.png"}, out), 1);
  EXPECT_EQ(RunTool({VESMAR_THUMBNAILER, "-s", "x", picture, dir.path() + "/none.png"}, out), 1);
  // A missing output path gives status 2, apart from the 1 for a bad picture or size.
  EXPECT_EQ(RunTool({VESMAR_THUMBNAILER, picture}, out), 2);
}

}  // namespace
