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

click 68 169    # record
click 372 212   # OK in the song-name panel
xdotool windowfocus --sync "$window"
key 38; sleep 0.5   # A: key 24
key 39; sleep 0.3   # S: key 26
key 40; sleep 0.2   # D: key 28
click 68 169    # record again: stop
[ -f "$song" ] || fail "no working file"

# The records: settings block, keyboard switch, the instrument of the panel
# brought in line, three notes with their ticks, the end.
python3 - "$song" "$capture" <<'PY' || fail "records"
import sys
data = open(sys.argv[1], "rb").read()
records = [data[i:i + 12] for i in range(108, len(data), 12)]
fields = [(r[2:7].decode().rstrip(), r[7:12].decode().rstrip()) for r in records]
assert all(r[:2] == b"\x0a\x00" for r in records), "length bytes"
assert fields[0] == ("@TonD", "2") and fields[6] == ("@TonD", "1"), fields[:12]
performance = fields[12:]
assert performance[0] == ("@TonD", "1"), performance
assert performance[-1] == ("@END", "0"), performance
notes = [f for f in performance if not f[0].startswith("@")]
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

before=$(wc -l < "$capture")
click 116 168   # play
for _ in $(seq 100); do
  n=$(tail -n +"$((before + 1))" "$capture" | grep -cE ' 90 (3C|3E|40) 7F$' || true)
  [ "$n" -ge 3 ] && break
  sleep 0.05
done
python3 - "$capture" "$before" "$song.ticks" <<'PY' || fail "playback gaps"
import os, sys
lines = open(sys.argv[1]).read().split("\n")[int(sys.argv[2]):]
on = [int(l.split()[0]) for l in lines if l and l.split()[1:4] in (["90", "3C", "7F"], ["90", "3E", "7F"], ["90", "40", "7F"])]
assert len(on) == 3, on
ticks = [int(t) for t in open(sys.argv[3]).read().split()]
# The sanitizers' build is too slow for a 10 ms bound: there it is printed.
judged = not os.environ.get("TASTIVA_SANITIZED_BUILD")
for t, gap in zip(ticks, [on[1] - on[0], on[2] - on[1]]):
    assert not judged or abs(t * 10000 - gap) <= 10000, (t, gap)
print("played back with gaps", [on[1] - on[0], on[2] - on[1]], "us for", ticks, "ticks")
PY
echo "1 passed, 0 failed"
