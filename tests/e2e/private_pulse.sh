# SPDX-License-Identifier: GPL-3.0-or-later
# A private PulseAudio server with a null sink, for the scripts that hear the
# program: sourced after lib.sh. start_server starts it (again) and waits
# until it answers (loudness: hear_the_sink.sh). It ends with the script
# (pulse_cleanup).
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

. "$(dirname "${BASH_SOURCE[0]}")/hear_the_sink.sh"
