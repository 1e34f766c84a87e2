#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `tastiva FILE.mid`: the real program opens the MIDI file given on its
# command line once its window shows and plays it, every channel on its
# output (the capture file), message for message as mido reads the file, each
# note-on at its moment; at its end no note is left sounding. Then a file that
# is no MIDI file, given the same way: the program starts, says so in a box
# and sends no note.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/lib/lateness_probe.sh"
/usr/bin/python3 "$here/support/midi_files.py" "$work/files" || fail "the MIDI files could not be made"
judge=()
[ -n "${TASTIVA_SANITIZED_BUILD:-}" ] && judge=(--times-not-judged)

# Beside each playing, the machine's own lateness in waking a process: a
# loaded machine's delays do not count against the program's timing.
probe=0
trap 'stop_lateness_probe; e2e_cleanup' EXIT
for name in type1_hands.mid type0_two_channels.mid; do
  capture=$work/$name.capture
  start_lateness_probe "$work/tolerance.txt" --bound 10 || exit 1
  TASTIVA_MIDI_CAPTURE=$capture "$program" "$work/files/$name" >>"$work/out.txt" 2>&1 &
  pid=$!
  [ -n "$(tastiva_window)" ] || fail "no window"
  # The end of the file: the last of its channels gets its Reset All Controllers.
  last=$(awk 'END { printf "B%X 79 00", $2 % 16 }' "$work/files/$name.events")
  for _ in $(seq 600); do [ "$(count "$last")" -ge 1 ] && break; sleep 0.05; done
  [ "$(count "$last")" -ge 1 ] || fail "$name did not play to its end"
  stop_lateness_probe
  cat "$work/tolerance.txt.log"
  # 10 ms, and the wake-ups the machine may have made late meanwhile.
  tolerance=$(cat "$work/tolerance.txt")
  /usr/bin/python3 "$here/cli/capture_plays_midi_file.py" "${judge[@]}" --tolerance "$tolerance" \
    "$work/files/$name.events" "$capture" || fail "$name was not played as mido reads it"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
done

echo "not a MIDI file" >"$work/files/text.mid"
capture=$work/text.capture
TASTIVA_MIDI_CAPTURE=$capture "$program" "$work/files/text.mid" >>"$work/out.txt" 2>&1 &
pid=$!
[ -n "$(tastiva_window)" ] || fail "no window"
wait_count "C0 00 00" 1
for _ in $(seq 200); do
  [ "$(xdotool search --onlyvisible --name '^Tastiva$' 2>/dev/null | wc -l)" -ge 2 ] && break
  sleep 0.05
done
[ "$(xdotool search --onlyvisible --name '^Tastiva$' 2>/dev/null | wc -l)" -ge 2 ] || fail "no box said the problem"
kill -0 "$pid" || fail "the program ended"
! grep -Eq ' 9. .. (0[1-9A-F]|[1-7].)$' "$capture" || fail "a note sounded"
echo "PASS: the MIDI files played as mido reads them; the file that is none was told"
