#pragma once
// The texts of the window's lists and its clock.
#include <QString>
#include <QStringList>

namespace windowtext {

// The key list: a key name padded to six characters, then 调.
QStringList transposeNames();
// The 128 General MIDI instruments by their Chinese names, in program order.
QStringList instrumentNames();
// The system's time format with hours, minutes and seconds, without a time zone.
QString clockFormat();

}  // namespace windowtext
