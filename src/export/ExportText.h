// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export's sentences are texts of the context "SongExport".
#include <QCoreApplication>

namespace songexport {

struct SongExport {
  Q_DECLARE_TR_FUNCTIONS(SongExport)
};

}  // namespace songexport
