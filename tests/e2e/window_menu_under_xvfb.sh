#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's menu in a real X window: a right click on the metal opens it
# and Escape closes it, the Menu key and F10 open it from the keyboard, a
# right click on a keyboard does not, and its first entry shows the sound
# settings. Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
start_tastiva "$work/capture.txt"

# The program's visible windows (the menu is a window of its own).
windows() { xdotool search --onlyvisible --pid "$pid" --name '' 2>/dev/null | wc -l; }
shown=$(windows)
wait_windows() {  # more: a menu is up; same: it is gone
  for _ in $(seq 100); do
    n=$(windows)
    if [ "$1" = more ] && [ "$n" -gt "$shown" ]; then return 0; fi
    if [ "$1" = same ] && [ "$n" -eq "$shown" ]; then return 0; fi
    sleep 0.05
  done
  fail "expected $1 windows than $shown, saw $n"
}
passed=0

xdotool mousemove --sync $((X + 100)) $((Y + 60)) click 3   # the left loudspeaker
wait_windows more
xdotool key Escape
wait_windows same
passed=$((passed + 1))

xdotool mousemove --sync $((X + 300)) $((Y + 300)) click 3  # the lower keyboard
sleep 0.5
[ "$(windows)" -eq "$shown" ] || fail "a right click on a keyboard opened a menu"
passed=$((passed + 1))

xdotool windowfocus --sync "$window"
xdotool key Menu
wait_windows more
xdotool key Escape
wait_windows same
passed=$((passed + 1))

xdotool key F10
wait_windows more
xdotool key Down; xdotool key Return   # the first entry: Sound settings…
settings=$(visible_window '^Sound settings$')
[ -n "$settings" ] || fail "the sound settings did not open"
passed=$((passed + 1))

if [ -n "${TASTIVA_SCREENSHOT:-}" ]; then sleep 1.5; import -window "$settings" "$TASTIVA_SCREENSHOT"; fi
echo "$passed passed, 0 failed"
