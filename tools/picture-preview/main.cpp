// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the window's pictures and a mock of the whole window as PNG files,
// to judge them by eye at several pixel ratios:
//   QT_QPA_PLATFORM=offscreen build/tools/picture-preview/tastiva-picture-preview [folder]
// The keyboards, labels and settings boxes of the mock are rough stand-ins
// for the real widgets, placed where the window puts them.
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cmath>

#include "window/pictures/Pictures.h"

namespace {

using window::pictures::ButtonFace;

// Paints pictures from window::pictures into QImages at three pixel ratios, then saves enlarged
// crops and icons. The mock window layers hand-drawn keyboards, boxes and labels over the real
// background, button faces and knobs. Its layout is written in twips, 15 to a logical pixel, and
// each image carries its device pixel ratio, so the same coordinates serve at every ratio.
// Cropping and zooming work on device pixels instead. The application object in main has to exist
// before fonts and pixmaps are used.
constexpr qreal fromTwips(qreal twips) { return twips / 15.0; }
// The last two values are width and height, not the right and bottom edges. A button of 600 by 270
// twips becomes 40 by 18 logical pixels; results may be fractional, as 2390 twips gives 159.33.
QRectF twipRect(qreal left, qreal top, qreal width, qreal height) {
  return {fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height)};
}

// Points are converted at a fixed 96 dpi and set as a pixel size, so the screen's own dpi does not
// alter the layout: 9 points give 12 pixels and 10.5 give 14.
QFont cjkFont(qreal points, bool bold) {
  QFont font("WenQuanYi Micro Hei");
  font.setPixelSize(int(std::lround(points * 96 / 72)));
  font.setBold(bold);
  return font;
}

// Leaves its font and pen set on the painter, so code that strokes a shape afterwards must set its
// own pen.
void drawLabel(QPainter& painter, const QRectF& area, const QString& text, const QColor& colour,
               const QFont& font, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(area, alignment, text);
}

void drawMockKeyboard(QPainter& painter, const QRectF& area) {
  // The black fill shows through as the gaps between the white keys, each drawn one pixel narrower
  // than its slot.
  painter.fillRect(area, QColor(0, 0, 0));
  // Five octaves hold 35 white keys, and the final C, D and E make 38; the second loop adds 27
  // black ones.
  constexpr int kWhiteKeys = 38;  // 65 keys from C to E
  const qreal keyWidth = area.width() / kWhiteKeys;
  for (int i = 0; i < kWhiteKeys; ++i)
    painter.fillRect(QRectF(area.left() + i * keyWidth + 0.5, area.top() + 1, keyWidth - 1,
                            area.height() - 2),
                     QColor(248, 248, 244));
  // A second pass, because black keys overlap the white keys on both sides. It stops before the
  // last white key, which has no right-hand neighbour.
  for (int i = 0; i < kWhiteKeys - 1; ++i) {
    const int inOctave = i % 7;
    if (inOctave == 2 || inOctave == 6) continue;  // no black key after E and B
    // Centred on the border between white keys i and i + 1: it starts 0.3 of a key width before
    // the border and is 0.6 wide.
    painter.fillRect(QRectF(area.left() + (i + 1) * keyWidth - keyWidth * 0.3, area.top() + 1,
                            keyWidth * 0.6, area.height() * 0.6),
                     QColor(20, 20, 22));
  }
}

void drawMockWindow(QPainter& painter) {
  // Many twip positions fall between pixels, so edges need smoothing.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Has to come first, since everything after it is painted on top.
  window::pictures::paintBackground(painter);

  struct Button {
    // Face and caption have separate rectangles because the caption sits above the face, not on
    // it.
    QRectF place;
    const char* caption;
    QRectF captionPlace;
    ButtonFace face;
  };
  // The mix of states puts all three faces in one picture. The two sizes used, 40 by 18 and 28 by
  // 24, also appear in the face sheets main saves.
  const Button buttons[] = {
      {twipRect(150, 4080, 420, 360), "关闭", twipRect(165, 3780, 495, 255), ButtonFace::Normal},
      {twipRect(720, 2400, 600, 270), "录 制", twipRect(750, 2130, 735, 255), ButtonFace::Lit},
      {twipRect(1440, 2390, 600, 270), "播 放", twipRect(1515, 2130, 735, 255), ButtonFace::Pressed},
      {twipRect(2160, 2390, 600, 270), "停 止", twipRect(2235, 2130, 735, 255), ButtonFace::Normal},
      {twipRect(2880, 2390, 600, 270), "保 存", twipRect(2955, 2130, 735, 255), ButtonFace::Normal},
      {twipRect(3600, 2390, 600, 270), "打 开", twipRect(3675, 2130, 735, 255), ButtonFace::Normal},
      {twipRect(4320, 2390, 600, 270), "键 名", twipRect(4395, 2130, 735, 255), ButtonFace::Normal},
      {twipRect(5040, 2390, 600, 270), "消 音", twipRect(5115, 2130, 735, 255), ButtonFace::Lit},
      {twipRect(5760, 2390, 600, 270), "锁 定", twipRect(5835, 2130, 735, 255), ButtonFace::Normal},
      {twipRect(150, 3120, 420, 360), "随机", twipRect(180, 2760, 495, 255), ButtonFace::Normal},
  };
  const QColor captionColour(107, 115, 116);
  const QFont captionFont = cjkFont(9, false);
  for (const Button& b : buttons) {
    window::pictures::paintButtonFace(painter, b.place, b.face);
    drawLabel(painter, b.captionPlace, QString::fromUtf8(b.caption), captionColour, captionFont);
  }

  window::pictures::paintKnob(painter, twipRect(8190, 600, 165, 285));
  window::pictures::paintKnob(painter, twipRect(8690, 360, 165, 285));

  const QColor boxText(64, 64, 64), boxBack(159, 164, 164);
  const QRectF boxes[] = {twipRect(7320, 2360, 735, 300), twipRect(8160, 2360, 1335, 300),
                          twipRect(9600, 2360, 1335, 300)};
  const char* boxTexts[] = {"100", "C     调", "平台钢琴"};
  for (int i = 0; i < 3; ++i) {
    painter.fillRect(boxes[i], boxBack);
    // Set again for each box, because drawLabel at the end of the previous round left the text
    // colour in the pen.
    painter.setPen(QColor(110, 116, 118));
    // Without this, drawRect would also fill the box with the painter's current brush.
    painter.setBrush(Qt::NoBrush);
    // The one-pixel stroke is centred on its path, so insetting by half a pixel keeps it within
    // the filled box.
    painter.drawRect(boxes[i].adjusted(0.5, 0.5, -0.5, -0.5));
    drawLabel(painter, boxes[i].adjusted(3, 0, -3, 0), QString::fromUtf8(boxTexts[i]), boxText,
              cjkFont(9, false), (i == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  drawLabel(painter, twipRect(7440, 2130, 495, 255), QString::fromUtf8("音 长"), captionColour,
            captionFont);
  drawLabel(painter, twipRect(8520, 2130, 735, 255), QString::fromUtf8("音 调"), captionColour,
            captionFont);
  drawLabel(painter, twipRect(9960, 2130, 735, 255), QString::fromUtf8("乐 器"), captionColour,
            captionFont);

  drawMockKeyboard(painter, twipRect(720, 2720, 10380, 1095));
  drawMockKeyboard(painter, twipRect(720, 3840, 10380, 1095));

  drawLabel(painter, twipRect(3240, 600, 1695, 375), "Tastiva", QColor(255, 128, 0),
            cjkFont(18, true));
  drawLabel(painter, twipRect(5280, 720, 2295, 465), QString::fromUtf8("捐助 Tastiva"),
            QColor(238, 238, 72), cjkFont(10.5, true));
  drawLabel(painter, twipRect(3120, 1140, 795, 210), QString::fromUtf8("音乐名:"),
            QColor(255, 255, 0), cjkFont(10.5, true));
  drawLabel(painter, twipRect(4080, 1140, 3135, 255), QString::fromUtf8("自由弹奏"),
            QColor(0, 255, 0), cjkFont(10.5, false));
  drawLabel(painter, twipRect(3120, 1440, 795, 210), QString::fromUtf8("演奏者:"),
            QColor(255, 255, 0), cjkFont(10.5, true));
  drawLabel(painter, twipRect(4080, 1440, 2175, 255), QString::fromUtf8("佚名"), QColor(0, 255, 0),
            cjkFont(10.5, false));
  drawLabel(painter, twipRect(6360, 1410, 1215, 255), "12:34:56", QColor(255, 128, 0),
            cjkFont(12, true));
}

QImage renderMock(qreal ratio) {
  // The size is in device pixels, and the int conversion drops any fraction of a pixel.
  QImage image(QSize(int(window::pictures::kWindowSize.width() * ratio),
                     int(window::pictures::kWindowSize.height() * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  // Must be set before the painter opens, so that drawing in logical coordinates is scaled up to
  // fill the image.
  image.setDevicePixelRatio(ratio);
  // A new QImage holds uninitialised pixels, so it is cleared before painting.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  drawMockWindow(painter);
  painter.end();
  return image;
}

// A picture enlarged with hard pixel edges, to see what each device pixel holds.
QImage zoomed(const QImage& image, int factor) {
  // image.size() counts device pixels, so each becomes a block of factor by factor whatever the
  // ratio.
  return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The three faces side by side at a given logical size, on the strip colour.
QImage faceSheet(const QSizeF& size, qreal ratio) {
  const qreal gap = 6;
  // Three faces with a gap around each: 40 by 18 gives a sheet of 144 by 30, or 216 by 45 device
  // pixels at ratio 1.5.
  const QSizeF sheet(3 * size.width() + 4 * gap, size.height() + 2 * gap);
  QImage image((sheet * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(214, 219, 220));
  QPainter painter(&image);
  int i = 0;
  for (ButtonFace face : {ButtonFace::Normal, ButtonFace::Pressed, ButtonFace::Lit}) {
    // For 40-wide faces the left edges fall at 6, 52 and 98.
    window::pictures::paintButtonFace(
        painter, QRectF(QPointF(gap + i * (size.width() + gap), gap), size), face);
    ++i;
  }
  painter.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "/tmp/tastiva-pictures";
  QDir().mkpath(folder);
  QTextStream out(stdout);
  // The .png ending of the name selects the format. A failed write is reported and the run carries
  // on with the next picture.
  auto save = [&](const QImage& image, const QString& name) {
    const QString path = folder + "/" + name;
    if (!image.save(path)) {
      out << "could not write " << path << "\n";
      return;
    }
    out << path << "\n";
  };

  for (qreal ratio : {1.0, 1.5, 2.0}) {
    // The number is printed in its shortest form, giving @1x, @1.5x and @2x.
    const QString suffix = QString("@%1x.png").arg(ratio);
    QElapsedTimer clock;
    clock.start();
    const QImage background = window::pictures::backgroundImage(ratio);
    // The clock is read before saving, so the time leaves out PNG encoding and disk writing.
    out << "background at ratio " << ratio << " painted in " << clock.elapsed() << " ms\n";
    save(background, "background" + suffix);
    save(renderMock(ratio), "mock-window" + suffix);
    save(window::pictures::knobImage(QSizeF(window::pictures::kKnobSize), ratio), "knob" + suffix);
    save(faceSheet(QSizeF(window::pictures::kButtonFaceSize), ratio), "faces-38x26" + suffix);
    save(faceSheet(QSizeF(40, 18), ratio), "faces-40x18" + suffix);
    save(faceSheet(QSizeF(28, 24), ratio), "faces-28x24" + suffix);
  }
  // copy takes device pixels, which equal logical ones at ratio 1. Rows 120 to 333 take in the
  // button row and both keyboards.
  save(zoomed(renderMock(1.0).copy(0, 120, 480, 214), 3), "mock-left-zoom3.png");
  // At ratio 2 this crop covers logical x from 190 to 630 and y from 0 to 140, where the titles
  // and knobs are.
  save(zoomed(renderMock(2.0).copy(380, 0, 880, 280), 2), "mock-console-2x-zoom2.png");
  save(zoomed(faceSheet(QSizeF(40, 18), 1.0), 8), "faces-40x18-zoom8.png");
  save(zoomed(window::pictures::knobImage(QSizeF(window::pictures::kKnobSize), 1.0), 12), "knob-zoom12.png");
  save(zoomed(window::pictures::knobImage(QSizeF(window::pictures::kKnobSize), 2.0), 6), "knob-2x-zoom6.png");

  const QIcon icon = window::pictures::windowIcon();
  for (int size : {16, 32, 48}) {
    const QImage image = icon.pixmap(size, size).toImage();
    // The factors are 12, 6 and 4, so pixmaps of the requested sizes all end up 192 pixels wide
    // and can be compared directly.
    save(zoomed(image, 192 / size), QString("icon-%1-zoomed.png").arg(size));
  }
  return 0;
}
