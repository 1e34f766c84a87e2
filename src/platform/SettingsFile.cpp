#include "platform/SettingsFile.h"

#include <QSettings>
#include <QStandardPaths>

namespace platform {

QString settingsFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tastiva/Tastiva.conf";
}

QString storedSetting(const QString& key) {
  return QSettings(settingsFilePath(), QSettings::IniFormat).value(key).toString();
}

}  // namespace platform
