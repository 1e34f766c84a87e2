#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X window, with a working song: the record
# button's prompt is dismissed with Escape and with Cancel, each time the
# working song keeps its bytes, the keys play and Play plays that song; then
# Return in the song-name box is OK and the recording starts.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)
song="$XDG_DATA_HOME/Tastiva/~Mid.Dat"
mkdir -p "$XDG_DATA_HOME/Tastiva"
python3 "$here/../cli/make_song.py" example "$song"   # notes 60, 64 and 67, then 72 at velocity 100
cp "$song" "$work/kept.kzl"

start_tastiva "$work/capture.txt"

# A pixel inside the song-name panel, clear of its controls: the panel's grey
# while it is shown, the window's own picture otherwise.
panel_pixel() {
  import -window "$window" -crop 1x1+268+116 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1
}
wait_panel() {  # shown | hidden
  for _ in $(seq 100); do
    if [ "$(panel_pixel)" = "#E0E0E0" ]; then [ "$1" = shown ] && return 0
    else [ "$1" = hidden ] && return 0; fi
    sleep 0.05
  done
  fail "the song-name panel is not $1"
}
# The song plays from the working file: its four note-ons come after line $1.
plays_the_kept_song() {
  click 116 168   # play
  for _ in $(seq 100); do
    [ "$(tail -n +"$(($1 + 1))" "$capture" | grep -cE ' 90 (3C 7F|40 7F|43 7F|48 64)$' || true)" -ge 4 ] && return 0
    sleep 0.05
  done
  fail "Play did not play the kept song"
}

[ "$(panel_pixel)" != "#E0E0E0" ] || fail "the probe pixel is grey without the panel"
for way in Escape Cancel; do
  click 68 169    # record
  wait_panel shown
  xdotool type --delay 20 "oops"
  if [ "$way" = Escape ]; then xdotool key Escape; else click 452 212; fi
  wait_panel hidden
  cmp -s "$song" "$work/kept.kzl" || fail "$way: the working song changed"
  before=$(wc -l < "$capture")
  key 38          # A: the keyboards play again (at the volume the song left)
  for _ in $(seq 100); do
    tail -n +"$((before + 1))" "$capture" | grep -q ' 90 3C ..$' && break
    sleep 0.05
  done
  tail -n +"$((before + 1))" "$capture" | grep -q ' 90 3C ..$' || fail "$way: the A key does not play"
  sleep 1.2       # its note-off, on the release timing
  plays_the_kept_song "$(wc -l < "$capture")"
  sleep 1.5       # to the song's end
  echo "$way: the prompt went, the working song kept its bytes and plays"
done

# Return in the song-name box is OK: the recording starts, the song is replaced.
click 68 169
wait_panel shown
xdotool key Return
wait_panel hidden
for _ in $(seq 100); do cmp -s "$song" "$work/kept.kzl" || break; sleep 0.05; done
! cmp -s "$song" "$work/kept.kzl" || fail "Return did not start the recording"
click 68 169    # stop
[ "$(stat -c %s "$song")" -eq 264 ] || fail "the recording is not the settings block and its end"
echo "Return: the recording started"
echo "1 passed, 0 failed"
