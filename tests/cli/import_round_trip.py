#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a MIDI file imported as a song and exported again against the
original, both read with mido: the lower keyboard's track of the export must
hold the notes of the original's part LOWER (a track name), the upper's those
of UPPER, the same pitches in the same order, each note-on within one tick of
the song (10 ms) of the original's moment, counted from the first note of the
two parts (the export's from 10 ms, where the player's first tick plays).

  import_round_trip.py ORIGINAL.mid EXPORTED.mid LOWER UPPER
"""
import sys

import mido

TICK_SECONDS = 0.010


def original_notes(path, part_name):
    mid = mido.MidiFile(path, charset='utf-8')
    tempos = []
    for track in mid.tracks:
        ticks = 0
        for msg in track:
            ticks += msg.time
            if msg.type == 'set_tempo':
                tempos.append((ticks, msg.tempo))
    tempos.sort(key=lambda t: t[0])

    def seconds(tick):
        total, at, tempo = 0.0, 0, 500000
        for change_tick, change_tempo in tempos:
            if change_tick > tick:
                break
            total += (change_tick - at) * tempo / mid.ticks_per_beat / 1e6
            at, tempo = change_tick, change_tempo
        return total + (tick - at) * tempo / mid.ticks_per_beat / 1e6

    for track in mid.tracks:
        if track.name != part_name:
            continue
        ticks, notes = 0, []
        for msg in track:
            ticks += msg.time
            if msg.type == 'note_on' and msg.velocity > 0:
                notes.append((seconds(ticks), msg.note))
        return notes
    sys.exit(f"{path} has no track {part_name!r}")


def exported_notes(path, track_name):
    mid = mido.MidiFile(path)
    assert mid.ticks_per_beat == 500, mid.ticks_per_beat
    for track in mid.tracks:
        if track.name == track_name:
            ticks, notes = 0, []
            for msg in track:
                ticks += msg.time
                if msg.type == 'note_on' and msg.velocity > 0:
                    notes.append((ticks / 1000.0, msg.note))
            return notes
    sys.exit(f"{path} has no track {track_name!r}")


def main():
    original, exported, lower, upper = sys.argv[1:5]
    parts = {'Lower keyboard': original_notes(original, lower), 'Upper keyboard': original_notes(original, upper)}
    start = min(t for notes in parts.values() for t, _ in notes)
    worst = 0.0
    for keyboard, wanted in parts.items():
        got = exported_notes(exported, keyboard)
        wanted = sorted((t - start, n) for t, n in wanted)
        got = sorted((t - TICK_SECONDS, n) for t, n in got)
        if [n for _, n in got] != [n for _, n in wanted]:
            sys.exit(f"{keyboard}: notes {[n for _, n in got]}, the original's {[n for _, n in wanted]}")
        for (gt, _), (wt, _) in zip(got, wanted):
            worst = max(worst, abs(gt - wt))
    print(f"{sum(len(v) for v in parts.values())} notes, the farthest {worst * 1000:.1f} ms from the original's")
    if worst > TICK_SECONDS + 1e-6:
        sys.exit("a note lies more than one tick from the original's")


if __name__ == '__main__':
    main()
