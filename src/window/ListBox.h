// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list of the sound panel: a combo box whose closed face shows the chosen
// entry by its short name (shortened further with "…" should even that be
// wider than the box), with the whole name in its tooltip, and whose open
// list is as wide as its widest entry, so every entry is read whole.
#include <QComboBox>

namespace window {

class ListBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ListBox(QWidget* parent = nullptr);

  // Puts `entries` in place of the list's, keeping the chosen index; the
  // closed face shows `shortNames` where given, one for each entry.
  void replaceEntries(const QStringList& entries, const QStringList& shortNames = {});
  // The chosen entry as the closed face shows it.
  QString shownText() const;
  // The width of the closed face's text field, in pixels.
  int fieldWidth() const;

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showWholeNameInTooltip();
  QStringList shortNames_;
};

}  // namespace window
