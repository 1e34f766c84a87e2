// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowAccessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

#include "window/Announcer.h"
#include "window/KnobWidget.h"
#include "window/ListBox.h"
#include "window/PictureButton.h"
#include "window/WindowLabel.h"

namespace window {

namespace {

// pressAction() is QAccessibleActionInterface's, which QAccessibleWidget is.
class PictureButtonAccessible : public QAccessibleWidget {
 public:
  explicit PictureButtonAccessible(PictureButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  // Qt has no toggle-button role for AT-SPI, and Orca does not say a push
  // button's checked state: a button that stands for a state is a check box,
  // which Orca reads as checked or not checked, on focus and on each change.
  QAccessible::Role role() const override {
    return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = button()->isCheckable();
    state.checked = button()->isCheckable() && button()->isChecked();
    state.pressed = button()->face() == pictures::ButtonFace::Pressed;
    return state;
  }
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == pressAction())
      button()->click();
    else
      QAccessibleWidget::doAction(action);
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    return action == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList{};
  }

 private:
  PictureButton* button() const { return static_cast<PictureButton*>(widget()); }
};

class KnobAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit KnobAccessible(KnobWidget* knob) : QAccessibleWidget(knob, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text which) const override {
    return which == QAccessible::Value ? knob()->valueText() : QAccessibleWidget::text(which);
  }
  QVariant currentValue() const override { return knob()->value(); }
  void setCurrentValue(const QVariant& value) override { knob()->requestValue(value.toInt()); }
  QVariant maximumValue() const override { return knob()->maximum(); }
  QVariant minimumValue() const override { return knob()->minimum(); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  KnobWidget* knob() const { return static_cast<KnobWidget*>(widget()); }
};

class WindowLabelAccessible : public QAccessibleWidget {
 public:
  explicit WindowLabelAccessible(WindowLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  // A label becomes a link after it is made, and its interface may be older.
  QAccessible::Role role() const override { return label()->isLink() ? QAccessible::Link : QAccessible::StaticText; }

  QString text(QAccessible::Text which) const override {
    switch (which) {
      case QAccessible::Name:
        if (!label()->accessibleName().isEmpty()) return label()->accessibleName();
        if (!label()->fieldName().isEmpty())
          return Accessibility::tr("%1: %2").arg(label()->fieldName(), label()->text());
        return label()->text();
      case QAccessible::Value: return label()->fieldName().isEmpty() ? QString() : label()->text();
      default: return QAccessibleWidget::text(which);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = label()->isLink();
    state.readOnly = !label()->isLink();
    return state;
  }
  QStringList actionNames() const override {
    return label()->isLink() ? QStringList{pressAction()} + QAccessibleWidget::actionNames() : QStringList{};
  }
  void doAction(const QString& action) override {
    if (label()->isLink() && action == pressAction())
      emit label()->clicked();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  WindowLabel* label() const { return static_cast<WindowLabel*>(widget()); }
};

// A list box as Orca reads it: Orca 43 takes a combo box's value from its
// text, or from a selection interface that Qt 6.4 does not give it, so the
// closed box is a combo box whose text is the chosen entry, named in full.
// Its one child is the open list, as Qt's own combo box has it (Qt gives the
// list the combo box as its parent; Orca ignores a list its parent does not
// count).
class ListBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ListBoxAccessible(ListBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == list()->view() ? 0 : -1;
  }
  QString text(QAccessible::Text which) const override {
    return which == QAccessible::Value ? chosen() : QAccessibleWidget::text(which);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = list()->view() && list()->view()->isVisible();
    state.readOnly = true;
    return state;
  }
  QStringList actionNames() const override { return QStringList{showMenuAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == showMenuAction())
      list()->showPopup();
    else
      QAccessibleWidget::doAction(action);
  }

  // The text: the chosen entry, read only.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return chosen().mid(start, end - start); }
  int characterCount() const override { return int(chosen().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  ListBox* list() const { return static_cast<ListBox*>(widget()); }
  QString chosen() const { return list()->currentText(); }
};

QAccessibleInterface* windowControlInterface(const QString& className, QObject* object) {
  if (className == QLatin1String("window::MainWindow"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  if (className == QLatin1String("window::PictureButton"))
    return new PictureButtonAccessible(static_cast<PictureButton*>(object));
  if (className == QLatin1String("window::KnobWidget"))
    return new KnobAccessible(static_cast<KnobWidget*>(object));
  if (className == QLatin1String("window::ListBox")) return new ListBoxAccessible(static_cast<ListBox*>(object));
  if (className == QLatin1String("window::Announcer"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
  if (className == QLatin1String("window::Announcement"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
  if (className == QLatin1String("window::WindowLabel"))
    return new WindowLabelAccessible(static_cast<WindowLabel*>(object));
  return nullptr;
}

}  // namespace

void installWindowAccessibility() { QAccessible::installFactory(windowControlInterface); }

}  // namespace window
