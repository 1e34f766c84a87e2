#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program as a screen reader (Orca) sees it: on a session D-Bus of
# the run's own, the accessibility bus (at-spi2-core) is started on demand,
# the program exposes itself there (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), and a
# pyatspi client reads its tree: the buttons by name, the lock button checked
# once the client presses it, a knob's value, which the client sets, and the
# name of a key struck with the computer keyboard. The bus
# and everything it started end with the run.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)

start_session_bus

# The English window, whatever the machine's locale.
mkdir -p "$XDG_CONFIG_HOME/Tastiva"
printf '[ui]\nlanguage=en\n' >"$XDG_CONFIG_HOME/Tastiva/Tastiva.conf"
start_tastiva "$work/capture.txt"

# keycode 52 is Z: the lower keyboard's key 12, note 48 (C3), hexadecimal 30.
read=$(timeout 60 /usr/bin/python3 "$here/read_window_with_atspi.py" tastiva \
       "xdotool keydown 52; sleep 0.1; xdotool keyup 52") || fail "the accessibility client failed: $read"
echo "$read"
expect() { grep -qxF -- "$1" <<<"$read" || fail "the screen reader did not read: $1"; }
for button in Play Stop Save Open "Key names" "Random player" Close; do
  expect "button: $button"
done
for toggle in Record Auto-mute Lock; do expect "toggle: $toggle"; done
expect "button pressed: Lock (checked)"
expect "slider: Octave 2 [-1..3]"
expect "slider: Volume 127 [0..127]"
expect "keyboard: Lower keyboard (Played with the main block of the computer keyboard, and with the mouse)"
expect "keyboard: Upper keyboard (Played with the numeric keypad and the arrow keys, and with the mouse)"
expect "slider set: Volume 100"
expect "struck: C3 (Lower keyboard)"
# The key sounded at the velocity the screen reader set: 100 is 64 in hexadecimal.
wait_count "90 30 64" 1
echo "PASS: the screen reader read the buttons, the knobs and the struck key, locked and set the volume"
