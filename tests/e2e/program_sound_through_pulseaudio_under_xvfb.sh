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
if ! command -v pulseaudio >/dev/null || ! command -v parec >/dev/null; then
  echo "skipped: pulseaudio and parec are not installed (scripts/install-deps --tests)"
  exit 0
fi
socket=$work/pulse/native
mkdir -p "$work/pulse"
cat >"$work/pulse/default.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$socket
load-module module-null-sink sink_name=nullsink
set-default-sink nullsink
PA
server=""
recorder=""
start_server() {
  HOME=$work/pulse env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio -n -F "$work/pulse/default.pa" --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --disable-shm=yes >>"$work/pulse/log.txt" 2>&1 &
  server=$!
  for _ in $(seq 100); do PULSE_SERVER=unix:$socket pactl info >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "FAIL: PulseAudio did not come up"; cat "$work/pulse/log.txt"; exit 1
}
pulse_cleanup() {
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null || true
  [ -n "$server" ] && kill -9 "$server" 2>/dev/null || true
  e2e_cleanup
}
trap pulse_cleanup EXIT
export PULSE_SERVER=unix:$socket
export JACK_DEFAULT_SERVER=tastiva-absent-$$  # the synthesizer must take PulseAudio here
start_server

TASTIVA_MIDI_CAPTURE= "$program" >>"$work/out.txt" 2>&1 &
pid=$!
window=$(tastiva_window)
[ -n "$window" ] || { echo "FAIL: no window"; exit 1; }

# RMS of 1.5 s recorded from the sink's monitor while middle C is struck.
loudness() {
  parec --latency-msec=10 -d nullsink.monitor --format=s16le --channels=2 --rate=48000 --raw \
    >"$work/heard.raw" 2>/dev/null &
  recorder=$!
  sleep 0.8
  xdotool windowfocus --sync "$window"
  xdotool keydown 38; sleep 0.2; xdotool keyup 38
  sleep 1.5
  kill -INT "$recorder" 2>/dev/null || true; wait "$recorder" 2>/dev/null || true
  recorder=""
  python3 - "$work/heard.raw" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
n = len(data) // 2
samples = struct.unpack("<%dh" % n, data[: n * 2]) if n else ()
print("%.5f" % (math.sqrt(sum(s * s for s in samples) / n) / 32768 if n else 0.0))
PY
}
loud_enough() { python3 -c "import sys; sys.exit(0 if float('$1') > 0.005 else 1)"; }

sleep 1
first=$(loudness)
echo "struck key through PulseAudio: RMS $first"
loud_enough "$first" || { echo "FAIL: the key was not heard"; exit 1; }

# The mixers show the stream as Tastiva's, with its icon, as music.
inputs=$(LC_ALL=C pactl list sink-inputs)
for property in 'application.name = "Tastiva"' 'application.icon_name = "tastiva"' 'media.role = "music"'; do
  grep -qF "$property" <<<"$inputs" || { echo "FAIL: the stream lacks $property"; echo "$inputs"; exit 1; }
done
echo "the stream in the mixers: Tastiva, its icon, music"

kill -9 "$server"; wait "$server" 2>/dev/null || true
sleep 1
start_server
back=""
for i in $(seq 60); do  # 3 s in steps of 50 ms
  if pactl list short sink-inputs 2>/dev/null | grep -q .; then back=$((i * 50)); break; fi
  sleep 0.05
done
[ -n "$back" ] || { echo "FAIL: the synthesizer did not reach the server again within 3 s"; exit 1; }
echo "the synthesizer played into the server again $back ms after it came back (within 3 s)"
sleep 1
again=$(loudness)
echo "struck key once it was back: RMS $again"
loud_enough "$again" || {
  echo "FAIL: the sound did not come back"; tail -5 "$work/out.txt"; pactl list short sink-inputs
  exit 1
}
kill -0 "$pid" || { echo "FAIL: the program did not survive"; exit 1; }
echo "3 passed, 0 failed"
