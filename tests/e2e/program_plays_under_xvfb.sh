#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X window: keys pressed with xdotool (numeric X
# keycodes) and a click on a picture button reach the MIDI output, which the
# capture file shows. Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
start_tastiva "$work/capture.txt"

xdotool keydown 38; sleep 0.1; xdotool keyup 38   # A: lower keyboard, key 24
wait_count "90 3C 7F" 1
xdotool keydown 80; sleep 0.1; xdotool keyup 80   # keypad 8: upper keyboard, key 36, channel 1
wait_count "91 48 7F" 1

# The auto-mute button (at 5040,2390 twips, 600 x 270) silences the
# active keyboard, now the upper one: 65 note-offs on channel 1.
before=$(grep -c ' 81 .. 00$' "$capture" || true)
xdotool mousemove --sync $((X + 356)) $((Y + 168)) click 1
for _ in $(seq 100); do
  after=$(grep -c ' 81 .. 00$' "$capture" || true)
  [ $((after - before)) -ge 65 ] && break
  sleep 0.05
done
[ $((after - before)) -ge 65 ] || fail "auto-mute sent $((after - before)) note-offs"
grep -q ' 81 24 00$' "$capture" && grep -q ' 81 64 00$' "$capture" || fail "auto-mute range"

if [ -n "${TASTIVA_SCREENSHOT:-}" ]; then import -window root "$TASTIVA_SCREENSHOT"; fi
echo "1 passed, 0 failed"
