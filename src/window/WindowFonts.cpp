// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowFonts.h"

#include <QStringList>

#include "platform/Language.h"

namespace window::windowfonts {
namespace {

// Builds the window's fonts from ordered family lists, where Qt takes the first family that is
// installed and looks further down for missing glyphs. English texts put DejaVu Sans ahead of this
// list; any other language uses the list alone.
const QStringList kChineseFamilies = {"SimSun",       "NSimSun",         "AR PL SungtiL GB",
                                      "AR PL UMing CN", "Noto Serif CJK SC", "WenQuanYi Micro Hei",
                                      "Noto Sans CJK SC", "WenQuanYi Zen Hei"};

// Asked anew at each call: a font fetched before a change of language stays as it was, so callers
// must fetch it again.
bool english() { return platform::currentLanguage() == platform::Language::English; }

QFont latinFont(double points, bool bold) {
  QFont font;
  font.setFamilies(QStringList{"DejaVu Sans"} + kChineseFamilies);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace

QFont chineseSerifFont(double points, bool bold) {
  QFont font;
  font.setFamilies(kChineseFamilies);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont displayFont(double points, bool bold) {
  return english() ? latinFont(points, bold) : chineseSerifFont(points, bold);
}

// Latin letters are wider than the Chinese captions' two characters: a
// point smaller, they fit the same places.
QFont defaultFont() { return english() ? latinFont(8, false) : chineseSerifFont(9, false); }

}  // namespace window::windowfonts
