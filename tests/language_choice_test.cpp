// SPDX-License-Identifier: GPL-3.0-or-later
// Which language the program speaks: the setting ui/language, the system's
// locale when it says automatic, and English with one line on stderr when a
// translation cannot be loaded.
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "instrument/Instrument.h"
#include "platform/Language.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"

namespace {

using platform::Language;
using platform::LanguageChoice;

// The stored text has to match whole and in lower case. "ZH", "zh_CN" and " en" are close, yet are
// read as automatic rather than corrected.
TEST(LanguageSetting, ReadsItsThreeValuesAndTakesAnythingElseForAutomatic) {
  const struct {
    const char* stored;
    LanguageChoice choice;
  } cases[] = {
      {"auto", LanguageChoice::Automatic}, {"zh", LanguageChoice::Chinese}, {"en", LanguageChoice::English},
      {"", LanguageChoice::Automatic},     {"ZH", LanguageChoice::Automatic}, {"fr", LanguageChoice::Automatic},
      {"zh_CN", LanguageChoice::Automatic}, {" en", LanguageChoice::Automatic},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::languageChoiceFromSetting(c.stored), c.choice) << c.stored;
  }
  // What settingValueOf writes must be read back as the same choice, or a choice made by the user
  // would be lost at the next start.
  for (LanguageChoice choice : {LanguageChoice::Automatic, LanguageChoice::Chinese, LanguageChoice::English})
    EXPECT_EQ(platform::languageChoiceFromSetting(platform::settingValueOf(choice)), choice);
}

// Only the first entry decides, and only by its language part: any script or region of zh is
// Chinese, while zu-ZA is not. An empty list gives English.
TEST(LanguageSetting, AutomaticFollowsTheFirstOfTheSystemsLanguages) {
  const struct {
    QStringList system;
    Language language;
  } cases[] = {
      {{"zh-CN", "zh-Hans-CN", "zh"}, Language::Chinese},
      {{"zh-TW", "zh-Hant-TW", "zh"}, Language::Chinese},
      {{"zh"}, Language::Chinese},
      {{"zh-Hans-SG"}, Language::Chinese},
      {{"en-US", "en"}, Language::English},
      {{"de-DE", "zh-CN"}, Language::English},  // Chinese only as a second choice
      {{"C"}, Language::English},
      {{"zu-ZA"}, Language::English},  // starts with z, is not Chinese
      {{}, Language::English},
  };
  for (const auto& c : cases) {
    const std::string system = c.system.join(',').toStdString();
    EXPECT_EQ(platform::languageFor(LanguageChoice::Automatic, c.system), c.language) << system;
    // A fixed choice wins over the system's list, even one that is empty or names the other
    // language.
    EXPECT_EQ(platform::languageFor(LanguageChoice::English, c.system), Language::English) << system;
    EXPECT_EQ(platform::languageFor(LanguageChoice::Chinese, c.system), Language::Chinese) << system;
  }
}

TEST(LanguageSetting, TheStoredChoiceIsInstalledAndAChoiceIsStored) {
  const ScopedLanguage restored(Language::English);
  TemporaryConfig config;
  // Used below to read the stored value straight from the settings file, without going through the
  // language functions under test.
  const QString file = config.path() + "/Tastiva/Tastiva.conf";

  config.set("ui/language", "zh");
  EXPECT_EQ(platform::installStoredLanguage(), Language::Chinese);
  // The choice and the language in force are kept apart. They look alike here, but under Automatic
  // the choice stays Automatic while the language is whichever one the system led to.
  EXPECT_EQ(platform::currentLanguageChoice(), LanguageChoice::Chinese);
  // A translated text shows that the translation really took effect and that the function did not
  // just report it.
  EXPECT_EQ(instrument::SongNames::defaultSongName(), QStringLiteral("自由弹奏"));

  config.set("ui/language", "klingon");
  // What automatic leads to depends on the machine running the test, so the expected language is
  // worked out from the same system list.
  EXPECT_EQ(platform::installStoredLanguage(),
            platform::languageFor(LanguageChoice::Automatic, QLocale::system().uiLanguages()));
  EXPECT_EQ(platform::currentLanguageChoice(), LanguageChoice::Automatic);

  // Unlike installStoredLanguage, which reads the setting, chooseLanguage writes it as well as
  // installing the language.
  EXPECT_EQ(platform::chooseLanguage(LanguageChoice::English), Language::English);
  EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("ui/language").toString(), "en");
  EXPECT_EQ(instrument::SongNames::defaultSongName(), "Free play");
  EXPECT_EQ(platform::chooseLanguage(LanguageChoice::Chinese), Language::Chinese);
  EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("ui/language").toString(), "zh");
  EXPECT_EQ(platform::chooseLanguage(LanguageChoice::Automatic),
            platform::languageFor(LanguageChoice::Automatic, QLocale::system().uiLanguages()));
  // The word "auto" is stored and not the language found, so the program goes on following the
  // system if its locale changes later.
  EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("ui/language").toString(), "auto");
}

// A translation that is missing or damaged: English, said once on stderr.
TEST(LanguageTranslations, OneThatCannotBeLoadedLeavesEnglishAndOneLineOnStderr) {
  const ScopedLanguage restored(Language::English);
  QTemporaryDir folder;
  QFile damaged(folder.path() + "/tastiva_zh_CN.qm");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not a translation");
  damaged.close();
  // Two ways to fail are tried: a file of the right name with unusable content, and a folder
  // without the file.
  QTemporaryDir empty;

  for (const QString& translations : {folder.path(), empty.path()}) {
    // Chinese is put in place first, so that there is something for the failed load to take away.
    // Without it, the English text afterwards would prove nothing; the check below stops the test
    // if this step did not work.
    platform::installLanguage(Language::Chinese);
    ASSERT_EQ(instrument::SongNames::defaultSongName(), QStringLiteral("自由弹奏"));
    testing::internal::CaptureStderr();
    // The second argument is the folder to load from; left out, as above, the built-in
    // translations are used. The result is the language now in force, not the one asked for.
    const Language installed = platform::installLanguage(Language::Chinese, translations);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(installed, Language::English) << translations.toStdString();
    EXPECT_EQ(platform::currentLanguage(), Language::English);
    EXPECT_EQ(instrument::SongNames::defaultSongName(), "Free play") << "the Chinese went with it";
    // One line break means one line of message, and the line has to name the file that could not
    // be loaded.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("tastiva_zh_CN.qm"), std::string::npos) << said;
  }
}

// The translations built into the program hold every text of both languages.
TEST(LanguageTranslations, BothBuiltInTranslationsLoadWithoutAWord) {
  const ScopedLanguage restored(Language::English);
  // Chinese comes a second time to show that it also loads after a switch back from English, and
  // it is then the language in force for the check below.
  for (Language language : {Language::Chinese, Language::English, Language::Chinese}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::installLanguage(language), language);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_EQ(QCoreApplication::translate("InstrumentNames", "Gunshot"), QStringLiteral("模拟声-枪声"));
  // The lookup key is the English text itself, so getting it back shows that the Chinese
  // translation no longer applies.
  platform::installLanguage(Language::English);
  EXPECT_EQ(QCoreApplication::translate("InstrumentNames", "Gunshot"), "Gunshot");
}

}  // namespace
