// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's fonts, for the language installed: Chinese texts in a
// Song-style Chinese font (宋体 where the system has it), English ones in
// DejaVu Sans, with the Chinese fonts behind it for names typed in Chinese.
#include <QFont>
#include <QString>

namespace window::windowfonts {

// A Song-style Chinese font (宋体 where the system has it), falling back on
// any installed font with Chinese glyphs.
QFont chineseSerifFont(double points, bool bold);
// The display's texts: the captions, song name and performer, the link.
QFont displayFont(double points, bool bold);
// The window's default font: the button captions, the panel, the lists.
QFont defaultFont();

}  // namespace window::windowfonts
