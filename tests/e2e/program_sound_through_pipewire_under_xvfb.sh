#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program beside PipeWire as Debian's desktops run it: a private
# pipewire + wireplumber + pipewire-pulse on a D-Bus of its own, with a null
# sink whose monitor parec records. The built-in synthesizer is heard through
# the PulseAudio API, its stream is Tastiva's in the mixer, and after PipeWire
# is killed and started again the sound is back within 3 s; then once more
# through PipeWire's JACK API (pw-jack).
# Run under an X server, e.g. `xvfb-run -a $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
for tool in pipewire wireplumber pipewire-pulse pw-jack pactl parec dbus-daemon; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (scripts/install-deps --tests)"
    exit 0
  }
done
. "$(dirname "$0")/hear_the_sink.sh"
export HOME=$work/home JACK_DEFAULT_SERVER=tastiva-absent-$$
mkdir -p "$HOME"
unset PULSE_SERVER
bus="" servers=()
pipewire_cleanup() {
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null || true
  stop_pipewire
  [ -n "$bus" ] && kill "$bus" 2>/dev/null || true
  e2e_cleanup
}
trap pipewire_cleanup EXIT
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus.txt" >/dev/null 2>&1 &
bus=$!
for _ in $(seq 100); do [ -s "$work/bus.txt" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus.txt")
export DBUS_SESSION_BUS_ADDRESS

stop_pipewire() {
  local p
  for p in "${servers[@]}"; do kill -9 "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  servers=()
}
# Until the command succeeds, for 30 s at most: a loaded machine starts PipeWire slowly.
answers_within_30_s() {
  local end=$((SECONDS + 30))
  until timeout 10 "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
not_up() { echo "FAIL: PipeWire did not come up ($1)"; tail "$work/pipewire.txt"; exit 1; }
start_pipewire() {
  pipewire >>"$work/pipewire.txt" 2>&1 & servers+=($!)
  # The daemon answering, not its socket: a killed one leaves its socket
  # behind, and a session manager or PulseAudio server started before the new
  # one listens gives up ("Host is down").
  answers_within_30_s pw-cli info 0 || not_up "pipewire"
  wireplumber >>"$work/pipewire.txt" 2>&1 & servers+=($!)
  pipewire-pulse >>"$work/pipewire.txt" 2>&1 & servers+=($!)
  answers_within_30_s pactl info || not_up "pipewire-pulse"
  pactl load-module module-null-sink sink_name=nullsink >/dev/null && pactl set-default-sink nullsink ||
    not_up "the null sink"
}
start_program() {  # $@: what the program is started under
  TASTIVA_MIDI_CAPTURE= "$@" "$program" >>"$work/out.txt" 2>&1 &
  pid=$!
  window=$(tastiva_window)
  [ -n "$window" ] || { echo "FAIL: no window"; exit 1; }
  sleep 1
}
end_program() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""; }
heard_or_fail() {  # $1: what was struck
  local rms
  rms=$(loudness)
  echo "$1: RMS $rms"
  loud_enough "$rms" || { echo "FAIL: not heard"; tail -5 "$work/out.txt"; pactl list short sink-inputs; exit 1; }
}

start_pipewire
start_program env
heard_or_fail "a key through PipeWire's PulseAudio API"
inputs=$(LC_ALL=C pactl list sink-inputs)
grep -qF 'application.name = "Tastiva"' <<<"$inputs" || { echo "FAIL: the stream is not Tastiva's"; echo "$inputs"; exit 1; }
echo "the stream in the mixer: application.name Tastiva"

stop_pipewire
sleep 1
start_pipewire
stream_back_within_3_s
heard_or_fail "a key once PipeWire was back"
end_program

mkdir -p "$XDG_CONFIG_HOME/Tastiva"
printf '[synth]\naudio=jack\n' >"$XDG_CONFIG_HOME/Tastiva/Tastiva.conf"
unset JACK_DEFAULT_SERVER
start_program pw-jack
pw-jack jack_lsp 2>/dev/null | grep -qx 'Tastiva:out_left' || {
  echo "FAIL: the synthesizer is not on PipeWire's JACK API"; pw-jack jack_lsp; exit 1
}
heard_or_fail "a key through PipeWire's JACK API (pw-jack)"
kill -0 "$pid" || { echo "FAIL: the program did not survive"; exit 1; }
echo "4 passed, 0 failed"
