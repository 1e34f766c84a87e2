// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's settings file, $XDG_CONFIG_HOME/Tastiva/Tastiva.conf (what
// QSettings("Tastiva", "Tastiva") reads). It is located afresh on each read:
// QSettings itself fixes the folder once per process, and the MIDI services
// and the export read their settings when they open, not at start.
#include <QString>

namespace platform {

QString settingsFilePath();
// The setting `key` ("midi/output"), empty when it is not set.
QString storedSetting(const QString& key);
// Writes `value` under `key` at once; an empty value removes the setting.
void storeSetting(const QString& key, const QString& value);

}  // namespace platform
