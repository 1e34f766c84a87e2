// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's menu, in one place: it opens on a right click anywhere on
// the window outside the keyboards, and from the computer keyboard with F10
// or the Menu key (neither plays a key). Its Quit entry's Ctrl+Q works with
// the menu closed too. Each entry is added by one
// function here; its texts are set in retranslate(), which runs once the
// entries are made and again whenever the language changes.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "platform/Language.h"
#include "platform/Settings.h"

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace window {

class WindowMenu : public QObject {
  Q_OBJECT
 public:
  // Another machine to play together with, as the menu lists it.
  struct Peer {
    QString name;          // its name on the JACK server; what choosePeer is handed
    bool hosting = false;  // the machine this one joined (its ports are the server's own)
  };

  // What the entries need from outside.
  struct Actions {
    std::function<void()> showSoundSettings;  // no entry without it
    std::function<void()> showAbout;
    std::function<void()> showMidiFile;  // the open MIDI file's parts; no entry without it
    std::function<void(platform::LanguageChoice)> chooseLanguage;
    std::function<void()> quit;  // no entry without it
    // Screen readers are told the notes struck, or not.
    std::function<void(bool)> speakNotes;
    std::function<void(platform::Contrast)> chooseContrast;
    // Play together ▸ the machines found, and playing alone; no entry without `peers`.
    std::function<std::vector<Peer>()> peers;
    std::function<QString()> chosenPeer;                  // "" while playing alone
    std::function<void(const QString& name)> choosePeer;  // "": play alone
  };

  WindowMenu(QWidget& window, Actions actions);

  QMenu& menu() { return *menu_; }
  QMenu& languageMenu() { return *languageMenu_; }
  QAction& speakNotesEntry() { return *speakNotes_; }
  QAction& highContrastEntry() { return *highContrast_; }
  // nullptr without Actions::peers.
  QMenu* togetherMenu() { return togetherMenu_; }
  // Opens at `globalPosition`, without waiting for a choice.
  void popUp(QPoint globalPosition);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void addSoundSettingsEntry();
  void addLanguageEntry();
  void addSpeakNotesEntry();
  void addContrastEntry();
  void addTogetherEntry();
  // Its entries anew, as the menu opens: the machines there are now.
  void fillTogetherMenu();
  void addAboutEntry();
  void addMidiFileEntry();
  void addQuitEntry();
  void addKeys();
  void retranslate();
  void checkLanguageChoice();

  QWidget& window_;
  Actions actions_;
  QMenu* menu_;
  QMenu* languageMenu_ = nullptr;
  QMenu* togetherMenu_ = nullptr;
  QAction* automaticLanguage_ = nullptr;
  QActionGroup* languages_ = nullptr;
  QAction* soundSettings_ = nullptr;
  QAction* speakNotes_ = nullptr;
  QAction* highContrast_ = nullptr;
  QAction* about_ = nullptr;
  QAction* midiFile_ = nullptr;
  QAction* quit_ = nullptr;
};

}  // namespace window
