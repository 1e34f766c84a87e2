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
  // Worked out once: the clock asks for it every second.
  static const QString format = [] {
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    f.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    if (!f.contains('s')) f = QStringLiteral("HH:mm:ss");
    return f.trimmed();
  }();
  return format;
}

}  // namespace windowfonts
