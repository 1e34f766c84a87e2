# SPDX-License-Identifier: GPL-3.0-or-later
# A Tastiva on each of the two machines (two_machines.sh, sourced first), for
# the scripts that play them together: sourced with $program (the program)
# and $work (a folder of the run's) set.
# One Tastiva on each machine, with folders of its own and its MIDI to a capture file.
tastiva_on() {  # a|b VAR [together/peer]
  local side=$1 var=$2 peer=${3:-} home=$work/$1
  mkdir -p "$home/config/Tastiva" "$home/data" "$home/run"
  chmod 700 "$home/run"
  [ -z "$peer" ] || printf '[together]\npeer=%s\n' "$peer" >"$home/config/Tastiva/Tastiva.conf"
  "start_on_$side" "$var" env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/run" TASTIVA_MIDI_CAPTURE="$home/capture.txt" "$program" >"$work/tastiva-$side" 2>&1
}
count() { grep -c " $2\$" "$work/$1/capture.txt" 2>/dev/null || true; }
wait_count() {  # a|b message n [seconds]
  for _ in $(seq $((${4:-10} * 20))); do [ "$(count "$1" "$2")" -ge "$3" ] && return 0; sleep 0.05; done
  return 1
}
window_of() { timeout 60 xdotool search --all --sync --onlyvisible --pid "$1" --name '^Tastiva$' | head -n 1 || true; }
strike() {  # window keycode [held seconds]
  xdotool windowfocus --sync "$1"
  xdotool keydown "$2"; sleep "${3:-0.08}"; xdotool keyup "$2"
}
connected() {  # a|b from to: a connection on that machine's server
  "on_$1" jack_lsp -c | awk -v from="$2" -v to="$3" '/^[^ \t]/ { port = $0 } /^[ \t]/ { sub(/^[ \t]+/, ""); if (port == from && $0 == to) found = 1 } END { exit !found }'
}
b_linked() { connected b Tastiva:midi_out system:midi_playback_1 && connected b system:midi_capture_1 Tastiva:midi_in; }
a_linked() {
  connected a Tastiva:midi_out "$slave_name:midi_to_slave_1" && connected a "$slave_name:midi_from_slave_1" Tastiva:midi_in
}
