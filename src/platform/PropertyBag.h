// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stored values of a control: named values with defaults. A value equal
// to its default is not stored; a missing value reads as its default.
#include <QString>
#include <QVariant>
#include <map>

namespace platform {

class PropertyBag {
 public:
  QVariant value(const QString& name, const QVariant& defaultValue) const;
  void setValue(const QString& name, const QVariant& value, const QVariant& defaultValue);

  bool contains(const QString& name) const { return values_.count(name) != 0; }
  bool isEmpty() const { return values_.empty(); }
  const std::map<QString, QVariant>& values() const { return values_; }

 private:
  std::map<QString, QVariant> values_;
};

}  // namespace platform
