#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X window is killed with SIGKILL in the middle of
# a recording: the working file then holds every record up to the last key
# struck (no end record), whole records only. Started again, the program
# plays them with the play button, and opens a copy of them through the open
# dialog and plays that too.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
song="$XDG_DATA_HOME/Tastiva/~Mid.Dat"
# The note-ons of keys 24, 26, 28 and 29 of the lower keyboard, in order,
# since the capture's line $mark.
mark=0
played() { tail -n +"$((mark + 1))" "$capture" 2>/dev/null | grep -oE ' 90 (3C|3E|40|41) 7F$' | tr -d '\n' || true; }
expected_notes=" 90 3C 7F 90 3E 7F 90 40 7F 90 41 7F"
wait_played() {
  for _ in $(seq 200); do [ "$(played)" = "$expected_notes" ] && return 0; sleep 0.05; done
  fail "$1: played '$(played)'"
}

start_tastiva "$work/capture-1.txt"
click 68 169    # record
click 372 212   # OK in the song-name panel
xdotool windowfocus --sync "$window"
key 38; sleep 0.3   # A: key 24
key 39; sleep 0.2   # S: key 26
key 40; sleep 0.2   # D: key 28
key 41              # F: key 29
wait_played "the recording"
sleep 0.2
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""

python3 - "$song" <<'PY' || fail "records after the kill"
import sys
data = open(sys.argv[1], "rb").read()
assert (len(data) - 108) % 12 == 0, ("whole records only", len(data))
records = [data[i:i + 12] for i in range(108, len(data), 12)]
assert all(r[:2] == b"\x0a\x00" for r in records), "length bytes"
fields = [(r[2:7].decode().rstrip(), r[7:12].decode().rstrip()) for r in records]
assert fields[0] == ("@TonD", "2") and fields[6] == ("@TonD", "1"), fields[:12]
performance = fields[12:]
assert performance[0] == ("@TonD", "1"), performance
assert ("@END", "0") not in performance, "no end record: the program was killed"
notes = [f for f in performance if not f[0].startswith("@")]
assert [n[0] for n in notes] == ["24", "26", "28", "29"], notes
assert all(0 < int(n[1]) < 300 for n in notes[:3]) and notes[-1][1] == "10", notes
assert not fields[-1][0].startswith("@"), ("the last record is the last note", fields[-1])
print("after SIGKILL the working file holds", len(records), "records, notes", notes)
PY

mkdir -p "$XDG_DATA_HOME/Tastiva/Music"
cp "$song" "$XDG_DATA_HOME/Tastiva/Music/cut.kzl"

start_tastiva "$work/capture-2.txt"
click 116 168   # play
wait_played "play after the restart"

kill -9 "$pid"
wait "$pid" 2>/dev/null || true
start_tastiva "$work/capture-3.txt"
click 260 168   # open: the dialog starts in the Music folder
dialog=$(visible_window '^Open')
[ -n "$dialog" ] || fail "no open dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.3
# Typing into the dialog plays keys too, as every key does: only what
# comes after the Return counts.
xdotool type --delay 20 "cut.kzl"
sleep 0.3
mark=$(wc -l <"$capture")
xdotool key Return
wait_played "open"
echo "1 passed, 0 failed"
