#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program sounding through a private PulseAudio server (the path most
# desktops use; PipeWire serves the same API) into a null sink, whose monitor
# parec records: a struck key is loud there, and after the server is killed
# and started again the sound comes back by itself within 3 s. The stream is
# Tastiva's in the mixers (application.name, its icon, media.role music).
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/private_pulse.sh"
start_server

TASTIVA_MIDI_CAPTURE= "$program" >>"$work/out.txt" 2>&1 &
pid=$!
window=$(tastiva_window)
[ -n "$window" ] || { echo "FAIL: no window"; exit 1; }

sleep 1
first=$(loudness)
loud_enough "$first" || { echo "FAIL: the key was not heard (RMS $first)"; exit 1; }
passes "struck key through PulseAudio: RMS $first"

# The mixers show the stream as Tastiva's, with its icon, as music.
inputs=$(LC_ALL=C pactl list sink-inputs)
for property in 'application.name = "Tastiva"' 'application.icon_name = "tastiva"' 'media.role = "music"'; do
  grep -qF "$property" <<<"$inputs" || { echo "FAIL: the stream lacks $property"; echo "$inputs"; exit 1; }
done
passes "the stream in the mixers: Tastiva, its icon, music"

kill -9 "$server"; wait "$server" 2>/dev/null || true
sleep 1
start_server
stream_back_within_3_s
sleep 1
again=$(loudness)
loud_enough "$again" || {
  echo "FAIL: the sound did not come back (RMS $again)"; tail -5 "$work/out.txt"; pactl list short sink-inputs
  exit 1
}
kill -0 "$pid" || { echo "FAIL: the program did not survive"; exit 1; }
passes "struck key once it was back: RMS $again"
checks_done
