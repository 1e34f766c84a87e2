# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up shared by the end-to-end scripts, sourced after `set -euo pipefail`
# with the program's path: each run gets folders of its own (settings, songs,
# runtime), the program started into $pid is stopped at the end whatever
# happens, and everything the run made goes with $work. Below it, the helpers
# that start the program on a capture file and wait for its messages.
program=$(realpath "$1")
# The test-support folder: scripts' Python that reads song files imports
# song_files from it (PYTHONPATH="$support").
support=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../support")
work=$(mktemp -d)
pid=""
e2e_cleanup() {
  if [ -n "$pid" ]; then
    kill -9 "$pid" 2>/dev/null || true
    # A process killed inside a system call that cannot be interrupted (a
    # flush to a busy disk) ends only when the call returns: it is waited for,
    # so it never outlives the test, and said when it is slow to go.
    for i in $(seq 600); do
      case "$(sed 's/.*) //' /proc/"$pid"/stat 2>/dev/null | cut -c1)" in "" | Z) break ;; esac
      [ "$i" -eq 50 ] && echo "the program is slow to end: $(grep State /proc/"$pid"/status 2>/dev/null)," \
        "its threads waiting in: $(for t in /proc/"$pid"/task/*; do printf '%s ' "$(cat "$t/wchan" 2>/dev/null)"; done)"
      sleep 0.1
    done
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap e2e_cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

# The window these scripts drive speaks English, whatever the caller's
# locale; a script about the Chinese window says so itself.
export LC_ALL=C.UTF-8 LANGUAGE=
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The first visible window titled Tastiva; empty when none shows within 60 s
# (a build with the sanitizers on a busy machine can take a while).
tastiva_window() { timeout 60 xdotool search --sync --onlyvisible --name '^Tastiva$' | head -n 1 || true; }

# The first visible window whose title matches $1, looked for over 10 s; empty
# when none shows. A search that meets a window as it closes ends with an X
# error, so each look is a search of its own.
visible_window() {
  local found=""
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

# A session D-Bus of the run's own, in a process group of its own (the
# accessibility bus and the registry it starts belong to it), ended with the
# run; the program shows itself to screen readers there.
bus_group=""
start_session_bus() {
  setsid dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" >/dev/null 2>&1 &
  bus_group=$!
  trap 'e2e_cleanup; [ "$bus_group" -gt 1 ] && kill -- -"$bus_group" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$work/bus-address" ] && break; sleep 0.05; done
  [ -s "$work/bus-address" ] || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The program's MIDI output, once started: the capture file it writes.
capture=""
fail() {
  echo "FAIL: $*"
  echo "--- capture:"; tail -20 "$capture" 2>/dev/null
  echo "--- the program's output:"; tail -20 "$work/out.txt" 2>/dev/null
  exit 1
}
count() { grep -c " $1\$" "$capture" 2>/dev/null || true; }
wait_count() {  # message, at least n
  for _ in $(seq 200); do [ "$(count "$1")" -ge "$2" ] && return 0; sleep 0.05; done
  fail "fewer than $2 of '$1'"
}

# Starts the program with its MIDI going to the capture file $1, waits for its
# window and the start-up's program changes, and focuses it; X and Y then tell
# where the window is.
start_tastiva() {
  capture=$1
  TASTIVA_MIDI_CAPTURE=$capture "$program" >>"$work/out.txt" 2>&1 &
  pid=$!
  window=$(tastiva_window)
  [ -n "$window" ] || fail "no window"
  xdotool windowfocus --sync "$window"
  wait_count "C0 00 00" 2
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
# Starts the program on the MIDI file $1 (its command line), its MIDI going to
# the capture file $2, and waits for its window (X and Y tell where it is) and
# the "MIDI file" panel that shows with the file ($panel).
start_tastiva_with_midi_file() {
  capture=$2
  TASTIVA_MIDI_CAPTURE=$capture "$program" "$1" >>"$work/out.txt" 2>&1 &
  pid=$!
  window=$(tastiva_window)
  [ -n "$window" ] || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  panel=$(visible_window '^MIDI file$')
  [ -n "$panel" ] || fail "the MIDI file panel did not show"
}
# Clicks the control named in places.sh, with mouse button $2 (1 unless given).
. "$(dirname "${BASH_SOURCE[0]}")/places.sh"
click() {
  [ -n "${place[$1]:-}" ] || fail "no place named '$1' in places.sh"
  local at=(${place[$1]})
  xdotool mousemove --sync $((X + at[0])) $((Y + at[1])) click "${2:-1}"
  sleep 0.3
}
key() { xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; }
# Starts a recording: Record, OK in the song-name panel under its given name,
# and the keys back to the window.
start_recording() {
  click record
  click name-ok
  xdotool windowfocus --sync "$window"
}
