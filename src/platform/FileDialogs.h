// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's open and save dialogs. They answer through a callback, after
// the dialog closes, so no handler waits inside a nested event loop; a
// cancelled dialog answers with nothing. The window implements it with Qt's
// dialogs (window/SystemFileDialogs.h), tests with a fake.
#include <QString>
#include <functional>
#include <optional>

namespace platform {

using FileChoice = std::function<void(std::optional<QString> path)>;

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // `title` heads the dialog; `filter` is a Qt name filter, e.g. "Songs
  // (*.kzl)". Nothing is appended to a typed name.
  virtual void askSaveName(const QString& title, const QString& folder, const QString& proposedName,
                           const QString& filter, FileChoice done) = 0;
  virtual void askOpenName(const QString& title, const QString& folder, const QString& proposedName,
                           const QString& filter, FileChoice done) = 0;
};

}  // namespace platform
