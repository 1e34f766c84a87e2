#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server the window tests run on (tests/lib/with-x-server): a client that
# closes the last connection and connects again at once is let in (a server
# that resets then refuses it for a moment), servers started at the same time
# each have a display of their own, only the cookie's holders connect, the
# command's status and its SIGINT are its own, and the server ends with the
# command, also when the runner is stopped by a signal.
#   x_server_of_its_own_test.sh RUNNER [ARG...]   (RUNNER: tests/lib/with-x-server)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/../lib/checks.sh"
[ $# -gt 0 ] || { echo "usage: $0 RUNNER [ARG...]" >&2; exit 2; }
runner=("$@")
work=$(mktemp -d)
background=""
cleanup() {
  if [ -n "$background" ]; then kill -KILL "$background" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Connects and disconnects as fast as Xlib can, one connection at a time:
# each disconnection leaves the server without clients.
cat >"$work/reconnect.py" <<'EOF'
import ctypes, sys
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
refused = 0
for _ in range(int(sys.argv[1])):
    display = xlib.XOpenDisplay(None)
    if display:
        xlib.XCloseDisplay(display)
    else:
        refused += 1
print(f"{refused} of {sys.argv[1]} connections refused")
sys.exit(1 if refused else 0)
EOF
check "a client that reconnects at once after the last one left is let in, 200 times" \
  timeout 60 "${runner[@]}" python3 "$work/reconnect.py" 200

# Each command writes its display, what it reads back from its server's root
# window, and its server's PID (the server is its runner's child, as it is).
starting=(1 2 3 4 5 6)
for i in "${starting[@]}"; do
  "${runner[@]}" sh -c 'echo "$DISPLAY" >"$1/$2.display"; xprop -root -f TASTIVA_RUN 8s -set TASTIVA_RUN "$2" &&
    sleep 1 && xprop -root TASTIVA_RUN >"$1/$2.read" && pgrep -P "$PPID" -x Xvfb >"$1/$2.server"' \
    sh "$work" "$i" &
done
wait
all_own() {
  local i
  for i in "${starting[@]}"; do grep -qx "TASTIVA_RUN(STRING) = \"$i\"" "$work/$i.read" || return 1; done
  [ "$(cat "$work"/*.display | sort -u | wc -l)" -eq "${#starting[@]}" ]
}
check "six servers started at once each have their own display, where each reads what it wrote" all_own
server_gone() { [ -n "$1" ] && ! grep -qx Xvfb "/proc/$1/comm" 2>/dev/null; }
servers_gone() {
  local i
  for i in "${starting[@]}"; do server_gone "$(cat "$work/$i.server")" || return 1; done
}
check "each server ended with its command" servers_gone

refused_without_cookie() { ! XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null; }
check "a client without the cookie is refused, one with it is let in" \
  "${runner[@]}" bash -c "$(declare -f refused_without_cookie); refused_without_cookie"

status=0
"${runner[@]}" sh -c 'exit 3' || status=$?
check "the command's exit status is the runner's (3: $status)" test "$status" -eq 3
# SIGINT (signal 2) is bit 1 of the ignored-signal mask.
sigint_as_given() { [ $((0x$(awk '/^SigIgn/ {print $2}' /proc/self/status) & 2)) -eq 0 ]; }
check "the command does not ignore SIGINT" "${runner[@]}" bash -c "$(declare -f sigint_as_given); sigint_as_given"

"${runner[@]}" sh -c 'pgrep -P "$PPID" -x Xvfb >"$1/stopped.server"; exec sleep 60' sh "$work" &
background=$!
for _ in $(seq 100); do [ -s "$work/stopped.server" ] && break; sleep 0.1; done
kill -TERM "$background"
stopped_status=0
wait "$background" || stopped_status=$?
background=""
ended_by_term() { [ -s "$work/stopped.server" ] && [ "$stopped_status" -ne 0 ] && server_gone "$(cat "$work/stopped.server")"; }
check "SIGTERM to the runner ends its command and its server (status $stopped_status)" ended_by_term

checks_done
