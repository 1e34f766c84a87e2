// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's layout, the keys' places included, is given in twips: 15
// twips are one logical pixel. Qt's device-independent pixels then scale
// the whole window on high-DPI screens.
#include <QRect>
#include <QRectF>
#include <QtGlobal>

namespace twips {

constexpr double kPerPixel = 15.0;

constexpr double toPixels(double twips) { return twips / kPerPixel; }
constexpr double fromPixels(double pixels) { return pixels * kPerPixel; }

inline QRectF rectF(double left, double top, double width, double height) {
  return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

// Child widgets sit on whole pixels: each edge rounded to the nearest one.
inline QRect rect(double left, double top, double width, double height) {
  return {qRound(toPixels(left)), qRound(toPixels(top)), qRound(toPixels(width)),
          qRound(toPixels(height))};
}

}  // namespace twips
