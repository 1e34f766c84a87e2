// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsFile.h"

#include <QSettings>
#include <QStandardPaths>

namespace platform {

// Reads and writes single settings as text, opening the INI file anew on each call and keeping no
// state between calls. The path matches the default one in Settings::filePath(), so both must
// change together.
QString settingsFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tastiva/Tastiva.conf";
}

QString storedSetting(const QString& key) {
  return QSettings(settingsFilePath(), QSettings::IniFormat).value(key).toString();
}

void storeSetting(const QString& key, const QString& value) {
  QSettings settings(settingsFilePath(), QSettings::IniFormat);
  if (value.isEmpty())
    settings.remove(key);
  else
    settings.setValue(key, value);
  settings.sync();
}

}  // namespace platform
