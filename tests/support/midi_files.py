#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the MIDI files the tests open, with mido (a writer and reader no one
here wrote), and beside each NAME.mid what mido reads back from it:

  NAME.mid.events  one line per channel message, in the order they sound:
                "<microseconds> <status> <data1> <data2>" (decimal; data2 0
                for one-byte messages), timed by mido's own tempo handling
  NAME.mid.names   the name of each track, one a line

  midi_files.py OUT_DIR
"""
import gzip
import shutil
import sys
from pathlib import Path

import mido
from mido import Message, MetaMessage, MidiFile, MidiTrack


def notes(track, channel, pitches, step, length, velocity=80, start=0):
    """Adds one note per pitch, `step` ticks apart, each `length` ticks long (length < step)."""
    wait = start
    for pitch in pitches:
        track.append(Message('note_on', channel=channel, note=pitch, velocity=velocity, time=wait))
        track.append(Message('note_off', channel=channel, note=pitch, velocity=0, time=length))
        wait = step - length


def named(name, *messages):
    track = MidiTrack([MetaMessage('track_name', name=name)] if name is not None else [])
    track.extend(messages)
    return track


def type0_two_channels():
    """One track holding two channels, a tempo change halfway, SysEx, controllers, pitch bend."""
    mid = MidiFile(type=0, ticks_per_beat=480)
    t = named('Etude')
    t.append(MetaMessage('set_tempo', tempo=600000))
    t.append(Message('program_change', channel=0, program=0))
    t.append(Message('program_change', channel=1, program=32))
    t.append(Message('sysex', data=[0x7E, 0x7F, 0x09, 0x01]))
    t.append(Message('control_change', channel=0, control=7, value=100))
    for i, (high, low) in enumerate(zip([72, 74, 76, 77, 79, 81], [48, 43, 45, 41, 43, 36])):
        t.append(Message('note_on', channel=0, note=high, velocity=90, time=0 if i == 0 else 240))
        t.append(Message('note_on', channel=1, note=low, velocity=70))
        t.append(Message('pitchwheel', channel=0, pitch=512 * i, time=120))
        t.append(Message('note_on', channel=0, note=high, velocity=0, time=100))  # a note-off as velocity 0
        t.append(Message('note_off', channel=1, note=low, velocity=0))
        if i == 2:
            t.append(MetaMessage('set_tempo', tempo=300000))
            t.append(MetaMessage('text', text='halfway'))
    mid.tracks.append(t)
    return mid


def type1_hands():
    """Hands by name ("Piano RH", "Piano LH"), a tempo change in the conductor and one in a
    hand's track, a time signature, drums on channel 10 with the most notes."""
    mid = MidiFile(type=1, ticks_per_beat=96)
    mid.tracks.append(named('Minuet', MetaMessage('time_signature', numerator=3, denominator=4),
                            MetaMessage('set_tempo', tempo=500000),
                            MetaMessage('set_tempo', tempo=400000, time=384)))
    right = named('Piano RH', Message('program_change', channel=0, program=0))
    notes(right, 0, [74, 67, 69, 71, 72, 74, 67, 67, 76, 72, 74, 76, 78, 79], 96, 80)
    mid.tracks.append(right)
    left = named('Piano LH', Message('program_change', channel=1, program=0))
    notes(left, 1, [55, 59, 57, 55, 52], 288, 250)
    left.insert(2, MetaMessage('set_tempo', tempo=700000, time=0))
    mid.tracks.append(left)
    drums = named('Drums')
    notes(drums, 9, [36, 42, 38, 42] * 8, 48, 10)
    mid.tracks.append(drums)
    return mid


def chinese_hands():
    """Hands named 左手 and 右手 (UTF-8); the left hand's track comes first."""
    mid = MidiFile(type=1, ticks_per_beat=120, charset='utf-8')
    mid.tracks.append(named('小步舞曲'))
    left = named('左手')
    notes(left, 0, [48, 50, 52, 53, 55, 57, 59, 60], 120, 100)
    mid.tracks.append(left)
    right = named('右手')
    notes(right, 1, [72, 71, 69, 67], 240, 200)
    mid.tracks.append(right)
    return mid


def no_hand_names():
    """No part named for a hand: the two melodic parts with the most notes are the
    strings (high, 12 notes) and the bass (low, 10); the flute has 3; the drums most of all."""
    mid = MidiFile(type=1, ticks_per_beat=100)
    for name, channel, pitches in [('Flute', 2, [84, 86, 88]), ('Bass', 3, [36, 38, 40, 41, 43] * 2),
                                   ('Drums', 9, [36, 38] * 20), ('Strings', 4, [60, 64, 67, 72] * 3)]:
        track = named(name, Message('program_change', channel=channel, program=33 if name == 'Bass' else 48))
        notes(track, channel, pitches, 50, 40)
        mid.tracks.append(track)
    return mid


def wide_right_hand():
    """The right hand reaches below and above any 65 keys (A0 and C8 beside the
    middle octave): those two notes sound but light no key."""
    mid = MidiFile(type=1, ticks_per_beat=240)
    right = named('RH', Message('program_change', channel=0, program=0))
    notes(right, 0, [60, 62, 64, 21, 65, 67, 108, 69, 71, 72], 120, 100)
    mid.tracks.append(right)
    left = named('LH', Message('control_change', channel=1, control=64, value=127))
    notes(left, 1, [36, 43, 48, 43, 36], 240, 200)
    left.append(Message('control_change', channel=1, control=64, value=0))
    mid.tracks.append(left)
    return mid


def practice():
    """To practise: 1 ms a tick. The right hand C5 at 0, the chord E5 G5 at 1 s, D5 at
    2 s; the left hand C3 at 0.5 s, G2 at 1.5 s; strings (another part) C4 at 1 s."""
    mid = MidiFile(type=1, ticks_per_beat=500)
    mid.tracks.append(named('Etude', MetaMessage('set_tempo', tempo=500000)))
    right = named('RH', Message('note_on', channel=0, note=72, velocity=80),
                  Message('note_off', channel=0, note=72, time=300),
                  Message('note_on', channel=0, note=76, velocity=80, time=700),
                  Message('note_on', channel=0, note=79, velocity=80),
                  Message('note_off', channel=0, note=76, time=300),
                  Message('note_off', channel=0, note=79))
    notes(right, 0, [74], 1000, 300, start=700)
    mid.tracks.append(right)
    left = named('LH')
    notes(left, 1, [48, 43], 1000, 300, start=500)
    mid.tracks.append(left)
    strings = named('Strings', Message('program_change', channel=2, program=48))
    notes(strings, 2, [60], 1000, 200, start=1000)
    mid.tracks.append(strings)
    return mid


def events_as_mido_reads(path, charset='latin1'):
    mid = MidiFile(path, charset=charset)
    lines, seconds = [], 0.0
    for msg in mid:  # merged over the tracks, timed by the tempo map of all of them
        seconds += msg.time
        if msg.is_meta or msg.type == 'sysex':
            continue
        data = msg.bytes() + [0, 0]
        lines.append(f"{round(seconds * 1e6)} {data[0]} {data[1]} {data[2]}")
    names = [next((m.name for m in t if m.type == 'track_name'), '') for t in mid.tracks]
    return lines, names


def write(out, name, mid, charset='latin1'):
    path = out / f"{name}.mid"
    mid.save(path)
    lines, names = events_as_mido_reads(path, charset)
    (out / f"{name}.mid.events").write_text("\n".join(lines) + "\n")
    (out / f"{name}.mid.names").write_text("\n".join(names) + "\n", encoding='utf-8')
    return path


def smpte(out):
    """SMPTE time division, 25 frames a second of 40 ticks (mido writes the header's
    division as it is given, but times only pulses per quarter: the expected
    moments are the ticks, 1 ms each)."""
    mid = MidiFile(type=1, ticks_per_beat=-(25 << 8) + 40)
    track = named('SMPTE', MetaMessage('set_tempo', tempo=1000000))  # no meaning under SMPTE
    notes(track, 0, [60, 62, 64, 65], 250, 200, start=40)
    mid.tracks.append(track)
    path = out / "smpte.mid"
    mid.save(path)
    lines, ticks = [], 0
    for msg in MidiFile(path).tracks[0]:
        ticks += msg.time
        if not msg.is_meta:
            data = msg.bytes() + [0, 0]
            lines.append(f"{ticks * 1000} {data[0]} {data[1]} {data[2]}")
    (out / "smpte.mid.events").write_text("\n".join(lines) + "\n")
    (out / "smpte.mid.names").write_text("SMPTE\n")


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write(out, "type0_two_channels", type0_two_channels())
    hands = write(out, "type1_hands", type1_hands())
    write(out, "chinese_hands", chinese_hands(), charset='utf-8')
    write(out, "no_hand_names", no_hand_names())
    write(out, "wide_right_hand", wide_right_hand())
    write(out, "practice", practice())
    smpte(out)
    # The same file compressed: it must read as the file it holds.
    with open(hands, 'rb') as plain, gzip.open(out / "type1_hands.mid.gz", 'wb') as packed:
        shutil.copyfileobj(plain, packed)
    for suffix in ("events", "names"):
        shutil.copy(out / f"type1_hands.mid.{suffix}", out / f"type1_hands.mid.gz.{suffix}")


if __name__ == '__main__':
    main()
