#include "window/WindowFonts.h"

#include <QLocale>
#include <QRegularExpression>

namespace windowfonts {
namespace {

const QStringList kChineseFamilies = {"SimSun",       "NSimSun",         "AR PL SungtiL GB",
                                      "AR PL UMing CN", "Noto Serif CJK SC", "WenQuanYi Micro Hei",
                                      "Noto Sans CJK SC", "WenQuanYi Zen Hei"};

}  // namespace

QFont songFont(double points, bool bold) {
  QFont font;
  font.setFamilies(kChineseFamilies);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont defaultFont() { return songFont(9, false); }

QString clockFormat() {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  if (!format.contains('s')) format = QStringLiteral("HH:mm:ss");
  return format.trimmed();
}

}  // namespace windowfonts
