// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program says something to the player: on stderr, where a terminal
// shows it, and in a box where it would go unseen there.
#include <QString>
#include <cstdio>

// Writes `text` and a line's end, in the locale's encoding.
void printLine(std::FILE* stream, const QString& text);
// "tastiva: SENTENCE" on stderr; returns `exitCode`.
int tell(const QString& sentence, int exitCode);
// True when no terminal shows stderr (started from a file manager) but a desktop is there.
bool sentenceWouldGoUnseen();
// One sentence for the player in a box that does not stop the instrument.
void tellInPassing(const QString& sentence);
