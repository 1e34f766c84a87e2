#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a Standard MIDI File against what the program sent on its capture
output (TASTIVA_MIDI_CAPTURE: lines "<microseconds> SS D1 D2"), reading the
file with mido, a reader no one here wrote.

  midi_matches_capture.py FILE.mid CAPTURE [--tolerance MS] [--release-interval MS] [--times-not-judged]

The events must be the same, message for message on each channel; the
start-up's messages (at 0 ms in the file) must open the capture. Times: the
capture is on the machine's clock, the file starts at the program's start, so
the two are aligned on the middle of their differences; every note-on,
control and program change must then lie within the tolerance (default 1 ms)
of the file.
A note-off goes out with a strike (auto-mute), then it is timed like one, or
on a tick of its keyboard's release timer. Each keyboard's timer has run since
that keyboard was switched on at start-up, so its phase against the song
differs from run to run, and from the other keyboard's by as long as start-up
took between the two: every release on one channel must be shifted from the
file's by one and the same amount modulo the release interval (the release
step, default 100 ms), and by less than one interval.
With --times-not-judged (a build whose speed means nothing, such as one with
the sanitizers) the events must still be the same, and the times are only
printed.
"""
import argparse
import sys
from collections import defaultdict

import mido


def midi_file_events(path):
    """(ms, channel, bytes) of every channel message, in file order per track."""
    mid = mido.MidiFile(path)
    assert mid.type == 1, f"format {mid.type}, not 1"
    tempo = 500000
    events = []
    for track in mid.tracks:
        ticks = 0
        for msg in track:
            ticks += msg.time
            if msg.type == "set_tempo":
                tempo = msg.tempo
            if not msg.is_meta:
                ms = mido.tick2second(ticks, mid.ticks_per_beat, tempo) * 1000
                events.append((ms, msg.channel, tuple(msg.bytes())))
    return events


def capture_events(path):
    events = []
    for line in open(path):
        micros, status, d1, d2 = line.split()
        status, d1, d2 = int(status, 16), int(d1, 16), int(d2, 16)
        data = (status, d1) if status & 0xF0 in (0xC0, 0xD0) else (status, d1, d2)
        events.append((int(micros) / 1000, status & 0x0F, data))
    return events


def is_note_off(data):
    return data[0] & 0xF0 == 0x80 or (data[0] & 0xF0 == 0x90 and data[2] == 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("midi_file")
    parser.add_argument("capture")
    parser.add_argument("--tolerance", type=float, default=1.0, help="ms (default 1)")
    parser.add_argument("--release-interval", type=float, default=100.0, help="release step in ms (default 100)")
    parser.add_argument("--times-not-judged", action="store_true", help="print the times, fail on events only")
    args = parser.parse_args()
    tolerance, interval = args.tolerance, args.release_interval
    exported, sent = midi_file_events(args.midi_file), capture_events(args.capture)
    problems = []

    startup = sorted((e for e in exported if e[0] == 0), key=lambda e: e[1])
    opening = sorted(sent[: len(startup)], key=lambda e: e[1])
    if [e[1:] for e in startup] != [e[1:] for e in opening]:
        problems.append(f"start-up differs: file {startup} capture {opening}")
    song_file = [e for e in exported if e[0] > 0]
    song_sent = sent[len(startup):]

    by_channel_file, by_channel_sent = defaultdict(list), defaultdict(list)
    for e in song_file:
        by_channel_file[e[1]].append(e)
    for e in song_sent:
        by_channel_sent[e[1]].append(e)
    pairs = []
    for channel in sorted(set(by_channel_file) | set(by_channel_sent)):
        f, s = by_channel_file[channel], by_channel_sent[channel]
        if [e[2] for e in f] != [e[2] for e in s]:
            problems.append(f"channel {channel}: file {[e[2] for e in f]} capture {[e[2] for e in s]}")
        pairs += list(zip(f, s))
    if not pairs:
        problems.append("no song events")
    if problems:
        print("\n".join(problems))
        sys.exit(1)

    # The two clocks have unrelated origins: align them on the middle of the
    # differences, so "within the tolerance" means either way of the file.
    struck = [s[0] - f[0] for f, s in pairs if not is_note_off(f[2])]
    offset = (min(struck) + max(struck)) / 2
    off_by = max(abs(x - offset) for x in struck)
    timing = []
    if off_by > tolerance:
        timing.append(f"a note-on, control or program change is {off_by:.3f} ms off the file")

    # A note-off goes out with a strike (auto-mute), timed like one, or on a
    # release tick of its channel's keyboard, one and the same phase off the file's.
    shifts_by_channel = defaultdict(list)
    for f, s in pairs:
        if is_note_off(f[2]):
            shifts_by_channel[f[1]].append(s[0] - f[0] - offset)
    phases, release_off_by = [], 0.0
    for channel, shifts in sorted(shifts_by_channel.items()):
        released = sorted(x % interval for x in shifts if abs(x) > tolerance)
        phase = 0.0
        if released:
            middle = released[len(released) // 2]
            unwrapped = [middle + (x - middle + interval / 2) % interval - interval / 2 for x in released]
            phase = (min(unwrapped) + max(unwrapped)) / 2
            phases.append(f"{phase:.3f} ms on channel {channel}")
        for shift in shifts:
            if abs(shift) <= tolerance:
                continue
            from_phase = abs((shift - phase + interval / 2) % interval - interval / 2)
            release_off_by = max(release_off_by, from_phase)
            if from_phase > tolerance or abs(shift) >= interval + tolerance:
                timing.append(f"a note-off on channel {channel} is shifted {shift:.3f} ms, "
                              f"not {phase:.3f} ms modulo {interval:g}")
    if timing and not args.times_not_judged:
        print("\n".join(timing))
        sys.exit(1)
    print(f"{len(pairs)} song events and {len(startup)} start-up events match; strikes within "
          f"{off_by:.3f} ms, releases within {release_off_by:.3f} ms of their phase "
          f"({', '.join(phases) or 'none'})"
          + (f" (not judged: {len(timing)} beyond the tolerance, e.g. {timing[0]})" if timing else ""))


if __name__ == "__main__":
    main()
