# SPDX-License-Identifier: GPL-3.0-or-later
# A private PulseAudio server with a null sink, for the scripts that hear the
# program: sourced after lib.sh. start_server starts it (again) and waits
# until it answers; loudness strikes middle C in $window and gives the RMS
# heard on the sink's monitor. Both end with the script (pulse_cleanup).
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

# RMS of what the sink's monitor records while middle C is struck, $1 s
# (default 0.8) after the recording starts.
loudness() {
  parec --latency-msec=10 -d nullsink.monitor --format=s16le --channels=2 --rate=48000 --raw \
    >"$work/heard.raw" 2>/dev/null &
  recorder=$!
  sleep "${1:-0.8}"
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
