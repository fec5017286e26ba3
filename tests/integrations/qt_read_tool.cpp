// qt_read FILE: reads a picture with QImageReader as any Qt program does and
// prints its format and size; exit 1 with Qt's reason when it cannot. The
// package test runs it in a fresh Debian root, with no environment at all,
// to show the installed plug-in is found where Qt looks.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qt_read FILE\n");
    return 2;
  }
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  const QByteArray format = reader.format();  // before the read, which ends the device's use
  QImage image;
  if (!reader.read(&image)) {
    std::fprintf(stderr, "qt_read: %s\n", reader.errorString().toLocal8Bit().constData());
    return 1;
  }
  std::printf("%s %dx%d\n", format.constData(), image.width(), image.height());
  return 0;
}
