#!/usr/bin/env bash
# A JACK server that never answers (stopped with SIGSTOP: libjack waits for
# it for ever) while the program looks at the system's outputs: the looks
# wait off the window's thread, so a key still reaches the capture within
# 100 ms and the window still repaints.
# Run under an X server, e.g. `xvfb-run -a $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
if ! command -v jackd >/dev/null; then echo "skipped: jackd is not installed (scripts/install-deps)"; exit 0; fi
export JACK_DEFAULT_SERVER=tastiva-wedged-$$
jackd=""
wedged_cleanup() {
  if [ -n "$jackd" ]; then kill -CONT "$jackd" 2>/dev/null || true; kill -9 "$jackd" 2>/dev/null || true; fi
  e2e_cleanup
}
trap wedged_cleanup EXIT
jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.txt" 2>&1 &
jackd=$!
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.05; done
kill -STOP "$jackd"

start_tastiva "$work/capture.txt"
sleep 2.5  # the program's looks at the outputs are now waiting on the server
passed=0
for key in 38 40 42; do  # A, D, G: keys 24, 28, 31 of the lower keyboard
  before=$(wc -l <"$capture")
  start=$(date +%s%N)
  xdotool keydown $key
  for _ in $(seq 400); do [ "$(wc -l <"$capture")" -gt "$before" ] && break; sleep 0.002; done
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  xdotool keyup $key
  [ "$(wc -l <"$capture")" -gt "$before" ] || fail "key $key reached nothing"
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
