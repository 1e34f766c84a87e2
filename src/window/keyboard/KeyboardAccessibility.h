// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A keyboard as screen readers (Orca, through AT-SPI) see it: a group, named
// by its window ("Lower keyboard"), with one child, the key struck last,
// whose name is that note's name in the keyboard's notation ("C4", "C♯4";
// "中音1", "中音升1"). Each strike changes the name, and the change is
// announced, so a reader hears the notes played.
#include <QCoreApplication>
#include <QString>

#include "window/keyboard/KeyNameStrip.h"

namespace window {

class KeyboardWidget;

// The note names are texts of the context "NoteNames".
struct NoteNames {
  Q_DECLARE_TR_FUNCTIONS(NoteNames)
};

// The name of MIDI note `note`, in scientific pitch: 60 is "C4", 61 "C♯4".
QString noteName(int note);
// Its name in numbered notation as a Chinese player says it: the register
// the key-name strip's octave dots show, then the digit, 升 before a sharp
// one: 60 is "中音1", 61 "中音升1", 36 (two dots below) "倍低音1".
QString numberedNoteName(int note);
// Its name in `notation`: numbered, or letter names.
QString noteName(int note, KeyNotation notation);

// Makes the keyboard's interface known to Qt; calling it again does nothing.
void installKeyboardAccessibility();
// Tells screen readers that `widget`'s struck key changed.
void announceStruckKey(KeyboardWidget& widget);

}  // namespace window
