#pragma once
// The texts of the window's lists.
#include <QStringList>

namespace windowtext {

// The key list: a key name padded to six characters, then 调.
QStringList keyNames();
// The 128 General MIDI instruments by their Chinese names, in program order.
QStringList instrumentNames();

}  // namespace windowtext
