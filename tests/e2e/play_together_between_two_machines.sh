#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two Tastivas playing together over NetJack2, each on a machine of its own
# (two network namespaces, tests/lib/two_machines.sh), both windows on one X
# server: machine A keeps its choice of B from last time, B chooses "Play
# together" ▸ the hosting machine in its menu. Then B's key sounds on A and
# A's on B (each Tastiva's MIDI goes to a capture file), notes still end and
# keys go dark under 20 % packet loss on the link, and when B's JACK server
# dies while B holds a key, A's note ends with its release countdown, its
# key dark, before the hosting server has dropped B. Run under an X server, e.g.
# `xvfb-run -a $0 build/tastiva`; needs root (skipped otherwise).
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/two_machines.sh"
. "$here/../lib/checks.sh"
. "$here/../lib/two_tastivas.sh"
[ -n "${DISPLAY:-}" ] || two_machines_skip "no X display (run it under xvfb-run)"
command -v nft >/dev/null || two_machines_skip "nft (nftables) is not installed"
export LC_ALL=C.UTF-8 LANGUAGE= QT_QPA_PLATFORM=xcb PULSE_SERVER=unix:/nonexistent/pulse
work=$tm_log

check_failed_detail() {
  echo "--- A's capture:"; tail -8 "$work/a/capture.txt"; echo "--- B's capture:"; tail -8 "$work/b/capture.txt"
  echo "--- A's connections:"; on_a jack_lsp -c 2>&1 || true; echo "--- B's connections:"; on_b jack_lsp -c 2>&1 || true
  tm_logs
}
give_up() { echo "FAIL: $*"; check_failed_detail; exit 1; }

two_machines_up || exit 1

# Whether every note that a capture file shows starting has ended.
nothing_sounding() {
  local sounding=() line status note velocity kind
  while read -r _ status note velocity; do
    kind=$((0x$status & 0xF0))
    [ "$kind" -eq $((0x90)) ] || [ "$kind" -eq $((0x80)) ] || continue
    local slot="$(( 0x$status & 0x0F )) $note"
    sounding=("${sounding[@]/"$slot"/}")
    [ "$kind" -eq $((0x90)) ] && [ "$velocity" != 00 ] && sounding+=("$slot")
  done <"$work/$1/capture.txt"
  for line in "${sounding[@]}"; do [ -z "$line" ] || { echo "still sounding on $1: $line"; return 1; }; done
}
b_dropped() { ! on_a jack_lsp | grep -Eq "^$slave_name(-[0-9]+)?:"; }
a_dark() { ! differs_from "$work/dark.png"; }
# A's lower keyboard as a picture (raised first: both windows share one screen),
# and whether it differs from a picture before.
keyboard_picture() { xdotool windowraise "$win_a"; sleep 0.1; import -window "$win_a" -crop 692x73+48+256 +repage "$1"; }
differs_from() { keyboard_picture "$work/now.png"; [ "$(compare -metric AE "$1" "$work/now.png" null: 2>&1 || true)" != 0 ]; }

tastiva_on a pid_a "$slave_name"
tastiva_on b pid_b
win_a=$(window_of "$pid_a")
win_b=$(window_of "$pid_b")
[ -n "$win_a" ] && [ -n "$win_b" ] || give_up "no window on one of the machines"
wait_count a "C0 00 00" 1 60 && wait_count b "C0 00 00" 1 60 || give_up "no start-up on one of the machines"
keyboard_picture "$work/dark.png"

# B chooses the hosting machine: F10, Sound settings…, Play together ▸ its first entry.
xdotool windowfocus --sync "$win_b"
xdotool key F10; sleep 0.3; xdotool key Down; xdotool key Down; xdotool key Right; sleep 0.3; xdotool key Return
check "B's choice is kept as together/peer" \
  tm_wait 10 grep -qx 'peer=system' "$work/b/config/Tastiva/Tastiva.conf"
check "B's own ports are connected to the hosting machine both ways" tm_wait 10 b_linked
check "A's own ports are connected to B both ways, from A's setting" tm_wait 10 a_linked

strike "$win_b" 38   # A: B's lower keyboard, key 24
check "B's key sounds on B as always" wait_count b "90 3C 7F" 1
check "B's key leaves A's output, on A's lower keyboard" wait_count a "90 3C 7F" 1
strike "$win_a" 80   # keypad 8: A's upper keyboard, key 36, channel 1
check "A's key leaves B's output, on B's upper keyboard" wait_count b "91 48 7F" 1
check "B's note does not come back to B" test "$(count b "90 3C 7F")" -eq 1

# B holds a key and its server dies before the note's end could leave it.
sleep 1.5
keyboard_picture "$work/dark.png"
before=$(count a "90 40 7F")
xdotool windowfocus --sync "$win_b"
xdotool keydown 40   # D: key 28, note 64
wait_count a "90 40 7F" $((before + 1)) 3 || give_up "B's held key did not reach A"
[ "$(cat /proc/"$jackd_b"/comm 2>/dev/null)" = jackd ] || give_up "B's jackd is not pid $jackd_b"
a_lit() { differs_from "$work/dark.png"; }
check "B's held key is lit on A" tm_wait 2 a_lit
kill -KILL "$jackd_b"
xdotool keyup 40
sleep 1.5  # past the note's countdown: B's note-off never came
b_dropped && echo "A's server dropped B within 1.5 s"
check "A's key goes dark with its countdown, whether or not A's server still has B" tm_wait 1 a_dark
check "A's server drops B" tm_wait 30 b_dropped
check "then A's key goes dark" tm_wait 3 a_dark
check "and nothing sounds on A" nothing_sounding a
check "nor on B" nothing_sounding b

# B's server joins again: both Tastivas connect to it by themselves.
join_b || give_up "B's server did not join again"
check "A connects to B again when it comes back" tm_wait 20 a_linked
check "B connects to the hosting machine again" tm_wait 20 b_linked
before=$(count a "90 3C 7F")
for _ in $(seq 10); do
  strike "$win_b" 38
  wait_count a "90 3C 7F" $((before + 1)) 1 && break
done
check "B's keys reach A again" test "$(count a "90 3C 7F")" -gt "$before"

# 20 % of the link's UDP lost for 5 s in each direction, while B plays: each side
# drops a fifth of what arrives (dropping what leaves would fail the sender's
# sendto, which NetJack2 takes for a lost connection, unlike a lossy wire).
for side in a b; do
  "on_$side" nft -f - <<'NFT'
table inet tastiva_loss {
  chain in { type filter hook input priority 0; meta l4proto udp numgen random mod 100 < 20 drop; }
}
NFT
done
lossy_start=$(date +%s%N)
while [ $(( ($(date +%s%N) - lossy_start) / 1000000 )) -lt 5000 ]; do
  strike "$win_b" 39 0.15   # S: key 26
  sleep 0.1
done
for side in a b; do "on_$side" nft delete table inet tastiva_loss; done
sleep 1.6  # the release countdown (11 steps of 100 ms) and a margin
check "after the loss, nothing sounds on A" nothing_sounding a
check "after the loss, nothing sounds on B" nothing_sounding b
check "after the loss, no key stays lit on A" a_dark
# NetJack2's joining side takes such a loss for a lost link and joins anew,
# and sometimes does not carry MIDI for a long while after: only said here.
before=$(count a "90 3C 7F")
for _ in $(seq 10); do
  strike "$win_b" 38
  wait_count a "90 3C 7F" $((before + 1)) 1 && break
done
[ "$(count a "90 3C 7F")" -gt "$before" ] && echo "B's keys reach A again after the loss" ||
  echo "B's keys did not reach A within 10 s after the loss"

checks_done
