// The gdk-pixbuf loader: through gdk-pixbuf itself (the module found by its
// loaders.cache), every CZ picture of the samples, named .cz or with no
// extension at all, gives the library's own pixels; incremental loads and
// header-only queries agree; refusals are GErrors. Called directly, every
// fuzz-corpus input and cut-down variants of it either load or fail with a
// GError, never both or neither (and, in the sanitizer build, never crash).
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "api/archive_access.h"
#include "api/picture_access.h"
#include "kit/cz_writer.h"
#include "kit/temp_file.h"
#include "sample_archives.h"

// Exercises the loader by two routes: through gdk-pixbuf's public calls, which find the module by
// the environment set at start-up, and through the function table that fill_vtable fills. The
// sample pictures are gathered once, from archives made on demand, and the library's own decoder
// decides which of them must load and with which pixels. RgbaOf brings a pixbuf into the library's
// layout so that whole pictures can be compared. The corpus test expects no particular picture,
// only that each input ends in a pixbuf or a GError, both whole and in pieces.
extern "C" void fill_vtable(GdkPixbufModule* module);

namespace {

namespace fs = std::filesystem;

// gdk-pixbuf finds the built module through its loaders.cache, and the type
// of a file through the build's MIME database; both read before first use.
const bool kEnvironmentSet = [] {
  setenv("GDK_PIXBUF_MODULE_FILE", VESMAR_PIXBUF_CACHE, 1);
  setenv("XDG_DATA_DIRS", VESMAR_TEST_XDG_DATA_DIRS, 1);
  return true;
}();

struct CzFile {
  std::string label;  // archive and entry
  std::vector<std::uint8_t> bytes;
};

// The static's initializer runs once, at the first call. An existing misc folder is taken as the
// finished set and reused; otherwise the sample maker is run first.
const std::string& SamplesDir() {
  static const std::string dir = [] {
    const std::string samples = VESMAR_E2E_SAMPLES;
    if (!fs::exists(samples + "/misc")) {
      // The single quotes keep a path with spaces together as one argument.
      std::system((std::string(VESMAR_MAKE_SAMPLES) + " '" + samples + "' >/dev/null").c_str());
    }
    return samples;
  }();
  return dir;
}

// Every CZ entry of every sample archive, as its bytes.
const std::vector<CzFile>& SampleCzFiles() {
  // Built at the first call and kept for the whole run, so the references that tests hold into it
  // stay valid.
  static const std::vector<CzFile> files = [] {
    std::vector<CzFile> found;
    for (const std::string& path : samples::SampleArchivePaths()) {
      vesmar::api::Archive archive;
      std::string error;
      // An archive that does not open is passed over here; the count asserted in the first test
      // guards against too few pictures being left.
      if (!vesmar::api::OpenArchive(SamplesDir() + "/" + path, archive, error)) continue;
      for (const vesmar::api::ArchiveEntry& entry : archive.entries) {
        CzFile file;
        // The picture flag is tested first, so entries of other kinds are never read.
        if (!entry.picture || !vesmar::api::ReadWholeEntry(archive, entry.index, file.bytes)) {
          continue;
        }
        file.label = path + ":" + entry.name;
        found.push_back(std::move(file));
      }
    }
    return found;
  }();
  return files;
}

// The pixbuf's pixels as RGBA rows without padding (A 255 without alpha).
std::vector<std::uint8_t> RgbaOf(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  // The cast comes first so that the product is worked out in std::size_t and not in int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < height; ++y) {
    // Rows start a stride apart, which can be more than width times channels: five RGB pixels take
    // 15 bytes, but the next row may start at 16.
    const guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    // The source moves on by 3 or 4 bytes a pixel and the output always by 4.
    for (int x = 0; x < width; ++x, p += channels, out += 4) {
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = channels == 4 ? p[3] : 255;
    }
  }
  return rgba;
}

// A null pixbuf ends the check at once, as the calls after it would read from it.
void ExpectPixels(GdkPixbuf* pixbuf, const vesmar::api::RgbaPicture& expected) {
  ASSERT_NE(pixbuf, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), static_cast<int>(expected.width));
  EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), static_cast<int>(expected.height));
  EXPECT_EQ(gdk_pixbuf_get_has_alpha(pixbuf), expected.alpha);
  EXPECT_TRUE(RgbaOf(pixbuf) == expected.pixels);
}

// Decodes the same bytes with the library for the expected picture, for tests that have not done
// so themselves.
void ExpectLibraryPixels(GdkPixbuf* pixbuf, const std::vector<std::uint8_t>& cz) {
  vesmar::api::RgbaPicture expected;
  std::string error;
  ASSERT_TRUE(vesmar::api::DecodeCzRgba(cz.data(), cz.size(), expected, error)) << error;
  ExpectPixels(pixbuf, expected);
}

TEST(PixbufLoader, EverySamplePictureGivesTheLibrarysPixelsWithAndWithoutExtension) {
  ASSERT_TRUE(kEnvironmentSet);
  // Without a floor, the loop below would pass on an empty list.
  ASSERT_GT(SampleCzFiles().size(), 20u);
  kit::TempDir dir;
  std::size_t n = 0, decodable = 0;
  for (const CzFile& file : SampleCzFiles()) {
    SCOPED_TRACE(file.label);
    // The running number keeps the file names of different pictures apart in the one folder.
    const std::string stem = "picture" + std::to_string(n++);
    vesmar::api::RgbaPicture decoded;
    std::string reason;
    const bool decodes =
        vesmar::api::DecodeCzRgba(file.bytes.data(), file.bytes.size(), decoded, reason);
    decodable += decodes ? 1 : 0;
    // The name without an extension makes gdk-pixbuf choose the loader by content.
    for (const std::string& name : {stem + ".cz", stem}) {
      const std::string path = dir.Write(name, file.bytes);
      GError* error = nullptr;
      GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
      if (!decodes) {
        // What the library refuses, the loader refuses, saying so.
        EXPECT_EQ(pixbuf, nullptr) << name;
        ASSERT_NE(error, nullptr) << name;
        EXPECT_EQ(error->domain, GDK_PIXBUF_ERROR);
        // Resets the pointer to null; both names and all pictures go through this loop, and each
        // starts without an error.
        g_clear_error(&error);
        continue;
      }
      ASSERT_NE(pixbuf, nullptr) << name << ": " << (error ? error->message : "");
      ExpectPixels(pixbuf, decoded);
      g_object_unref(pixbuf);
      // The size from the header alone, as file managers ask for it.
      gint width = 0, height = 0;
      // The format belongs to gdk-pixbuf and is not freed, while the name asked of it below is a
      // copy that must be.
      GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path.c_str(), &width, &height);
      ASSERT_NE(format, nullptr);
      gchar* formatName = gdk_pixbuf_format_get_name(format);
      EXPECT_STREQ(formatName, "cz");
      g_free(formatName);
      EXPECT_EQ(width, static_cast<gint>(decoded.width));
      EXPECT_EQ(height, static_cast<gint>(decoded.height));
    }
  }
  // More than half must decode, so that the test cannot pass on matching refusals alone.
  EXPECT_GT(decodable, SampleCzFiles().size() / 2);
}

TEST(PixbufLoader, IncrementalLoadsInAnyPiecesGiveTheSamePixels) {
  const CzFile& file = SampleCzFiles().front();  // one the library decodes
  // Single bytes split the header at every possible place, 7 gives pieces that line up with no
  // power of two, and 4096 is a usual buffer size.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    GError* error = nullptr;
    // Asking for the type by name leaves out the guess by content, so even a first piece of one
    // byte goes to this loader.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("cz", &error);
    ASSERT_NE(loader, nullptr) << error->message;
    for (std::size_t at = 0; at < file.bytes.size(); at += piece) {
      // The last piece takes what is left: 10 bytes in pieces of 7 go as 7 and 3.
      const std::size_t length = std::min(piece, file.bytes.size() - at);
      ASSERT_TRUE(gdk_pixbuf_loader_write(loader, file.bytes.data() + at, length, &error));
    }
    ASSERT_TRUE(gdk_pixbuf_loader_close(loader, &error)) << error->message;
    // The pixbuf belongs to the loader, so it is compared before the loader is released.
    ExpectLibraryPixels(gdk_pixbuf_loader_get_pixbuf(loader), file.bytes);
    g_object_unref(loader);
  }
}

TEST(PixbufLoader, RefusalsAreGErrorsFromTheHeader) {
  kit::CzImage cz2;
  cz2.format = 2;
  cz2.width = 4;
  cz2.height = 4;
  cz2.bpp = 24;
  // 4 x 4 pixels of 3 bytes are 48.
  cz2.pixels.assign(48, 7);
  kit::CzImage huge;
  huge.format = 3;
  // As 32-bit pixels this would need 19999 x 19999 x 4 = 1,599,840,004 bytes. No pixels are
  // supplied, so the refusal has to rest on the stated size.
  huge.width = 19999;
  huge.height = 19999;
  huge.bpp = 32;
  std::vector<std::uint8_t> cut = SampleCzFiles().front().bytes;
  // The start of the file stays intact and the picture data ends early.
  cut.resize(cut.size() / 2);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    GdkPixbufError code;
  } cases[] = {
      {"old.cz", kit::WriteCz(cz2), GDK_PIXBUF_ERROR_UNKNOWN_TYPE},
      {"huge.cz", kit::WriteCzHeader(huge), GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
      {"cut.cz", cut, GDK_PIXBUF_ERROR_CORRUPT_IMAGE},
      {"text.cz", kit::Bytes("this is not a picture, only text in a file named like one"),
       GDK_PIXBUF_ERROR_CORRUPT_IMAGE},
  };
  kit::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("cz", nullptr);
    ASSERT_NE(loader, nullptr);
    gboolean written = gdk_pixbuf_loader_write(loader, c.bytes.data(), c.bytes.size(), &error);
    // A refusal may come while writing or only at the close, and either will do. After a failed
    // write the close gets no error pointer, so the first error is the one checked.
    if (written) {
      written = gdk_pixbuf_loader_close(loader, &error);
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    EXPECT_FALSE(written);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain, GDK_PIXBUF_ERROR);
    EXPECT_EQ(error->code, c.code) << error->message;
    g_clear_error(&error);
    g_object_unref(loader);
  }
}

// One input through the module's own entry points, whole (from a FILE) and
// in pieces: success with a pixbuf or failure with a GError.
void ExpectLoadsOrFailsWithGError(const GdkPixbufModule& module,
                                  const std::vector<std::uint8_t>& bytes,
                                  const std::string& label) {
  SCOPED_TRACE(label);
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  // An empty vector's data may be null, which should not be passed to fwrite; the file then simply
  // stays empty.
  if (!bytes.empty()) {
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  // The module reads from the file's current position, which is at the end after writing.
  rewind(file);
  GError* error = nullptr;
  GdkPixbuf* pixbuf = module.load(file, &error);
  fclose(file);
  // Comparing the two null tests for inequality demands exactly one of pixbuf and error.
  EXPECT_NE(pixbuf == nullptr, error == nullptr);
  if (pixbuf != nullptr) g_object_unref(pixbuf);
  g_clear_error(&error);

  struct Seen {
    GdkPixbuf* pixbuf = nullptr;
  } seen;
  auto prepared = [](GdkPixbuf* p, GdkPixbufAnimation*, gpointer data) {
    // Takes a reference of its own, so the pixbuf outlives the load context that stop_load ends.
    static_cast<Seen*>(data)->pixbuf = GDK_PIXBUF(g_object_ref(p));
  };
  // The size and update callbacks are null here, so the module has to manage without them.
  gpointer context = module.begin_load(nullptr, prepared, nullptr, &seen, &error);
  ASSERT_NE(context, nullptr);
  bool fed = true;
  // Feeding stops at the first refusal. An input of 2500 bytes goes in as 1000, 1000 and 500.
  for (std::size_t at = 0; at < bytes.size() && fed; at += 1000) {
    fed = module.load_increment(context, bytes.data() + at,
                                static_cast<guint>(std::min<std::size_t>(1000, bytes.size() - at)),
                                &error);
  }
  if (!fed) {
    EXPECT_NE(error, nullptr);
  }
  g_clear_error(&error);
  // Called after a refused piece too, because the context still has to be released; its result
  // then counts for nothing, so no error is asked for.
  const bool stopped = module.stop_load(context, fed ? &error : nullptr);
  if (fed) {
    EXPECT_NE(stopped, error != nullptr);
    // A load that ends well must have handed over a pixbuf, and a failed one must not have.
    EXPECT_EQ(stopped, seen.pixbuf != nullptr);
  }
  g_clear_error(&error);
  if (seen.pixbuf != nullptr) g_object_unref(seen.pixbuf);
}

TEST(PixbufLoader, EveryFuzzCorpusInputLoadsOrFailsWithAGError) {
  GdkPixbufModule module{};
  fill_vtable(&module);
  std::vector<std::string> folders = {VESMAR_SEEDS};
  // More corpora (the fuzzers' own, after a run) from the environment.
  if (const char* extra = std::getenv("VESMAR_LOADER_CORPUS")) {
    std::string list = extra;
    // Splits the list at colons and skips empty parts: "a::b" adds a and b. Moving to end + 1
    // takes start past the list's size after the last part, which ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  std::size_t inputs = 0;
  for (const std::string& folder : folders) {
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const std::vector<std::uint8_t> bytes = kit::ReadWholeFile(entry.path().string());
      ExpectLoadsOrFailsWithGError(module, bytes, entry.path().string());
      // Seeds are valid; their cut-down and bit-flipped variants are not.
      if (folder == VESMAR_SEEDS) {
        // The test for an empty file keeps size - 1 from wrapping round to a huge number.
        for (std::size_t keep : {std::size_t{0}, std::size_t{14}, std::size_t{35}, bytes.size() / 2,
                                 bytes.size() > 0 ? bytes.size() - 1 : 0}) {
          // Short seeds have no 14 or 35 bytes to keep, and a cut beyond the end would make an
          // invalid range.
          if (keep > bytes.size()) continue;
          ExpectLoadsOrFailsWithGError(
              module,
              std::vector<std::uint8_t>(bytes.begin(),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(keep)),
              entry.path().string() + " cut to " + std::to_string(keep));
        }
        // Changes one byte at a time, at 4, 9, 14 and so on up to 59, each in a fresh copy. The
        // first four bytes are left alone.
        for (std::size_t at = 4; at < bytes.size() && at < 64; at += 5) {
          std::vector<std::uint8_t> flipped = bytes;
          // XOR with a value other than zero always changes the byte, so no variant equals its
          // seed.
          flipped[at] ^= 0xA5;
          ExpectLoadsOrFailsWithGError(module, flipped,
                                       entry.path().string() + " flipped at " + std::to_string(at));
        }
      }
      ++inputs;
    }
  }
  // Counts files, not their variants, and fails if the corpus folders are missing or nearly empty,
  // since missing ones are skipped above.
  EXPECT_GT(inputs, 10u);
  std::printf("%zu corpus inputs checked\n", inputs);
}

}  // namespace
