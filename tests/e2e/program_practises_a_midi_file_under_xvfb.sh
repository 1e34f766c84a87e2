#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program practises a MIDI file as a player does: in the "MIDI file"
# panel the left hand is chosen and "Wait for me" turned on with the keyboard,
# Play starts it again, and the computer keys play the left hand on the lower
# keyboard (C3, a wrong D3, then the chord E3 G3). The capture holds the
# player's notes and never the file's own left hand; the right hand plays by
# itself, each note after the left hand's before it (it waited with them); the
# display's line says 3 right, 1 wrong and the time, as a screen reader reads it.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)
start_session_bus

# 1 ms a tick: the left hand C3 at 0 and E3 G3 at 0.6 s, the right hand C5 at 0.3 s and E5 at 0.9 s.
/usr/bin/python3 - "$work/practice.mid" <<'PY'
import sys
from mido import Message, MetaMessage, MidiFile, MidiTrack
mid = MidiFile(type=1, ticks_per_beat=500)
mid.tracks.append(MidiTrack([MetaMessage('track_name', name='Etude')]))
mid.tracks.append(MidiTrack([MetaMessage('track_name', name='LH'),
    Message('note_on', channel=1, note=48, velocity=80), Message('note_off', channel=1, note=48, time=300),
    Message('note_on', channel=1, note=52, velocity=80, time=300), Message('note_on', channel=1, note=55, velocity=80),
    Message('note_off', channel=1, note=52, time=300), Message('note_off', channel=1, note=55)]))
mid.tracks.append(MidiTrack([MetaMessage('track_name', name='RH'),
    Message('note_on', channel=0, note=72, velocity=80, time=300), Message('note_off', channel=0, note=72, time=200),
    Message('note_on', channel=0, note=76, velocity=80, time=400), Message('note_off', channel=0, note=76, time=200)]))
mid.save(sys.argv[1])
PY

start_tastiva_with_midi_file "$work/practice.mid" "$work/capture.txt"
# The file plays once as it opens; its end resets its last channel's controllers.
wait_count "B1 79 00" 1

# Alt+H: the hands to practise, Home: the left hand; Tab: "Wait for me", Space turns it on.
xdotool windowfocus --sync "$panel"
xdotool key alt+h Home Tab space
sleep 0.3
before=$(wc -l <"$capture")
click play
xdotool windowfocus --sync "$window"
# The lower keyboard shows the left hand from C1 (base note 24): A, S, D, G of the A row are C3, D3, E3, G3.
key 38
wait_count "80 48 40" 2  # the right hand's C5 went and ended: the file is at 0.5 s and waits at 0.6 s
key 39
xdotool keydown 40 keydown 42; sleep 0.08; xdotool keyup 40 keyup 42

result=$(timeout 60 /usr/bin/python3 "$here/wait_for_text_with_atspi.py" tastiva \
         '^Song name: 3 right · 1 wrong · 0:0[1-9]$') || fail "the result was not shown: $result"
echo "shown: $result"

practice=$work/practice.txt
tail -n +"$((before + 1))" "$capture" >"$practice"
line() { grep -n " $1\$" "$practice" | head -n 1 | cut -d: -f1; }
for played in "90 30 7F" "90 32 7F" "90 34 7F" "90 37 7F"; do
  [ -n "$(line "$played")" ] || fail "the player's $played did not sound"
done
for own in "91 30 50" "91 34 50" "91 37 50"; do
  [ -z "$(line "$own")" ] || fail "the file sounded its left hand's $own while it was practised"
done
[ -n "$(line "90 48 50")" ] && [ "$(line "90 48 50")" -gt "$(line "90 30 7F")" ] ||
  fail "the right hand's C5 did not wait for the player's C3"
[ -n "$(line "90 4C 50")" ] && [ "$(line "90 4C 50")" -gt "$(line "90 37 7F")" ] &&
  [ "$(line "90 4C 50")" -gt "$(line "90 34 7F")" ] || fail "the right hand's E5 did not wait for the chord"
echo "PASS: the left hand practised with the computer keys; the right hand waited; the result shown"
