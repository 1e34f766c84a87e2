#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X window records three keys played on the
# computer keyboard, then plays them back: the working file holds the right
# records, and the playback repeats the notes with the recorded gaps.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
song="$XDG_DATA_HOME/Tastiva/~Mid.Dat"

start_tastiva "$work/capture.txt"

start_recording
key 38; sleep 0.5   # A: key 24
key 39; sleep 0.3   # S: key 26
key 40; sleep 0.2   # D: key 28
click record    # again: stop
[ -f "$song" ] || fail "no working file"

# The records: settings block, keyboard switch, the instrument of the panel
# brought in line, three notes with their ticks, the end.
PYTHONPATH="$support" python3 - "$song" "$capture" <<'PY' || fail "records"
import sys
from song_files import END, SongFile
song = SongFile(sys.argv[1])  # checks each record's length bytes
fields = song.fields
assert fields[0] == ("@TonD", "2") and fields[6] == ("@TonD", "1"), fields[:12]
performance = song.performance()
assert performance[0] == ("@TonD", "1"), performance
assert performance[-1] == END, performance
notes = song.notes()
assert [n[0] for n in notes] == ["24", "26", "28"], notes
assert notes[-1][1] == "10", notes
# The recorded gaps against the times the note-ons went out.
on = [int(l.split()[0]) for l in open(sys.argv[2]) if l.split()[1:3] in (["90", "3C"], ["90", "3E"], ["90", "40"])]
assert len(on) == 3, on
# A duration is the whole 10 ms ticks between two strikes, within one tick.
for (key, ticks), gap in zip(notes, [on[1] - on[0], on[2] - on[1]]):
    assert abs(int(ticks) - gap // 10000) <= 1, (key, ticks, gap)
open(sys.argv[1] + ".ticks", "w").write(" ".join(n[1] for n in notes[:2]))
PY

# Beside the playback, the machine's own lateness in waking a process: a
# loaded machine's delays do not count against the player's timing.
. "$(dirname "$0")/../lib/lateness_probe.sh"
probe=0
trap 'stop_lateness_probe; e2e_cleanup' EXIT
start_lateness_probe "$work/lateness.txt" || fail "no lateness probe"
before=$(wc -l < "$capture")
click play
for _ in $(seq 100); do
  n=$(tail -n +"$((before + 1))" "$capture" | grep -cE ' 90 (3C|3E|40) 7F$' || true)
  [ "$n" -ge 3 ] && break
  sleep 0.05
done
stop_lateness_probe
python3 - "$capture" "$before" "$song.ticks" "$(cat "$work/lateness.txt")" <<'PY' || fail "playback gaps"
import os, sys
lines = open(sys.argv[1]).read().split("\n")[int(sys.argv[2]):]
on = [int(l.split()[0]) for l in lines if l and l.split()[1:4] in (["90", "3C", "7F"], ["90", "3E", "7F"], ["90", "40", "7F"])]
assert len(on) == 3, on
ticks = [int(t) for t in open(sys.argv[3]).read().split()]
# A gap is its ticks' 10 ms each, give or take a tick and as late again as
# the machine woke a process meanwhile (twice: the gap has two ends). The
# sanitizers' build is too slow for any such bound: there it is printed.
late_us = float(sys.argv[4]) * 1000
bound = 10000 + 2 * late_us
judged = not os.environ.get("TASTIVA_SANITIZED_BUILD")
for t, gap in zip(ticks, [on[1] - on[0], on[2] - on[1]]):
    assert not judged or abs(t * 10000 - gap) <= bound, (t, gap, f"bound {bound:.0f} us")
print("played back with gaps", [on[1] - on[0], on[2] - on[1]], "us for", ticks, "ticks; the machine woke a process",
      f"up to {late_us:.0f} us late meanwhile (bound {bound:.0f} us)")
PY
passes "three keys recorded and played back with their gaps"
checks_done
