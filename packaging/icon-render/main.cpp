// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's icon for the desktop's icon theme, at build time:
//   tastiva-icon-render FOLDER SVG
// writes FOLDER/16/tastiva.png, 32 and 48 from the window's own icon (each size
// drawn on its own pixel grid), and FOLDER/256/tastiva.png from the SVG.
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "window/pictures/Pictures.h"

namespace {

bool save(const QImage& image, const QString& folder, int size) {
  const QString sub = folder + "/" + QString::number(size);
  if (!QDir().mkpath(sub)) return false;
  return image.save(sub + "/tastiva.png", "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: tastiva-icon-render FOLDER SVG\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QIcon icon = window::pictures::windowIcon();
  for (int size : {16, 32, 48}) {
    const QImage image = icon.pixmap(size, size).toImage();
    if (image.size() != QSize(size, size) || !save(image, folder, size)) {
      std::fprintf(stderr, "tastiva-icon-render: the %d px icon could not be written\n", size);
      return 1;
    }
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[2]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "tastiva-icon-render: %s is not a valid SVG\n", argv[2]);
    return 1;
  }
  QImage large(256, 256, QImage::Format_ARGB32_Premultiplied);
  large.fill(Qt::transparent);
  QPainter painter(&large);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter);
  painter.end();
  if (!save(large, folder, 256)) {
    std::fprintf(stderr, "tastiva-icon-render: the 256 px icon could not be written\n");
    return 1;
  }
  return 0;
}
