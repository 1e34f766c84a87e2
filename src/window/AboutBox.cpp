// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/AboutBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace window {

namespace {

// Gives the free functions below a tr() with "AboutBox" as its translation context.
struct AboutBox {
  Q_DECLARE_TR_FUNCTIONS(AboutBox)
};

}  // namespace

QString aboutText(const AboutFacts& facts) {
  const QString soundfont =
      facts.soundfont.isEmpty() ? AboutBox::tr("none (the built-in synthesizer is not playing)") : facts.soundfont;
  // All the values go into one arg() call, so a "%1" inside a folder name is not filled in by a
  // later one. Names and paths are escaped because the box shows rich text: a folder called "A<B"
  // would otherwise be read as markup.
  return AboutBox::tr("<p><b>Tastiva %1</b><br>A desktop electronic instrument.</p>"
                      "<p>Licence: GNU General Public License, version 3 or later. Tastiva is free "
                      "software: you may copy, change and share it under its terms; it comes with no "
                      "warranty.</p>"
                      "<p>Soundfont: %2<br>Songs: %3<br>Settings: %4</p>")
      .arg(QStringLiteral(TASTIVA_VERSION), soundfont.toHtmlEscaped(), facts.songsFolder.toHtmlEscaped(),
           facts.settingsFile.toHtmlEscaped());
}

void showAboutBox(QWidget* parent, const AboutFacts& facts) {
  auto* box = new QMessageBox(QMessageBox::Information, AboutBox::tr("About Tastiva"), aboutText(facts),
                              QMessageBox::Ok, parent);
  box->setObjectName("aboutBox");
  box->setTextFormat(Qt::RichText);
  // The pointer is not kept once this function returns, so the box has to delete itself when it is
  // closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Neither modal nor waited for: the instrument keeps playing under it.
  box->setWindowModality(Qt::NonModal);
  box->show();
}

}  // namespace window
