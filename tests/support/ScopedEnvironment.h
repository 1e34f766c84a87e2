// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Environment variables and a settings folder for one test, restored afterwards.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>

class ScopedVariable {
 public:
  // Sets the variable; an empty optional unsets it.
  ScopedVariable(const char* name, std::optional<QByteArray> value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  QByteArray name_;
  std::optional<QByteArray> saved_;
};

// A fresh $XDG_CONFIG_HOME; set() writes the program's settings file in it.
class TemporaryConfig {
 public:
  TemporaryConfig();
  void set(const QString& key, const QVariant& value);
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  ScopedVariable variable_;
};
