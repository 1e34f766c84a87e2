# SPDX-License-Identifier: GPL-3.0-or-later
# What the null sink "nullsink" of a private sound server hears, for the
# scripts sourced after lib.sh: loudness strikes middle C in $window and
# gives the RMS heard on the sink's monitor; the recorder ends with the
# script ($recorder, which the script's cleanup kills).
recorder=""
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

# Waits up to 3 s for the program's stream to reach the sink's server again
# (after the server came back) and says how long it took.
stream_back_within_3_s() {
  local back="" i
  for i in $(seq 60); do  # 3 s in steps of 50 ms
    if pactl list short sink-inputs 2>/dev/null | grep -q .; then back=$((i * 50)); break; fi
    sleep 0.05
  done
  [ -n "$back" ] || { echo "FAIL: the synthesizer did not reach the server again within 3 s"; exit 1; }
  echo "the synthesizer played into the server again $back ms after it came back (within 3 s)"
}
