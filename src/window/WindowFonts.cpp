#include "window/WindowFonts.h"

#include <QStringList>


namespace windowfonts {
namespace {

const QStringList kChineseFamilies = {"SimSun",       "NSimSun",         "AR PL SungtiL GB",
                                      "AR PL UMing CN", "Noto Serif CJK SC", "WenQuanYi Micro Hei",
                                      "Noto Sans CJK SC", "WenQuanYi Zen Hei"};

}  // namespace

QFont chineseSerifFont(double points, bool bold) {
  QFont font;
  font.setFamilies(kChineseFamilies);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont defaultFont() { return chineseSerifFont(9, false); }

}  // namespace windowfonts
