#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A song that cannot be opened, given to the program started without a
# terminal (as a file manager starts it): the sentence is printed as always,
# and also shown in a box, since nobody reads that stderr. The instrument does
# not start; closing the box ends the program with exit code 1.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
export TASTIVA_MIDI_CAPTURE=$work/capture.txt

fail() { echo "FAIL: $*"; echo "--- stderr:"; cat "$work/err.txt" 2>/dev/null; exit 1; }

# stderr goes to a file: no terminal.
"$program" "$work/missing.kzl" >"$work/out.txt" 2>"$work/err.txt" </dev/null &
pid=$!
box=$(tastiva_window)
[ -n "$box" ] || fail "nothing was shown"
grep -q '^tastiva: .*missing\.kzl does not exist\.$' "$work/err.txt" || fail "the sentence was not printed"
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$WIDTH" != 785 ] || fail "the instrument's window opened instead of a box"
[ ! -e "$work/capture.txt" ] || fail "the instrument started: its MIDI output was opened"

xdotool windowfocus --sync "$box" key Return
code=0
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
wait "$pid" || code=$?
pid=""
[ "$code" -eq 1 ] || fail "exit code $code after the box was closed, expected 1"
echo "PASS: the problem was shown in a box, and the program ended with exit code 1"
