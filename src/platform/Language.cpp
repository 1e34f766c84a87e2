// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <memory>

#include "platform/Settings.h"

namespace platform {
namespace {

// Keeps the interface language and swaps the translators that provide it. chooseLanguage() stores
// a choice and installStoredLanguage() reads one back; both resolve it through languageFor() and
// pass the result to installLanguage(). A single Installed record holds the language, the choice
// and the two translators, which it owns while the application uses them. installLanguage() leaves
// the choice alone, so its two callers here set it.
struct Installed {
  Language language = Language::English;
  LanguageChoice choice = LanguageChoice::Automatic;
  std::unique_ptr<QTranslator> program;
  std::unique_ptr<QTranslator> toolkit;
};

Installed& installed() {
  static Installed state;
  return state;
}

QString localeNameOf(Language language) {
  return language == Language::Chinese ? QStringLiteral("zh_CN") : QStringLiteral("en");
}

// Takes the translator out of the application before deleting it; a null pointer, as before the
// first install, is left as it is.
void removeTranslator(std::unique_ptr<QTranslator>& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

}  // namespace

LanguageChoice languageChoiceFromSetting(const QString& stored) {
  if (stored == QLatin1String("zh")) return LanguageChoice::Chinese;
  if (stored == QLatin1String("en")) return LanguageChoice::English;
  return LanguageChoice::Automatic;
}

QString settingValueOf(LanguageChoice choice) {
  switch (choice) {
    case LanguageChoice::Chinese: return QStringLiteral("zh");
    case LanguageChoice::English: return QStringLiteral("en");
    case LanguageChoice::Automatic: break;
  }
  return QStringLiteral("auto");
}

Language languageFor(LanguageChoice choice, const QStringList& systemLanguages) {
  switch (choice) {
    case LanguageChoice::Chinese: return Language::Chinese;
    case LanguageChoice::English: return Language::English;
    case LanguageChoice::Automatic: break;
  }
  // The first language of the list is the one the user prefers.
  if (systemLanguages.isEmpty()) return Language::English;
  // Lower case and both separators let zh-CN, zh_TW and a bare zh match, while a longer code such
  // as zha does not. Later entries don't count: en-US followed by zh-CN gives English.
  const QString first = systemLanguages.first().toLower();
  return first == QLatin1String("zh") || first.startsWith(QLatin1String("zh-")) ||
                 first.startsWith(QLatin1String("zh_"))
             ? Language::Chinese
             : Language::English;
}

Language currentLanguage() { return installed().language; }

LanguageChoice currentLanguageChoice() { return installed().choice; }

Language installLanguage(Language language, const QString& translationsFolder) {
  Installed& state = installed();
  // The old translators go first, so when the load below fails neither still answers and the
  // English source texts show.
  removeTranslator(state.toolkit);
  removeTranslator(state.program);

  const QString file = QStringLiteral("tastiva_") + localeNameOf(language);
  auto program = std::make_unique<QTranslator>();
  if (!program->load(file, translationsFolder)) {
    std::fprintf(stderr, "tastiva: the translation %s.qm could not be loaded from %s; the program speaks English.\n",
                 qPrintable(file), qPrintable(translationsFolder));
    state.language = Language::English;
    return state.language;
  }
  // The application keeps only the raw pointer. Moving the unique_ptr into state leaves the
  // translator at the same address and keeps it alive.
  QCoreApplication::installTranslator(program.get());
  state.program = std::move(program);

  // Qt's own texts (the buttons of message boxes, the file dialogs): used
  // where the system has them, English otherwise, without a word.
  auto toolkit = std::make_unique<QTranslator>();
  // On failure the new translator is simply dropped, and state.toolkit stays null from the removal
  // above.
  if (toolkit->load(QStringLiteral("qtbase_") + localeNameOf(language),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(toolkit.get());
    state.toolkit = std::move(toolkit);
  }
  state.language = language;
  return state.language;
}

Language installStoredLanguage() {
  const LanguageChoice choice = Settings().language();
  // Set whether or not the translation loads, so the choice can be Chinese while currentLanguage()
  // says English.
  installed().choice = choice;
  return installLanguage(languageFor(choice, QLocale::system().uiLanguages()));
}

Language chooseLanguage(LanguageChoice choice) {
  Settings().setLanguage(choice);
  installed().choice = choice;
  return installLanguage(languageFor(choice, QLocale::system().uiLanguages()));
}

}  // namespace platform
