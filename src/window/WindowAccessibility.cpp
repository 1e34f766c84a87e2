// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowAccessibility.h"

#include <QAccessibleWidget>

#include "window/KnobWidget.h"
#include "window/PictureButton.h"
#include "window/WindowLabel.h"

namespace window {

namespace {

// pressAction() is QAccessibleActionInterface's, which QAccessibleWidget is.
class PictureButtonAccessible : public QAccessibleWidget {
 public:
  explicit PictureButtonAccessible(PictureButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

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

QAccessibleInterface* windowControlInterface(const QString& className, QObject* object) {
  if (className == QLatin1String("window::MainWindow"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  if (className == QLatin1String("window::PictureButton"))
    return new PictureButtonAccessible(static_cast<PictureButton*>(object));
  if (className == QLatin1String("window::KnobWidget"))
    return new KnobAccessible(static_cast<KnobWidget*>(object));
  if (className == QLatin1String("window::WindowLabel"))
    return new WindowLabelAccessible(static_cast<WindowLabel*>(object));
  return nullptr;
}

}  // namespace

void installWindowAccessibility() { QAccessible::installFactory(windowControlInterface); }

}  // namespace window
