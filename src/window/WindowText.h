// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the window's lists and its clock. The list entries are
// translated: each call answers in the language installed at the time.
#include <QString>
#include <QStringList>

namespace window::windowtext {

// The key list, C to B (in Chinese a key name padded to six characters, then 调).
QStringList transposeNames();
// The 128 General MIDI instruments by their standard names, in program order.
QStringList instrumentNames();
// The same, as short as the closed instrument field needs them.
QStringList instrumentShortNames();
// The system's time format with hours, minutes and seconds, without a time zone.
QString clockFormat();

}  // namespace window::windowtext
