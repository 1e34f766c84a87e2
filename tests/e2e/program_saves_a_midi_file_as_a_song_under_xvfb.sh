#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save on an opened MIDI file, as a player does it: the real program opens a
# file with both hands and drums, Save asks for a name in its dialog, and the
# song written holds the two shown parts (the left hand's notes on the lower
# keyboard, the right hand's on the upper), the bytes `--import-midi` writes;
# a box says what was left out (the drums), as a screen reader reads it.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 "$support/midi_files.py" "$work/files" || fail "the MIDI files could not be made"
midi=$work/files/type1_hands.mid
start_session_bus

start_tastiva_with_midi_file "$midi" "$work/capture.txt"
wait_count "B9 79 00" 1  # played to its end: the drums' channel, the last, is reset

# The panel, over the window's buttons, goes away with Escape.
xdotool windowfocus --sync "$panel"
xdotool key Escape
for _ in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name '^MIDI file$' 2>/dev/null)" ] && break; sleep 0.1; done
xdotool windowfocus --sync "$window"
click save
dialog=$(visible_window '^Save the song$')
[ -n "$dialog" ] || fail "no dialog asked for the song's name"
xdotool windowfocus --sync "$dialog"
# The name typed into the dialog, which starts in the songs' folder; Return once it is there whole.
xdotool key ctrl+a
xdotool type --delay 20 "saved.kzl"
typed=$(timeout 60 /usr/bin/python3 "$here/wait_for_text_with_atspi.py" tastiva '^saved\.kzl$') ||
  fail "the name did not reach the dialog: $typed"
xdotool key Return
song=$XDG_DATA_HOME/Tastiva/Music/saved.kzl
for _ in $(seq 200); do [ -s "$song" ] && break; sleep 0.1; done
[ -s "$song" ] || fail "no song was saved"

said=$(timeout 60 /usr/bin/python3 "$here/wait_for_text_with_atspi.py" tastiva \
       'holds 19 notes of the two shown parts\. Left out: 1 other part \(32 notes\), 0 notes outside') ||
  fail "no box said what was left out: $said"
echo "said: $said"

"$program" --import-midi "$midi" "$work/imported.kzl" >/dev/null 2>&1 || fail "--import-midi failed"
cmp -s "$song" "$work/imported.kzl" || fail "the song saved is not the one --import-midi writes"
PYTHONPATH="$support" /usr/bin/python3 - "$song" "$midi" <<'PY' || fail "the song does not hold the two hands"
import sys
import mido
from song_files import SongFile

song = SongFile(sys.argv[1])
assert song.partial == 0, "a record cut short"
# After a keyboard switch (@TonD 1: the lower keyboard, 2: the upper) its notes follow.
notes, keyboard = {"1": 0, "2": 0}, None
for head, value in song.performance():
    if head == "@TonD":
        keyboard = value
    elif not head.startswith("@"):
        notes[keyboard] += 1
hands = {}
for track in mido.MidiFile(sys.argv[2]).tracks:
    hands[track.name] = sum(1 for m in track if m.type == "note_on" and m.velocity > 0)
want = {"1": hands["Piano LH"], "2": hands["Piano RH"]}
assert notes == want, f"notes per keyboard {notes}, the hands have {want}"
print(f"the song: {notes['1']} notes on the lower keyboard, {notes['2']} on the upper")
PY
echo "PASS: Save wrote the two shown parts as a song and said what it left out"
