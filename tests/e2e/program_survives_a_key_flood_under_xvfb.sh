#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X window, typed at 2,000 keys a second for 5 s
# on the keys of both blocks (XTest): afterwards, once the release countdowns
# have run out, no note sounds, and a key still reaches the output within
# 10 ms. Run under an X server, e.g. `tests/lib/with-x-server $0 build/tastiva`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
start_tastiva "$work/capture.txt"
python3 "$(dirname "$0")/key_flood.py" "$capture" 2000 5 || fail "the flood"
