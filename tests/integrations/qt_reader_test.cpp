// The Qt image plug-in through QImageReader, as every Qt program reads
// pictures (built once for Qt 5 and once for Qt 6): every CZ picture of the
// samples, with its extension and without, reads to the library's pixels;
// its size comes from the header before any read; recognition peeks and
// never consumes; what the library refuses fails with a reader error.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "api/archive_access.h"
#include "api/picture_access.h"
#include "kit/cz_writer.h"
#include "kit/temp_file.h"
#include "sample_archives.h"

namespace {

namespace fs = std::filesystem;

// The bytes are the entry as stored, still encoded, so Qt and the library can be given exactly the
// same input. The label only names the picture in failure traces.
struct CzFile {
  std::string label;
  std::vector<std::uint8_t> bytes;
};

// Filled on the first call and shared by the tests after that. Archives that do not open and
// entries that cannot be read are skipped without a word, so the first test's count is what
// notices a list that came out too short.
const std::vector<CzFile>& SampleCzFiles() {
  static const std::vector<CzFile> files = [] {
    const std::string samples = VESMAR_E2E_SAMPLES;
    // The misc folder stands for the whole sample tree: while it exists nothing is generated.
    if (!fs::exists(samples + "/misc")) {
      std::system((std::string(VESMAR_MAKE_SAMPLES) + " '" + samples + "' >/dev/null").c_str());
    }
    std::vector<CzFile> found;
    for (const std::string& path : samples::SampleArchivePaths()) {
      vesmar::api::Archive archive;
      std::string error;
      if (!vesmar::api::OpenArchive(samples + "/" + path, archive, error)) continue;
      for (const vesmar::api::ArchiveEntry& entry : archive.entries) {
        CzFile file;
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

// Format_RGBA8888 fixes the byte order as R, G, B, A on every machine, which makes the result
// comparable with the library's pixels. Each row is copied by its own pointer and exact width, so
// a 3x2 image gives 24 bytes whatever the image's stride.
std::vector<std::uint8_t> RgbaOf(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < rgba.height(); ++y) {
    const uchar* row = rgba.constScanLine(y);
    pixels.insert(pixels.end(), row, row + std::size_t(rgba.width()) * 4);
  }
  return pixels;
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

TEST(QtReader, EverySamplePictureReadsToTheLibrarysPixelsWithAndWithoutExtension) {
  ASSERT_GT(SampleCzFiles().size(), 20u);
  kit::TempDir dir;
  std::size_t n = 0, decodable = 0;
  for (const CzFile& file : SampleCzFiles()) {
    SCOPED_TRACE(file.label);
    vesmar::api::RgbaPicture expected;
    std::string reason;
    // The library's own verdict decides which half of the loop applies: a picture it refuses must
    // fail in Qt too, with either name.
    const bool decodes =
        vesmar::api::DecodeCzRgba(file.bytes.data(), file.bytes.size(), expected, reason);
    decodable += decodes ? 1 : 0;
    const std::string stem = "picture" + std::to_string(n++);
    // The same bytes go out as, say, picture0.cz3 and picture0. The second name has no suffix to
    // choose a handler by, so there the content alone must lead to the plug-in.
    for (const std::string& name : {stem + ".cz3", stem}) {
      QImageReader reader(QString::fromStdString(dir.Write(name, file.bytes)));
      EXPECT_EQ(reader.format(), QByteArray("cz")) << name;
      QImage image;
      if (!decodes) {
        EXPECT_FALSE(reader.read(&image)) << name;
        EXPECT_NE(reader.error(), QImageReader::UnknownError);
        continue;
      }
      EXPECT_EQ(reader.size(), QSize(int(expected.width), int(expected.height))) << name;
      ASSERT_TRUE(reader.read(&image)) << name << ": " << reader.errorString().toStdString();
      EXPECT_EQ(image.hasAlphaChannel(), expected.alpha);
      EXPECT_EQ(image.size(), QSize(int(expected.width), int(expected.height)));
      EXPECT_EQ(RgbaOf(image), expected.pixels);
    }
  }
  // Without this the test could pass with every picture refused and no pixel compared.
  EXPECT_GT(decodable, SampleCzFiles().size() / 2);
}

TEST(QtReader, RecognitionPeeksAndTheSizeNeedsOnlyTheHeader) {
  const CzFile& file = SampleCzFiles().front();
  QByteArray bytes = Bytes(file.bytes);
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  QImageReader reader(&buffer);
  EXPECT_TRUE(reader.canRead());
  // Checked after each query, since a query that moved the device would make the later read start
  // in the middle of the file.
  EXPECT_EQ(buffer.pos(), 0);
  EXPECT_EQ(reader.format(), QByteArray("cz"));
  EXPECT_EQ(buffer.pos(), 0);
  vesmar::api::PictureHeaderInfo info;
  ASSERT_TRUE(vesmar::api::PictureInfo(file.bytes.data(), file.bytes.size(), info));
  EXPECT_EQ(reader.size(), QSize(int(info.width), int(info.height)));
  EXPECT_EQ(buffer.pos(), 0);
  QImage image;
  EXPECT_TRUE(reader.read(&image));

  // The header alone answers the size.
  QByteArray head = bytes.left(36);
  QBuffer headOnly(&head);
  ASSERT_TRUE(headOnly.open(QIODevice::ReadOnly));
  QImageReader headReader(&headOnly, "cz");
  EXPECT_EQ(headReader.size(), QSize(int(info.width), int(info.height)));
  // The image still holds the picture read above, so only the return value tells anything here.
  EXPECT_FALSE(headReader.read(&image));
}

TEST(QtReader, RefusalsFailTheRead) {
  kit::CzImage cz2;
  cz2.format = 2;
  cz2.width = 4;
  cz2.height = 4;
  cz2.bpp = 24;
  // 4 x 4 pixels of 3 bytes are 48, but WriteCz stops after the header for format 2, so none of
  // them reach the file.
  cz2.pixels.assign(48, 7);
  // 19,999 x 19,999 pixels of 4 bytes would need about 1.6 GB; only the header is written, with no
  // pixel data behind it.
  kit::CzImage huge;
  huge.format = 3;
  huge.width = 19999;
  huge.height = 19999;
  huge.bpp = 32;
  for (const std::vector<std::uint8_t>& bytes :
       {kit::WriteCz(cz2), kit::WriteCzHeader(huge), kit::Bytes("CZ3 but nothing of a picture")}) {
    QByteArray data = Bytes(bytes);
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "cz");
    QImage image;
    EXPECT_FALSE(reader.read(&image));
    EXPECT_TRUE(image.isNull());
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Must be set before the application object exists, because Qt works out its plug-in search
  // paths from the environment and then keeps them.
  qputenv("QT_PLUGIN_PATH", VESMAR_QT_PLUGIN_PATH);
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
