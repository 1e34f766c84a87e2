// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScopedEnvironment.h"

#include <QSettings>

ScopedVariable::ScopedVariable(const char* name, std::optional<QByteArray> value) : name_(name) {
  if (qEnvironmentVariableIsSet(name)) saved_ = qgetenv(name);
  if (value)
    qputenv(name, *value);
  else
    qunsetenv(name);
}

ScopedVariable::~ScopedVariable() {
  if (saved_)
    qputenv(name_.constData(), *saved_);
  else
    qunsetenv(name_.constData());
}

// dir_ is declared first, so it exists when the variable points at it.
TemporaryConfig::TemporaryConfig() : variable_("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()) {}

void TemporaryConfig::set(const QString& key, const QVariant& value) {
  QSettings settings(dir_.path() + "/Tastiva/Tastiva.conf", QSettings::IniFormat);
  settings.setValue(key, value);
  settings.sync();
}
