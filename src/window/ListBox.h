// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list of the sound panel: a combo box whose closed face shows the chosen
// entry shortened with "…" when it is wider than the box, and whose open
// list is as wide as its widest entry, so every entry is read whole.
#include <QComboBox>

namespace window {

class ListBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ListBox(QWidget* parent = nullptr);

  // Puts `entries` in place of the list's, keeping the chosen index.
  void replaceEntries(const QStringList& entries);
  // The chosen entry as the closed face shows it.
  QString shownText() const;
  // The width of the closed face's text field, in pixels.
  int fieldWidth() const;

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace window
