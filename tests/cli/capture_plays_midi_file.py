#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the program played a MIDI file: what mido reads from the file
(NAME.mid.events, written by tests/support/midi_files.py) must be in the
capture (TASTIVA_MIDI_CAPTURE: lines "<microseconds> SS D1 D2") as one run of
messages, message for message, every channel; every note it started ended
after it; and, aligned on the middle of their time differences, every
note-on within the tolerance of its moment in the file.

  capture_plays_midi_file.py NAME.mid.events CAPTURE [--tolerance MS] [--times-not-judged]
"""
import argparse
import statistics
import sys


def file_events(path):
    events = []
    for line in open(path):
        micros, status, d1, d2 = (int(f) for f in line.split())
        events.append((micros / 1000, (status, d1, d2)))
    return events


def capture_events(path):
    events = []
    for line in open(path):
        micros, status, d1, d2 = line.split()
        events.append((int(micros) / 1000, (int(status, 16), int(d1, 16), int(d2, 16))))
    return events


def is_note_on(data):
    return data[0] & 0xF0 == 0x90 and data[2] > 0


def is_note_off(data):
    return data[0] & 0xF0 == 0x80 or (data[0] & 0xF0 == 0x90 and data[2] == 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("events")
    parser.add_argument("capture")
    parser.add_argument("--tolerance", type=float, default=10.0)
    parser.add_argument("--times-not-judged", action="store_true")
    args = parser.parse_args()
    wanted = file_events(args.events)
    got = capture_events(args.capture)
    wanted_data = [d for _, d in wanted]
    got_data = [d for _, d in got]
    starts = [i for i in range(len(got_data) - len(wanted_data) + 1)
              if got_data[i:i + len(wanted_data)] == wanted_data]
    if len(starts) != 1:
        print(f"FAIL: the file's {len(wanted)} messages are {len(starts)} times in the capture "
              f"of {len(got)} messages, not once")
        return 1
    start = starts[0]
    played = got[start:start + len(wanted)]

    sounding = set()
    for _, data in got[start:]:
        key = (data[0] & 0x0F, data[1])
        if is_note_on(data):
            sounding.add(key)
        elif is_note_off(data):
            sounding.discard(key)
    if sounding:
        print(f"FAIL: notes left sounding after the file (channel, note): {sorted(sounding)}")
        return 1

    differences = [g[0] - w[0] for g, w in zip(played, wanted)]
    origin = statistics.median(differences)
    errors = [abs(d - origin) for d, (_, data) in zip(differences, wanted) if is_note_on(data)]
    errors.sort()
    p99 = errors[min(len(errors) - 1, int(0.99 * len(errors)))]
    print(f"{len(wanted)} messages as in the file; note-on error from the file's moments: "
          f"p50 {errors[len(errors) // 2]:.2f} ms, p99 {p99:.2f} ms, max {errors[-1]:.2f} ms")
    if not args.times_not_judged and errors[-1] > args.tolerance:
        print(f"FAIL: a note-on {errors[-1]:.2f} ms from its moment (tolerance {args.tolerance} ms)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
