#include "window/WindowMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

WindowMenu::WindowMenu(QWidget& window, Actions actions)
    : QObject(&window), window_(window), actions_(std::move(actions)), menu_(new QMenu(&window)) {
  menu_->setObjectName("windowMenu");
  addSoundSettingsEntry();
  addAboutEntry();
  addKeys();
}

void WindowMenu::popUp(QPoint globalPosition) { menu_->popup(globalPosition); }

void WindowMenu::addSoundSettingsEntry() {
  if (!actions_.showSoundSettings) return;
  QAction* settings = menu_->addAction(QStringLiteral("Sound settings…"));
  settings->setObjectName("soundSettingsEntry");
  connect(settings, &QAction::triggered, this, [this] { actions_.showSoundSettings(); });
}

void WindowMenu::addAboutEntry() {
  QAction* about = menu_->addAction(QStringLiteral("About Tastiva"));
  about->setObjectName("aboutEntry");
  connect(about, &QAction::triggered, this, [this] {
    if (actions_.showAbout) actions_.showAbout();
  });
}

void WindowMenu::addKeys() {
  for (Qt::Key key : {Qt::Key_F10, Qt::Key_Menu}) {
    auto* opener = new QAction(&window_);
    opener->setShortcut(QKeySequence(key));
    opener->setShortcutContext(Qt::WindowShortcut);
    connect(opener, &QAction::triggered, this,
            [this] { popUp(window_.mapToGlobal(window_.rect().center() - QPoint(menu_->sizeHint().width() / 2, 0))); });
    window_.addAction(opener);
  }
}
