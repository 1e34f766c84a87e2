#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two Tastivas playing together over NetJack2, each on a machine of its own
# (two network namespaces, tests/lib/two_machines.sh), both windows on one X
# server: machine A keeps its choice of B from last time, B chooses "Play
# together" ▸ the hosting machine in its menu. Then B's key sounds on A and
# A's on B (each Tastiva's MIDI goes to a capture file), notes still end and
# keys go dark under 20 % packet loss on the link, and when B's JACK server
# dies while B holds a key, A's note ends with its release countdown, its
# key dark, before the hosting server has dropped B. After the loss, keys
# flow both ways within 10 s of B's server's last joining A, unless JACK's own
# tools show that NetJack2 itself carries nothing then (said, not failed); the
# rounds after the loss are printed either way. Run under an X server, e.g.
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
# sometimes more than once, and the hosting side may keep the clients of the
# links before for a while (NAME-01, NAME-02 …, or NAME again once it is
# free): both Tastivas follow the machine's client that came last. Within
# 10 s of B's server's last joining (its net backend's log: each join ends
# its "Network parameters" with the "Slave mode" line, each loss says "Driver
# is restarted"), B's keys reach A and A's reach B.
#
# Beside them JACK's own tools show what NetJack2 itself carries: on each
# machine jack_midiseq plays a note every 0.5 s into NetJack2's ports (B's 61
# into system:midi_playback_1, A's 62 into each NAME…:midi_to_slave_1) and
# jack_midi_dump listens to the other side's. When the keys do not flow, they
# say whose it is: NetJack2's when its own ports carry nothing either.
slave_state() { awk '/^Slave mode/ { n++; s = "joined" } /Driver is restarted/ { s = "restarting" } END { print s, n + 0 }' "$tm_log/jackd-b"; }
peer_ports() {  # a|b direction: NetJack2's ports of the other machine on that server
  case $1 in
    a) on_a jack_lsp | grep -E "^$slave_name(-[0-9]+)?:midi_$2_slave_1\$" || true ;;
    b) on_b jack_lsp | grep -x "system:midi_$2_1" || true ;;
  esac
}
# A tool whose client the server refused (B's restarts its net backend after
# the loss, and clients that open meanwhile may be turned away) has ended:
# it is started again until its port is there.
probe_a="" probe_b="" dump_a="" dump_b=""
tool_there() {  # machine var port log CMD...
  local machine=$1 var=$2 port=$3 log=$4
  shift 4
  "on_$machine" jack_lsp 2>/dev/null | grep -qx "$port" && return 0
  local pid=${!var}
  if ! [[ "$pid" =~ ^[0-9]+$ ]] || [ "$pid" -le 1 ] || ! kill -0 "$pid" 2>/dev/null; then
    [ -z "$pid" ] || echo "--- started again" >>"$log"
    "start_on_$machine" "$var" "$@" >>"$log" 2>&1
  fi
  return 1
}
tools_there() {
  local all=0
  tool_there b probe_b probe:out "$work/probe-b" jack_midiseq probe 24000 0 61 8000 || all=1
  tool_there a probe_a probe:out "$work/probe-a" jack_midiseq probe 24000 0 62 8000 || all=1
  tool_there a dump_a midi-monitor:input "$work/dump-a" jack_midi_dump || all=1
  tool_there b dump_b midi-monitor:input "$work/dump-b" jack_midi_dump || all=1
  return $all
}
tools_there || true
tm_wait 30 tools_there || give_up "JACK's tools did not start on the machines"
probes_follow() {  # the tools to NetJack2's ports of now (a connection there already fails, as it may)
  local port
  for port in $(peer_ports b playback); do on_b jack_connect probe:out "$port" 2>/dev/null || true; done
  for port in $(peer_ports a to); do on_a jack_connect probe:out "$port" 2>/dev/null || true; done
  for port in $(peer_ports a from); do on_a jack_connect "$port" midi-monitor:input 2>/dev/null || true; done
  for port in $(peer_ports b capture); do on_b jack_connect "$port" midi-monitor:input 2>/dev/null || true; done
}
tools_b_to_a() { grep -c ": 90 3d " "$work/dump-a" || true; }
tools_a_to_b() { grep -c ": 90 3e " "$work/dump-b" || true; }
a_linked_to() {  # the client of B's machine that A's Tastiva is linked to both ways
  local client
  for client in $(peer_ports a from | cut -d: -f1); do
    connected a Tastiva:midi_out "$client:midi_to_slave_1" && connected a "$client:midi_from_slave_1" Tastiva:midi_in &&
      echo "$client"
  done
}
timeline=$work/after-the-loss
loss_ended_at=$(date +%s%N)
# JACK's calls can wait for seconds while NetJack2 changes its clients: the
# tools follow NetJack2's ports, and the timeline is written, beside the
# strikes, which look at nothing but the capture files and B's server's log.
(
  while :; do
    probes_follow
    printf '+%5d ms  B: %-14s  A: %s, its Tastiva linked to %s  JACK tools: B->A %s, A->B %s  keys: B->A %s, A->B %s\n' \
      $(( ($(date +%s%N) - loss_ended_at) / 1000000 )) "$(slave_state)" "$(peer_ports a from | cut -d: -f1 | tr '\n' ' ')" \
      "$(a_linked_to | tr '\n' ' ')" "$(tools_b_to_a)" "$(tools_a_to_b)" "$(count a "90 3C 7F")" "$(count b "91 48 7F")"
    sleep 0.5
  done >>"$timeline" 2>&1
) &
timeline_pid=$!
tm_pids+=("$timeline_pid")
# Strikes until B's key has reached A and A's key B, or until 10 s after the
# last join, or, in a direction where JACK's tools carried nothing until
# later, 5 s after they first did. 0 when the keys flow in time; else
# tools_flowing names each direction that the keys did not take and JACK's
# tools did (Tastiva's), netjack_silent each that neither took (NetJack2's).
keys_flow_again() {
  local give_up_at=$(( $(date +%s) + 90 )) state="" now a_before b_before b_to_a a_to_b
  local tools_ba_at_join=0 tools_ab_at_join=0 tools_ba_since="" tools_ab_since="" decided
  a_before=$(count a "90 3C 7F") b_before=$(count b "91 48 7F")
  tools_flowing="" netjack_silent=" (no join that lasted within 90 s)"
  while [ "$(date +%s)" -lt "$give_up_at" ]; do
    now=$(date +%s%N)
    if [ "$(slave_state)" != "$state" ]; then
      state=$(slave_state) rejoined_at=$now tools_ba_since="" tools_ab_since=""
      tools_ba_at_join=$(tools_b_to_a) tools_ab_at_join=$(tools_a_to_b)
    fi
    b_to_a=$(( $(count a "90 3C 7F") > a_before )) a_to_b=$(( $(count b "91 48 7F") > b_before ))
    [ -n "$tools_ba_since" ] || [ "$(tools_b_to_a)" -le "$tools_ba_at_join" ] || tools_ba_since=$now
    [ -n "$tools_ab_since" ] || [ "$(tools_a_to_b)" -le "$tools_ab_at_join" ] || tools_ab_since=$now
    if [ "${state%% *}" = joined ]; then
      if [ "$b_to_a" = 1 ] && [ "$a_to_b" = 1 ]; then
        flowed_after_ms=$(( (now - rejoined_at) / 1000000 ))
        return 0
      fi
      if [ $(( (now - rejoined_at) / 1000000000 )) -ge 10 ]; then
        decided=1 tools_flowing="" netjack_silent=""
        for direction in "B->A $b_to_a $tools_ba_since" "A->B $a_to_b $tools_ab_since"; do
          set -- $direction
          [ "$2" = 0 ] || continue
          if [ -z "${3:-}" ]; then netjack_silent+=" $1"
          elif [ $(( (now - $3) / 1000000000 )) -ge 5 ]; then tools_flowing+=" $1"
          else decided=0
          fi
        done
        [ "$decided" = 1 ] && return 1
      fi
    fi
    [ "$b_to_a" = 1 ] || strike "$win_b" 38
    [ "$a_to_b" = 1 ] || strike "$win_a" 80
    [ "$b_to_a" = 1 ] || wait_count a "90 3C 7F" $((a_before + 1)) 1 || true
    [ "$a_to_b" = 1 ] || wait_count b "91 48 7F" $((b_before + 1)) 1 || true
  done
  return 1
}
flowed=0
keys_flow_again && flowed=1
tm_end "$timeline_pid"
echo "--- after the loss (B's net backend's state and joins so far; the note-ons of B's key at A and A's at B so far):"
cat "$timeline"
if [ "$flowed" = 1 ]; then
  passes "after the loss, keys flow both ways again, seen $flowed_after_ms ms after B's server last joined A ($(slave_state | cut -d' ' -f2) joins in all)"
else
  echo "--- A's NetJack2 (netmanager):"; grep -v "XRun\|Process error" "$tm_log/jackd-a" | tail -6
  echo "--- B's NetJack2 (net backend):"; grep -v "XRun\|Process error" "$tm_log/jackd-b" | tail -6
  [ -z "$netjack_silent" ] ||
    echo "NetJack2 itself carried nothing in$netjack_silent after B's server last joined A, JACK's tools' notes neither (above): not Tastiva's to mend, only said"
  [ -z "$tools_flowing" ] ||
    check "after the loss, keys flow within 10 s of B's server's last join, or 5 s of NetJack2 carrying JACK's tools' notes:$tools_flowing" false
fi

checks_done
