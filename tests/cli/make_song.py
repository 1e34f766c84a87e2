#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the song files the command-line tests play.

  make_song.py tour OUT    both keyboards, chords, instrument, key, octave,
                           volume and auto-mute changes, a note too high to send
  make_song.py empty OUT   the settings block and the end record, no note
  make_song.py example OUT three notes and a chord on the lower keyboard,
                           one volume change

The bytes are built by tests/support/song_files.py.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from song_files import song  # noqa: E402

# Note records are (key index, ticks of 10 ms to the next note).
TOUR = [
    ("@TonD", "1"), ("24", "20"),
    ("28", "0"), ("31", "20"),                       # a chord
    ("@TonD", "2"), ("@YueQ", "40"), ("36", "15"),   # the upper keyboard, violin
    ("@XiaY", "True"), ("38", "5"), ("40", "5"), ("41", "30"),  # auto-mute cuts each note
    ("@TonD", "1"), ("@DiaZ", "2"), ("24", "10"),    # key D: note 62
    ("@YinG", "63"), ("@DiaZ", "11"), ("60", "10"),  # note 134: never sent
    ("10", "10"),
    ("@YinG", "36"), ("@DiaZ", "0"), ("@YinL", "60"), ("30", "0"),
    ("@TonD", "2"), ("33", "40"),                    # a chord across both, played on the upper
    ("@TonD", "3"), ("35", "150"),                   # no third keyboard: stays on the upper
    ("26", "10"),
]


EXAMPLE = [
    ("@TonD", "1"), ("@YueQ", "0"), ("24", "35"), ("28", "0"), ("31", "42"), ("@YinL", "100"), ("36", "10"),
]


def main():
    kind, out = sys.argv[1], sys.argv[2]
    songs = {"tour": lambda: song("音阶之旅", "测试者", TOUR), "empty": lambda: song("空", "佚名", []),
             "example": lambda: song("自由弹奏", "佚名", EXAMPLE)}
    with open(out, "wb") as f:
        f.write(songs[kind]())


if __name__ == "__main__":
    main()
