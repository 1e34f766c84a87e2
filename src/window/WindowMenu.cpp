// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace window {

// Builds the window's menu once and passes each choice on through the callbacks in `actions_`.
// Translated entries are made without text, in the order they stand, and retranslate() names them,
// so it must run after they exist and again at each change of language. Some entries are made only
// when their callbacks are given, and their pointers are tested before use. The check marks are
// read again from the settings whenever the menu opens.
WindowMenu::WindowMenu(QWidget& window, Actions actions)
    : QObject(&window), window_(window), actions_(std::move(actions)), menu_(new QMenu(&window)) {
  menu_->setObjectName("windowMenu");
  addSoundSettingsEntry();
  addTogetherEntry();
  addMidiFileEntry();
  addLanguageEntry();
  addSpeakNotesEntry();
  addContrastEntry();
  addAboutEntry();
  addQuitEntry();
  addKeys();
  retranslate();
  // The menu is a widget and hears of a new language; this object is not.
  menu_->installEventFilter(this);
}

// Reading the settings here lets a change made elsewhere show. setChecked() does not send
// triggered, so nothing is saved or called back by it.
void WindowMenu::popUp(QPoint globalPosition) {
  checkLanguageChoice();
  speakNotes_->setChecked(platform::Settings().speakNotes());
  highContrast_->setChecked(platform::Settings().contrast() == platform::Contrast::High);
  menu_->popup(globalPosition);
}

bool WindowMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == menu_ && event->type() == QEvent::LanguageChange) retranslate();
  // The filter only looks on: the event still reaches the menu.
  return QObject::eventFilter(watched, event);
}

void WindowMenu::retranslate() {
  languageMenu_->setTitle(tr("Language"));
  if (togetherMenu_) togetherMenu_->setTitle(tr("Play together"));
  automaticLanguage_->setText(tr("Automatic"));
  speakNotes_->setText(tr("Speak the notes played"));
  highContrast_->setText(tr("High contrast"));
  about_->setText(tr("About Tastiva"));
  if (quit_) quit_->setText(tr("Quit"));
  if (soundSettings_) soundSettings_->setText(tr("Sound settings…"));
  if (midiFile_) midiFile_->setText(tr("MIDI file…"));
  checkLanguageChoice();
}

// Language ▸ Automatic / 中文 / English: each language by its own name, so it
// is found whatever the window speaks. A choice applies at once and is kept.
void WindowMenu::addLanguageEntry() {
  languageMenu_ = menu_->addMenu(QString());
  languageMenu_->setObjectName("languageMenu");
  // The group is exclusive by default, so checking one language unchecks the others.
  languages_ = new QActionGroup(this);
  auto add = [this](platform::LanguageChoice choice, const QString& name) {
    QAction* entry = languageMenu_->addAction(name);
    entry->setCheckable(true);
    entry->setData(int(choice));
    languages_->addAction(entry);
    connect(entry, &QAction::triggered, this, [this, choice] {
      if (actions_.chooseLanguage) actions_.chooseLanguage(choice);
    });
    return entry;
  };
  // The one name here that is translated, so it starts empty and retranslate() fills it in.
  automaticLanguage_ = add(platform::LanguageChoice::Automatic, QString());
  add(platform::LanguageChoice::Chinese, QStringLiteral("中文"));
  add(platform::LanguageChoice::English, QStringLiteral("English"));
}

// Play together ▸ each machine on the JACK server's network link, the one
// chosen checked (kept while it is away, to be connected when it is back),
// then Play alone. Filled as it opens, from what the peers' thread last saw.
void WindowMenu::addTogetherEntry() {
  // The submenu needs both callbacks, one to list the machines and one to choose; chosenPeer may
  // be missing.
  if (!actions_.peers || !actions_.choosePeer) return;
  togetherMenu_ = menu_->addMenu(QString());
  togetherMenu_->setObjectName("togetherMenu");
  connect(togetherMenu_, &QMenu::aboutToShow, this, [this] { fillTogetherMenu(); });
}

void WindowMenu::fillTogetherMenu() {
  togetherMenu_->clear();
  // An empty name means playing alone, which is also what is checked when chosenPeer is missing.
  const QString chosen = actions_.chosenPeer ? actions_.chosenPeer() : QString();
  auto* group = new QActionGroup(togetherMenu_);
  // `text` is what the player reads, `name` is what is compared and handed to choosePeer(). They
  // differ for the hosting machine, for one that is away and for Play alone.
  auto add = [&](const QString& text, const QString& name) {
    QAction* entry = togetherMenu_->addAction(text);
    entry->setCheckable(true);
    entry->setChecked(name == chosen);
    entry->setData(name);
    group->addAction(entry);
    connect(entry, &QAction::triggered, this, [this, name] { actions_.choosePeer(name); });
  };
  // If "studio" is chosen and only "attic" is seen, this stays false and "studio (away)" is added,
  // checked. Playing alone needs no such entry, so it starts true then.
  bool chosenThere = chosen.isEmpty();
  const std::vector<Peer> peers = actions_.peers();
  for (const Peer& peer : peers) {
    add(peer.hosting ? tr("The hosting machine") : peer.name, peer.name);
    chosenThere = chosenThere || peer.name == chosen;
  }
  if (!chosenThere) add(tr("%1 (away)").arg(chosen), chosen);
  // A message, not a choice: it is disabled and stays out of the group.
  if (peers.empty()) togetherMenu_->addAction(tr("No other machine on the network"))->setEnabled(false);
  togetherMenu_->addSeparator();
  add(tr("Play alone"), QString());
}

void WindowMenu::checkLanguageChoice() {
  // The choice is compared, not the language it leads to, so Automatic can be the entry checked.
  for (QAction* entry : languages_->actions())
    entry->setChecked(entry->data().toInt() == int(platform::currentLanguageChoice()));
}

// Both switches are kept in the settings and apply at once.
void WindowMenu::addSpeakNotesEntry() {
  speakNotes_ = menu_->addAction(QString());
  speakNotes_->setObjectName("speakNotesEntry");
  speakNotes_->setCheckable(true);
  speakNotes_->setChecked(platform::Settings().speakNotes());
  // Connected to triggered, not toggled, as popUp() also sets the mark and must not save it again.
  connect(speakNotes_, &QAction::triggered, this, [this](bool on) {
    platform::Settings().setSpeakNotes(on);
    if (actions_.speakNotes) actions_.speakNotes(on);
  });
}

void WindowMenu::addContrastEntry() {
  highContrast_ = menu_->addAction(QString());
  highContrast_->setObjectName("highContrastEntry");
  highContrast_->setCheckable(true);
  highContrast_->setChecked(platform::Settings().contrast() == platform::Contrast::High);
  connect(highContrast_, &QAction::triggered, this, [this](bool on) {
    const auto contrast = on ? platform::Contrast::High : platform::Contrast::Normal;
    // Saved before the callback, which can then already read the new contrast from the settings.
    platform::Settings().setContrast(contrast);
    if (actions_.chooseContrast) actions_.chooseContrast(contrast);
  });
}

void WindowMenu::addSoundSettingsEntry() {
  if (!actions_.showSoundSettings) return;
  soundSettings_ = menu_->addAction(QString());
  soundSettings_->setObjectName("soundSettingsEntry");
  connect(soundSettings_, &QAction::triggered, this, [this] { actions_.showSoundSettings(); });
}

void WindowMenu::addMidiFileEntry() {
  if (!actions_.showMidiFile) return;
  midiFile_ = menu_->addAction(QString());
  midiFile_->setObjectName("midiFileEntry");
  connect(midiFile_, &QAction::triggered, this, [this] { actions_.showMidiFile(); });
}

void WindowMenu::addAboutEntry() {
  about_ = menu_->addAction(QString());
  about_->setObjectName("aboutEntry");
  connect(about_, &QAction::triggered, this, [this] {
    if (actions_.showAbout) actions_.showAbout();
  });
}

// Quit, with the desktop's Ctrl+Q: a chord, which no single stray key of a
// player makes, as it closes the program as the close button does.
void WindowMenu::addQuitEntry() {
  // Without the callback there is no separator and no Ctrl+Q either.
  if (!actions_.quit) return;
  menu_->addSeparator();
  quit_ = menu_->addAction(QString());
  quit_->setObjectName("quitEntry");
  quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit_->setShortcutContext(Qt::WindowShortcut);
  quit_->setShortcutVisibleInContextMenu(true);
  connect(quit_, &QAction::triggered, this, [this] { actions_.quit(); });
  // The window holds the action too, so that Ctrl+Q works while the menu is closed.
  window_.addAction(quit_);
}

// The keys belong to actions on the window, not to menu entries, as they must work before the menu
// is open.
void WindowMenu::addKeys() {
  for (Qt::Key key : {Qt::Key_F10, Qt::Key_Menu}) {
    auto* opener = new QAction(&window_);
    opener->setShortcut(QKeySequence(key));
    opener->setShortcutContext(Qt::WindowShortcut);
    // Hangs the menu from the window's middle: in a window of 600 by 400 the centre is (299, 199),
    // and a menu 200 wide starts at x 199.
    connect(opener, &QAction::triggered, this,
            [this] { popUp(window_.mapToGlobal(window_.rect().center() - QPoint(menu_->sizeHint().width() / 2, 0))); });
    window_.addAction(opener);
  }
}

}  // namespace window
