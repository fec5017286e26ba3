// Reading CZ pictures for Qt. The whole file is read once into memory (as
// the library decodes from a buffer), refused first when the header rules
// it out; 32-bit pictures become ARGB32 images (straight alpha), 24-bit ones
// RGB888.
#include "cz_image_plugin.h"

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QVariant>

#include <cstring>
#include <string>

#include "api/picture_access.h"

namespace {

// Base header, extension and tail: everything the shown size comes from.
constexpr qint64 kHeaderBytes = 36;
// No file this large holds a picture within the pixel cap.
constexpr qint64 kMaxInputBytes = qint64{512} << 20;

bool PeekInfo(QIODevice* device, vesmar::api::PictureHeaderInfo& info) {
  if (device == nullptr) return false;
  const QByteArray head = device->peek(kHeaderBytes);
  return vesmar::api::PictureInfo(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                  static_cast<std::size_t>(head.size()), info) &&
         info.format != 2;
}

bool WithinCap(const vesmar::api::PictureHeaderInfo& info) {
  return std::uint64_t{info.width} * info.height <= vesmar::api::kMaxPicturePixels;
}

}  // namespace

bool CzImageHandler::canRead(QIODevice* device) {
  vesmar::api::PictureHeaderInfo info;
  return PeekInfo(device, info);
}

bool CzImageHandler::canRead() const {
  if (!canRead(device())) return false;
  setFormat("cz");
  return true;
}

bool CzImageHandler::read(QImage* image) {
  vesmar::api::PictureHeaderInfo info;
  if (image == nullptr || !PeekInfo(device(), info) || !WithinCap(info)) return false;
  // The rest of the device, read by its known size (read(n) reserves n bytes
  // at once) or, from a stream, piece by piece up to the limit.
  QByteArray bytes;
  if (!device()->isSequential()) {
    const qint64 left = device()->size() - device()->pos();
    if (left > kMaxInputBytes) return false;
    bytes = device()->read(left);
  } else {
    for (QByteArray piece; !(piece = device()->read(qint64{1} << 16)).isEmpty();) {
      if (bytes.size() + piece.size() > kMaxInputBytes) return false;
      bytes += piece;
    }
  }
  vesmar::api::RgbaPicture picture;
  std::string error;
  if (!vesmar::api::DecodeCzRgba(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size()), picture, error)) {
    return false;
  }
  const int width = static_cast<int>(picture.width);
  const int height = static_cast<int>(picture.height);
  QImage result(width, height, picture.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  if (result.isNull()) return false;
  const std::uint8_t* in = picture.pixels.data();
  for (int y = 0; y < height; ++y) {
    uchar* out = result.scanLine(y);
    if (picture.alpha) {
      auto* row = reinterpret_cast<QRgb*>(out);
      for (int x = 0; x < width; ++x, in += 4) row[x] = qRgba(in[0], in[1], in[2], in[3]);
    } else {
      for (int x = 0; x < width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
    }
  }
  *image = result;
  return true;
}

bool CzImageHandler::supportsOption(ImageOption option) const {
  return option == Size || option == ImageFormat;
}

QVariant CzImageHandler::option(ImageOption option) const {
  vesmar::api::PictureHeaderInfo info;
  if (!PeekInfo(device(), info)) return {};
  if (option == Size) return QSize(static_cast<int>(info.width), static_cast<int>(info.height));
  if (option == ImageFormat) {
    return info.depth == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB888;
  }
  return {};
}

QImageIOPlugin::Capabilities CzImagePlugin::capabilities(QIODevice* device,
                                                         const QByteArray& format) const {
  const QByteArray name = format.toLower();
  if (name == "cz" || name == "cz0" || name == "cz1" || name == "cz3" || name == "cz4") {
    return CanRead;
  }
  if (!format.isEmpty() || device == nullptr || !device->isOpen()) return {};
  return device->isReadable() && CzImageHandler::canRead(device) ? CanRead : Capabilities();
}

QImageIOHandler* CzImagePlugin::create(QIODevice* device, const QByteArray& format) const {
  auto* handler = new CzImageHandler;
  handler->setDevice(device);
  handler->setFormat(format);
  return handler;
}
