// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ListBox.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "window/WindowAccessibility.h"

namespace window {

ListBox::ListBox(QWidget* parent) : QComboBox(parent) { installWindowAccessibility(); }

void ListBox::replaceEntries(const QStringList& entries) {
  const int chosen = currentIndex();
  clear();
  addItems(entries);
  setCurrentIndex(chosen < count() ? chosen : -1);
}

int ListBox::fieldWidth() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The label is drawn one pixel inside the field on each side.
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
}

QString ListBox::shownText() const {
  return fontMetrics().elidedText(currentText(), Qt::ElideRight, fieldWidth());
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
