#include "window/SongNamePanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "instrument/Instrument.h"
#include "common/Twips.h"
#include "window/WindowFonts.h"

SongNamePanel::SongNamePanel(QWidget* parent) : QFrame(parent) {
  setGeometry(twips::rect(3960, 1680, 3975, 1815));
  setAutoFillBackground(true);
  setStyleSheet(
      "SongNamePanel { background-color: rgb(224,224,224); border: 1px solid rgb(150,150,150); }"
      "QLabel { color: rgb(128,128,128); background: transparent; }"
      "QLineEdit { color: rgb(64,64,64); background-color: rgb(224,224,224);"
      "  border: 1px solid rgb(160,160,160); }"
      "QPushButton { background-color: rgb(224,224,224); border: 1px solid rgb(140,140,140); }"
      "QPushButton:pressed { background-color: rgb(200,200,200); }");
  const QFont font = windowfonts::defaultFont();
  auto label = [&](const QString& text, double top) {
    auto* l = new QLabel(text, this);
    l->setFont(font);
    l->setGeometry(twips::rect(240, top, 735, 375));
  };
  auto box = [&](const QString& text, double top) {
    auto* edit = new QLineEdit(text, this);
    edit->setFont(font);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(20);
    edit->setGeometry(twips::rect(1200, top, 2055, 330));
    return edit;
  };
  label(QStringLiteral("音乐名:"), 360);
  songNameBox_ = box(instrument::SongNames::defaultSongName(), 240);
  label(QStringLiteral("演奏者:"), 840);
  performerBox_ = box(instrument::SongNames::defaultPerformer(), 720);
  okButton_ = new QPushButton(QStringLiteral("确  定"), this);
  okButton_->setFont(font);
  okButton_->setGeometry(twips::rect(1560, 1320, 855, 375));
  connect(okButton_, &QPushButton::clicked, this, &SongNamePanel::accepted);
  hide();
}
