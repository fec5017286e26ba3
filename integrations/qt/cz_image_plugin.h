// The Qt image format plug-in for CZ pictures (Qt 5 and Qt 6 from the same
// sources): a QImageIOHandler that recognises a picture by its first bytes
// without consuming them, answers its size from the header alone and reads
// it through the library's decode (src/api/). Qt's plug-in interface is
// classes with virtual calls; they stay here, thin, over the plain API.
#pragma once

#include <QImageIOHandler>
#include <QImageIOPlugin>

class CzImageHandler : public QImageIOHandler {
 public:
  bool canRead() const override;
  bool read(QImage* image) override;
  bool supportsOption(ImageOption option) const override;
  QVariant option(ImageOption option) const override;

  // A CZ0, CZ1, CZ3 or CZ4 header at the device's position (peeked).
  static bool canRead(QIODevice* device);
};

class CzImagePlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "cz.json")

 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};
