// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's open and save dialogs behind the file-dialog interface of the layers
// below, shown window-modal on the program's active window.
#include "platform/FileDialogs.h"

namespace window {

platform::FileDialogs& systemFileDialogs();

}  // namespace window
