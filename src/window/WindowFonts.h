#pragma once
#include <QFont>
#include <QString>

namespace windowfonts {

// A Song-style Chinese font (宋体 where the system has it), falling back on
// any installed font with Chinese glyphs.
QFont chineseSerifFont(double points, bool bold);
// The window's default font, with Chinese glyphs.
QFont defaultFont();

}  // namespace windowfonts
