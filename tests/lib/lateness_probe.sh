# SPDX-License-Identifier: GPL-3.0-or-later
# The machine's own lateness beside a real-time check (tests/cli/wake_up_lateness.py).
#   start_lateness_probe OUT [ARGUMENTS]   starts it, its result into OUT and
#       its words into OUT.log, and returns once it measures; its pid is $probe.
#   stop_lateness_probe                    ends it; OUT then holds the result.
start_lateness_probe() {
  local out=$1
  shift
  rm -f "$out.ready"
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../cli/wake_up_lateness.py" --ready "$out.ready" "$@" \
    >"$out" 2>"$out.log" &
  probe=$!
  for _ in $(seq 600); do
    [ -e "$out.ready" ] && return 0
    sleep 0.05
  done
  echo "FAIL: the lateness probe did not start within 30 s"
  return 1
}
stop_lateness_probe() {
  [ "${probe:-0}" -gt 1 ] || return 0
  kill "$probe" 2>/dev/null
  wait "$probe" || true
  probe=0
}
