#pragma once
// The window's menu, in one place: it opens on a right click anywhere on
// the window outside the keyboards, and from the computer keyboard with F10
// or the Menu key (neither plays a key). Each entry is added by one
// function here.
#include <QObject>
#include <QPoint>
#include <functional>

class QMenu;
class QWidget;

class WindowMenu : public QObject {
  Q_OBJECT
 public:
  // What the entries need from outside.
  struct Actions {
    std::function<void()> showSoundSettings;  // no entry without it
    std::function<void()> showAbout;
  };

  WindowMenu(QWidget& window, Actions actions);

  QMenu& menu() { return *menu_; }
  // Opens at `globalPosition`, without waiting for a choice.
  void popUp(QPoint globalPosition);

 private:
  void addSoundSettingsEntry();
  void addAboutEntry();
  void addKeys();

  QWidget& window_;
  Actions actions_;
  QMenu* menu_;
};
