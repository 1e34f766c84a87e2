// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the program speaks: Chinese or English. The source texts are
// English; the Chinese comes from the translation built into the program
// (translations/tastiva_zh_CN.ts). Which language is used follows the setting
// `ui/language` (auto, zh, en); automatic follows the system's locale, where
// any Chinese locale means Chinese and every other English.
//
// Installing a language puts its translations into the application (the
// program's own and Qt's, for the toolkit's buttons and dialogs), so every
// QCoreApplication::translate from then on answers in it, and every widget
// is sent a LanguageChange event to retranslate itself at once.
#include <QString>
#include <QStringList>

namespace platform {

enum class Language { Chinese, English };
enum class LanguageChoice { Automatic, Chinese, English };

// The setting's stored value: "auto", "zh" or "en"; anything else is automatic.
LanguageChoice languageChoiceFromSetting(const QString& stored);
QString settingValueOf(LanguageChoice choice);

// The language a choice means, given the system's languages in order of
// preference (QLocale::system().uiLanguages()).
Language languageFor(LanguageChoice choice, const QStringList& systemLanguages);

// The language installed last (English before any).
Language currentLanguage();
// The choice it was installed for.
LanguageChoice currentLanguageChoice();

// Installs `language` into the running application, its translations read
// from `translationsFolder` (the ones built into the program by default).
// When they cannot be loaded the program speaks English and one line says
// so on stderr; returns the language installed.
Language installLanguage(Language language, const QString& translationsFolder = QStringLiteral(":/i18n"));

// Installs what the setting `ui/language` asks for. Needs the application
// object, whose names locate the settings file.
Language installStoredLanguage();
// Stores the choice in `ui/language` and installs its language at once.
Language chooseLanguage(LanguageChoice choice);

}  // namespace platform
