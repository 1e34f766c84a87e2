#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A JACK server that never answers (stopped with SIGSTOP: libjack waits for
# it for ever) while the program looks at the system's outputs: the looks
# wait off the window's thread, so a key still reaches the capture within
# 100 ms and the window still repaints.
# Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
if ! command -v jackd >/dev/null; then echo "skipped: jackd is not installed (scripts/install-deps --tests)"; exit 77; fi
. "$(dirname "$0")/../lib/private_dev_shm.sh"
. "$(dirname "$0")/lib.sh" "$1"
export JACK_DEFAULT_SERVER=tastiva-wedged-$$
jackd=""
# The server is let go on and asked to end before the program's folders go.
wedged_cleanup() {
  if [ -n "$jackd" ]; then
    kill -CONT "$jackd" 2>/dev/null || true
    kill "$jackd" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$jackd" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$jackd" 2>/dev/null || true
  fi
  e2e_cleanup
}
trap wedged_cleanup EXIT
jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.txt" 2>&1 &
jackd=$!
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.05; done
kill -STOP "$jackd" || { echo "FAIL: jackd did not stay up"; cat "$work/jackd.txt"; exit 1; }

start_tastiva "$work/capture.txt"
sleep 2.5  # the program's looks at the outputs are now waiting on the server
passed=0
# The note-on's own time in the capture (the monotonic clock) against the
# moment the key went in, so the test's own processes do not count.
for key in 38 40 42; do  # A, D, G: keys 24, 28, 31 of the lower keyboard
  took=$(python3 - "$capture" "$key" <<'PY'
import os, subprocess, sys, time
capture, key = sys.argv[1], sys.argv[2]
before = open(capture).read().count("\n")
subprocess.run(["xdotool", "keydown", key], check=True)
sent = time.monotonic_ns() // 1000
deadline = time.monotonic() + 5
while time.monotonic() < deadline:
    lines = open(capture).read().splitlines()
    if len(lines) > before:
        print(max(0, int(lines[before].split()[0]) - sent) // 1000)
        break
    time.sleep(0.001)
else:
    print("none")
subprocess.run(["xdotool", "keyup", key], check=True)
PY
)
  [ "$took" != none ] || fail "key $key reached nothing"
  echo "key $key: its note-on $took ms after the key"
  [ "$took" -le 100 ] || fail "key $key took $took ms"
  passed=$((passed + 1))
  sleep 0.3
done
# The window repaints: the key looks different held and let go.
xdotool keydown 38; sleep 0.3
import -window "$window" "$work/held.png"
xdotool keyup 38; sleep 0.3
import -window "$window" "$work/released.png"
differing=$(compare -metric AE "$work/held.png" "$work/released.png" null: 2>&1 || true)
[ "${differing%%.*}" -gt 50 ] 2>/dev/null || fail "the window did not repaint the key ($differing pixels differ)"
echo "held and let go, $differing pixels of the window differ"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
