// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScopedLanguage.h"

#include <QCoreApplication>

ScopedLanguage::ScopedLanguage(platform::Language language) {
  platform::installLanguage(language);
  // The widgets hear of it through posted events.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

ScopedLanguage::~ScopedLanguage() {
  platform::installLanguage(platform::Language::English);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
