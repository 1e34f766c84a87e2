// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pictures: they cover their areas, are drawn afresh at each
// pixel ratio, keep the labels on them readable, and the faces tell their
// states apart.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "window/pictures/Pictures.h"

namespace {

using window::pictures::ButtonFace;

// One entry for the loops below: render takes the device pixel ratio and must return an image of
// logicalSize times that ratio in pixels.
struct Picture {
  std::string name;
  QSizeF logicalSize;
  std::function<QImage(qreal)> render;
  bool opaque;  // owns every pixel of its area, corners included
};

// Gives the background, three faces at each of three sizes, and the knob. The name only labels a
// failure, so it carries the size to tell the nine faces apart.
std::vector<Picture> allPictures() {
  std::vector<Picture> list;
  list.push_back({"background", QSizeF(window::pictures::kWindowSize), &window::pictures::backgroundImage, true});
  const QSizeF faceSizes[] = {QSizeF(window::pictures::kButtonFaceSize), QSizeF(40, 18), QSizeF(28, 24)};
  const std::pair<ButtonFace, const char*> faces[] = {
      {ButtonFace::Normal, "normal"}, {ButtonFace::Pressed, "pressed"}, {ButtonFace::Lit, "lit"}};
  // The lambdas copy face and size because they are called after this function has returned. A
  // captured reference to size would then point into the dead faceSizes array.
  for (const QSizeF& size : faceSizes)
    for (auto [face, name] : faces)
      list.push_back({std::string(name) + " face " + std::to_string(int(size.width())) + "x" +
                          std::to_string(int(size.height())),
                      size,
                      [face, size](qreal ratio) { return window::pictures::buttonFaceImage(face, size, ratio); },
                      true});
  // The knob alone is marked as not opaque, which lets the coverage test accept see-through pixels
  // in its corners.
  list.push_back({"knob", QSizeF(window::pictures::kKnobSize),
                  [](qreal ratio) { return window::pictures::knobImage(QSizeF(window::pictures::kKnobSize), ratio); },
                  false});
  return list;
}

// The distance is that of the worst channel, alpha included, not a sum: (10, 20, 30) against (12,
// 20, 60) at equal alpha gives 30.
int channelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Share of pixels of two same-sized images that differ visibly.
double shareDiffering(const QImage& a, const QImage& b, int tolerance = 8) {
  // One common format makes the two images comparable whatever the renderer chose. The loop bounds
  // come from x alone, so both images must have the same size.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  long differing = 0;
  // The comparison is strict: with the default tolerance a distance of 8 still counts as equal and
  // 9 as different.
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column)
      if (channelDistance(x.pixel(column, row), y.pixel(column, row)) > tolerance) ++differing;
  return double(differing) / (x.width() * x.height());
}

// Averages the worst-channel distance over the pixels, from 0 to 255. Small strong differences are
// diluted: one pixel in a hundred off by 200 adds only 2.
double meanDistance(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column)
      sum += channelDistance(x.pixel(column, row), y.pixel(column, row));
  return sum / (x.width() * x.height());
}

// Luminance as WCAG defines it: each sRGB channel is made linear, then weighted by how bright the
// eye sees it. Black gives 0 and white 1.
double relativeLuminance(const QColor& c) {
  auto linear = [](double v) {
    v /= 255;
    // Very dark channels lie on the straight part of the sRGB curve: 10 / 255 = 0.039 is divided
    // by 12.92, while 11 / 255 = 0.043 already takes the power branch.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white (1.05 / 0.05).
// Sorting the two luminances makes the argument order irrelevant.
double contrast(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The average colour of an area given in twips, on a picture at ratio 1.
QColor averageUnder(const QImage& picture, qreal left, qreal top, qreal width, qreal height) {
  // Fifteen twips make one pixel, so 750, 2130, 735, 255 becomes 50, 142, 49, 17. An area that
  // falls between pixels is widened outwards to whole ones.
  const QRect area = QRectF(left / 15, top / 15, width / 15, height / 15).toAlignedRect();
  double r = 0, g = 0, b = 0;
  // QRect's bottom and right are the last row and column inside it, hence <= here.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      r += c.red();
      g += c.green();
      b += c.blue();
    }
  const double n = area.width() * area.height();
  return QColor(int(r / n), int(g / n), int(b / n));
}

TEST(Pictures, EachPaintsItsWholeAreaAtRatioOneAndTwo) {
  for (const Picture& picture : allPictures()) {
    for (qreal ratio : {1.0, 2.0}) {
      SCOPED_TRACE(picture.name + " at ratio " + std::to_string(ratio));
      const QImage image = picture.render(ratio).convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(image.size(), (picture.logicalSize * ratio).toSize());
      EXPECT_EQ(image.devicePixelRatio(), ratio);
      // A picture that does not own its corners may leave them see-through, nothing else.
      const int corner = picture.opaque ? 0 : int(2 * ratio);
      // A pixel is in a corner only if it is near both a side and the top or bottom. For the knob
      // at ratio 2 that is a 4 by 4 square; for opaque pictures corner is 0 and no pixel
      // qualifies.
      auto inCorner = [&](int x, int y) {
        return std::min(x, image.width() - 1 - x) < corner &&
               std::min(y, image.height() - 1 - y) < corner;
      };
      std::set<QRgb> colours;
      int seeThrough = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          colours.insert(image.pixel(x, y));
          if (!inCorner(x, y) && qAlpha(image.pixel(x, y)) < 255) ++seeThrough;
        }
      EXPECT_GT(colours.size(), 20u) << "a flat picture";
      EXPECT_EQ(seeThrough, 0);
    }
  }
}

// Two opposite limits: the ratio 2 image must differ from an enlarged ratio 1 image in over 3 % of
// its pixels, yet shrink back to nearly the same picture.
TEST(Pictures, RatioTwoIsTheSamePictureWithFinerDetailNotDoubledPixels) {
  for (const Picture& picture : allPictures()) {
    SCOPED_TRACE(picture.name);
    const QImage single = picture.render(1.0);
    const QImage twice = picture.render(2.0);
    // Fast scaling repeats pixels and smooth scaling blends them; a renderer that merely enlarged
    // its small image could resemble either.
    for (auto enlarging : {Qt::FastTransformation, Qt::SmoothTransformation}) {
      const QImage enlarged = single.scaled(twice.size(), Qt::IgnoreAspectRatio, enlarging);
      EXPECT_GT(shareDiffering(twice, enlarged), 0.03) << "looks like an enlarged bitmap";
    }
    const QImage halved = twice.scaled(single.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(meanDistance(halved, single), 4.0) << "not the same picture";
  }
}

TEST(ButtonFaces, TheThreeStatesLookClearlyDifferent) {
  for (const QSizeF size : {QSizeF(window::pictures::kButtonFaceSize), QSizeF(40, 18), QSizeF(28, 24)}) {
    SCOPED_TRACE(std::to_string(int(size.width())) + "x" + std::to_string(int(size.height())));
    const QImage normal = window::pictures::buttonFaceImage(ButtonFace::Normal, size, 1.0);
    const QImage pressed = window::pictures::buttonFaceImage(ButtonFace::Pressed, size, 1.0);
    const QImage lit = window::pictures::buttonFaceImage(ButtonFace::Lit, size, 1.0);
    EXPECT_GT(shareDiffering(normal, pressed), 0.3);
    EXPECT_GT(shareDiffering(normal, lit), 0.3);
    EXPECT_GT(shareDiffering(pressed, lit), 0.3);

    // Counts glowing pixels: (255, 160, 60) passes, while a white highlight fails on its blue.
    // Normal and pressed must have none, so that even eight mark a face as lit.
    auto amberPixels = [](const QImage& face) {
      int count = 0;
      for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
          const QColor c = face.pixelColor(x, y);
          if (c.red() > 200 && c.green() > 110 && c.blue() < 120) ++count;
        }
      return count;
    };
    EXPECT_EQ(amberPixels(normal), 0);
    EXPECT_EQ(amberPixels(pressed), 0);
    EXPECT_GE(amberPixels(lit), 8) << "the lit face should glow";

    auto meanLightness = [](const QImage& face) {
      double sum = 0;
      for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) sum += face.pixelColor(x, y).lightness();
      return sum / (face.width() * face.height());
    };
    // Lightness runs from 0 to 255, so a normal face averaging 150 needs a pressed one below 140.
    EXPECT_LT(meanLightness(pressed), meanLightness(normal) - 10) << "pressed should sink into shade";
  }
}

// Each label is judged against the average colour beneath it, so a small bright or dark spot
// behind a single letter goes unnoticed here.
TEST(Background, TheLabelsDrawnOnItStayReadable) {
  const QImage background = window::pictures::backgroundImage(1.0);
  struct Label {
    const char* name;
    qreal left, top, width, height;
    QColor text;
    double minimumContrast;
  };
  const QColor caption(107, 115, 116), orange(255, 128, 0), yellow(255, 255, 0), green(0, 255, 0);
  // Captions are small grey text on the metal; the display labels are coloured text on the glass.
  const Label labels[] = {
      {"录 制", 750, 2130, 735, 255, caption, 3.0},   {"锁 定", 5835, 2130, 735, 255, caption, 3.0},
      {"音 长", 7440, 2130, 495, 255, caption, 3.0},  {"乐 器", 9960, 2130, 735, 255, caption, 3.0},
      {"随机", 180, 2760, 495, 255, caption, 3.0},    {"关闭", 165, 3780, 495, 255, caption, 3.0},
      {"title", 3240, 600, 1695, 375, orange, 4.5},   {"link", 5280, 720, 2295, 465, QColor(238, 238, 72), 4.5},
      {"song", 3120, 1140, 795, 210, yellow, 4.5},    {"song name", 4080, 1140, 3135, 255, green, 4.5},
      {"performer", 4080, 1440, 2175, 255, green, 4.5}, {"clock", 6360, 1410, 1215, 255, orange, 4.5},
  };
  for (const Label& label : labels) {
    SCOPED_TRACE(label.name);
    const QColor under = averageUnder(background, label.left, label.top, label.width, label.height);
    EXPECT_GE(contrast(label.text, under), label.minimumContrast)
        << "under it: " << under.red() << "," << under.green() << "," << under.blue();
  }
  // The display is blue.
  const QColor glass = averageUnder(background, 4080, 1140, 3135, 255);
  EXPECT_GT(glass.blue(), glass.red() + 40);
}

TEST(Background, TheOctaveTrackHasADetentAtEachRestPositionOfTheKnob) {
  // At ratio 2 the detents (wider than the slot) are resolved cleanly.
  const QImage background = window::pictures::backgroundImage(2.0);
  // The middle of the track, in logical pixels: 8190 twips plus half of the 165 wide track is
  // 8272.5, or 551.5 pixels.
  const qreal trackX = (8190 + 165 / 2.0) / 15;
  // Takes logical pixels and doubles them, because the background was rendered at ratio 2.
  auto darkAt = [&](qreal x, qreal y) {
    return background.pixelColor(int(x * 2), int(y * 2)).lightness() < 20;
  };
  for (int rest = 0; rest < 5; ++rest) {
    // The knob is 285 twips high and rests 240 apart. Its first centre is 502.5 twips, or 33.5
    // pixels, and the next is 16 pixels lower, so the + 8 below probes halfway between rests.
    const qreal knobCentre = (360 + rest * 240 + 285 / 2.0) / 15;
    SCOPED_TRACE("rest position " + std::to_string(rest));
    EXPECT_TRUE(darkAt(trackX, knobCentre));
    EXPECT_TRUE(darkAt(trackX + 2, knobCentre)) << "no detent";
    EXPECT_FALSE(darkAt(trackX + 2, knobCentre + 8)) << "slot wider between rests";
  }
  // The volume slot has no rests to check; the start, middle and end of the knob's travel stand
  // for its whole length.
  const qreal volumeX = (8690 + 165 / 2.0) / 15;
  for (qreal top : {360.0, 840.0, 1320.0})
    EXPECT_TRUE(darkAt(volumeX, (top + 285 / 2.0) / 15)) << "volume slot at knob top " << top;
}

TEST(WindowIcon, HoldsA16A32AndA48PixelImage) {
  const QIcon icon = window::pictures::windowIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(sizes.contains(QSize(size, size)));
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    // Must stop the test on a mismatch, since the loops below read pixels up to size and not up to
    // the image's own bounds.
    ASSERT_EQ(image.size(), QSize(size, size));
    std::set<QRgb> colours;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
  }
  // Together with the three contains checks this rules out additional sizes.
  EXPECT_EQ(sizes.size(), 3);
}

}  // namespace
