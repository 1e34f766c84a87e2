#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program started with no sound server at all, left silent until its
# tries of the server have thinned out, then a private PulseAudio server
# started: a key struck 1.8 s after the server answers is heard on the null
# sink's monitor. The program notices the server's socket, not a timer.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/private_pulse.sh"

TASTIVA_MIDI_CAPTURE= "$program" >>"$work/out.txt" 2>&1 &
pid=$!
window=$(tastiva_window)
[ -n "$window" ] || { echo "FAIL: no window"; tail -20 "$work/out.txt"; exit 1; }
# Tries at 0, 2, 6 and 14 s after the first: 8 s in, the next is 8 s away.
sleep 8
kill -0 "$pid" || { echo "FAIL: the program did not survive the silence"; exit 1; }
start_server
heard=$(loudness 1.8)
echo "a key struck 1.8 s after the server started: RMS $heard"
loud_enough "$heard" || {
  echo "FAIL: no sound within 2 s of the server starting"; tail -5 "$work/out.txt"; pactl list short sink-inputs
  exit 1
}
echo "1 passed, 0 failed"
