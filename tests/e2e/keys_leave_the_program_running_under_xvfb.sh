#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No key a player may hit closes the program or opens a prompt: Return, Space,
# Escape and every other key of the main block, pressed right after start-up,
# after a list choice and after an edit of the note-length box, leave the
# program running with its one window and its keys playing. Tab is the user's
# own move of the focus: Shift+Tab from where the program left it reaches the
# close button, and Return there closes the program; so does Ctrl+Q. Run under
# an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
start_tastiva "$work/capture.txt"

# The program's visible windows: a prompt or a dialog is a window of its own.
windows() { xdotool search --onlyvisible --pid "$pid" --name '' 2>/dev/null | wc -l; }
shown=$(windows)
# Every key of the main block by its X keycode, Tab (23) left out: Escape,
# the number row to Backspace, Q row to Return, Ctrl, A row, Shift, the Z
# row, right Shift, Alt, Space, the key beside left Shift, right Ctrl and
# right Alt. Return, Space and Escape come first as well.
main_block="36 65 $(seq -s ' ' 10 22) $(seq -s ' ' 24 62) 64 65 94 105 108"
passed=0

# Presses every key of the main block once, then A, and sees A's note-on
# (the program took every key before it), the program running and no window
# more than its own.
press_the_main_block() {
  local phase=$1 played
  played=$(count "90 3C 7F")
  xdotool key Escape
  for code in $main_block; do xdotool keydown "$code" keyup "$code"; done
  xdotool keydown 38 keyup 38
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || fail "$phase: a key closed the program"
    [ "$(count "90 3C 7F")" -gt "$played" ] && break
    sleep 0.05
  done
  [ "$(count "90 3C 7F")" -gt "$played" ] || fail "$phase: A no longer plays (a prompt took the keys?)"
  [ "$(windows)" -eq "$shown" ] || fail "$phase: a key opened a window"
  passed=$((passed + 1))
}

press_the_main_block "after start-up"

# The instrument list (at 9600,2360 twips, 1335 x 300): open it, choose the
# next instrument with Down and Return; its program change tells the choice.
changes=$(count "C0 01 00")
click 685 167
xdotool key Down Return
wait_count "C0 01 00" $((changes + 1))
press_the_main_block "after a list choice"

# The note-length box (at 7320,2360 twips, 735 x 300): a click in it, then
# 100 and Return as a player types them.
click 512 167
xdotool keydown 10 keyup 10 keydown 19 keyup 19 keydown 19 keyup 19 keydown 36 keyup 36
press_the_main_block "after a note-length edit"

wait_gone() {
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.05; done
  fail "$1 did not close the program"
}
# Shift+Tab: from the window back to the last control, the close button.
xdotool keydown 50 keydown 23 keyup 23 keyup 50
xdotool keydown 36 keyup 36
wait_gone "Shift+Tab and Return"
wait "$pid" 2>/dev/null || true
pid=""
passed=$((passed + 1))

start_tastiva "$work/capture-2.txt"
xdotool keydown 37 keydown 24 keyup 24 keyup 37
wait_gone "Ctrl+Q"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
