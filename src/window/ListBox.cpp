// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ListBox.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "window/WindowAccessibility.h"

namespace window {

ListBox::ListBox(QWidget* parent) : QComboBox(parent) {
  installWindowAccessibility();
  connect(this, &QComboBox::currentIndexChanged, this, &ListBox::showWholeNameInTooltip);
}

void ListBox::replaceEntries(const QStringList& entries, const QStringList& shortNames) {
  const int chosen = currentIndex();
  shortNames_ = shortNames.size() == entries.size() ? shortNames : QStringList();
  clear();
  addItems(entries);
  setCurrentIndex(chosen < count() ? chosen : -1);
  showWholeNameInTooltip();
}

void ListBox::showWholeNameInTooltip() { setToolTip(shortNames_.isEmpty() ? QString() : currentText()); }

int ListBox::fieldWidth() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The label is drawn one pixel inside the field on each side, and the
  // style sheet's box clips it 7 pixels before the field's end (measured on
  // the real window under X: the last letters of a name that the field's
  // width would take are cut there).
  constexpr int kClippedAtTheEnd = 7;
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2 -
         kClippedAtTheEnd;
}

QString ListBox::shownText() const {
  const int chosen = currentIndex();
  const QString name = chosen >= 0 && chosen < shortNames_.size() ? shortNames_[chosen] : currentText();
  return fontMetrics().elidedText(name, Qt::ElideRight, fieldWidth());
}

void ListBox::showPopup() {
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, view()->sizeHintForIndex(model()->index(i, 0)).width());
  const int frame = 2 * view()->frameWidth();
  view()->setMinimumWidth(widest + frame + view()->verticalScrollBar()->sizeHint().width());
  QComboBox::showPopup();
}

void ListBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = shownText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace window
