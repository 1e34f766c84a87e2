// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PropertyBag.h"

namespace platform {

// Looks values up by name in one ordered map; setting a value to its default erases the entry, so
// contains() and values() show only settings that differ.
QVariant PropertyBag::value(const QString& name, const QVariant& defaultValue) const {
  const auto it = values_.find(name);
  return it == values_.end() ? defaultValue : it->second;
}

void PropertyBag::setValue(const QString& name, const QVariant& value,
                                const QVariant& defaultValue) {
  if (value == defaultValue)
    values_.erase(name);
  else
    values_[name] = value;
}

}  // namespace platform
