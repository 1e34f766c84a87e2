# SPDX-License-Identifier: GPL-3.0-or-later
# Two machines on one: sourced by a test script (after `set -euo pipefail`),
# it makes two network namespaces joined by a veth pair (or vde's wirefilter,
# see tm_wire) whose addresses live
# only inside them (no default route, nothing else on the link), each with a
# private /dev/shm of its own, where JACK keeps its list of servers. Machine A
# hosts (jackd on the dummy driver with NetJack2's netmanager bound to A's
# address), machine B joins it (jackd's net backend with A's address given
# explicitly, so no multicast is sent). An EXIT trap ends every process
# started here and deletes the namespaces and the link, however the script
# ends. Needs root, ip, nsenter and jackd; without them it says so and skips
# (exit 77, CTest's SKIP_RETURN_CODE here).
#
#   two_machines_up             both machines, the link and both servers
#   on_a CMD... / on_b CMD...   runs CMD on that machine (its network, its /dev/shm,
#                               its server as JACK's default: $JACK_DEFAULT_SERVER), for at most 30 s
#   start_on_a VAR CMD...       the same in the background; its pid into VAR, ended at exit
#   join_b                      B's server joins A again (after the test killed $jackd_b)
#   slave_name                  the name machine B has on A's server
#   tm_period                   frames per JACK cycle on A (256 unless set before two_machines_up)
#   tm_net_latency              NetJack2's latency in cycles (5 unless set), which must cover the round trip
#   link_a / link_b             the veth's name on each side (for nft or tc)
#   two_machines_cleanup        what the EXIT trap runs (a script's own trap calls it)
two_machines_skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || two_machines_skip "two network namespaces need root"
for tool in ip nsenter unshare jackd jack_load jack_lsp; do
  command -v "$tool" >/dev/null || two_machines_skip "$tool is not installed"
done

# Names unique to this run: several tests may run at once.
tm_id=$$
ns_a=tastiva-a-$tm_id ns_b=tastiva-b-$tm_id
link_a=tva$tm_id link_b=tvb$tm_id
# 10.213.X.0/30: X from the pid, so that two runs at once have other subnets too.
tm_net=10.213.$((tm_id % 250)).
addr_a=${tm_net}1 addr_b=${tm_net}2
netjack_port=$((19000 + tm_id % 1000))
server_a=a$tm_id server_b=b$tm_id
slave_name=joined$tm_id
tm_watchdog=""   # the deadline's timer (below)
tm_pids=()       # every process started, ended last to first
tm_holders=()    # one per machine: its private /dev/shm's mount namespace
holder_a="" holder_b=""

# A process group's leader, checked before any signal: never 0, 1 or negative.
tm_end() {
  local pid=$1
  [[ "$pid" =~ ^[0-9]+$ ]] && [ "$pid" -gt 1 ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
two_machines_cleanup() {
  local i
  tm_end "$tm_watchdog"
  for ((i = ${#tm_pids[@]} - 1; i >= 0; i--)); do tm_end "${tm_pids[$i]}"; done
  for pid in "${tm_holders[@]}"; do tm_end "$pid"; done
  ip netns del "$ns_a" 2>/dev/null || true
  ip netns del "$ns_b" 2>/dev/null || true
  # Deleting a namespace takes its end of the veth pair, and so both ends.
  ip link del "$link_a" 2>/dev/null || true
  rm -rf "$tm_log"
}
trap two_machines_cleanup EXIT
# A deadline of the script's own, before the runner's (CTest kills with a
# signal no trap sees, and the namespaces would outlive the test): a signal
# ends the script through its EXIT trap. Each command is capped at 30 s, so
# the trap runs within that of the deadline.
trap 'exit 143' TERM INT
tm_deadline=${TWO_MACHINES_DEADLINE:-240}
(for _ in $(seq "$tm_deadline"); do sleep 1; done
  echo "two machines: the script's deadline of $tm_deadline s passed" >&2
  kill -TERM $$) </dev/null >/dev/null &
tm_watchdog=$!

# Waits (at most $1 s) until the command succeeds.
tm_wait() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

tm_log=$(mktemp -d)
tm_logs() { for f in "$tm_log"/*; do [ -f "$f" ] || continue; echo "--- $f"; tail -15 "$f"; done; }

# A machine's holder: a process in that network namespace, in a mount
# namespace of its own whose /dev/shm is an empty tmpfs. Everything run "on"
# the machine enters both namespaces of its holder.
tm_holder() {  # namespace variable: the holder's pid into the variable
  local ready=$tm_log/holder-$1
  ip netns exec "$1" unshare -m --propagation private \
    sh -c 'mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm && touch "$0" && exec sleep infinity' \
    "$ready" </dev/null >/dev/null 2>&1 &
  # ip and unshare exec what they run: this pid is the holder throughout.
  tm_holders+=("$!")
  printf -v "$2" '%s' "$!"
  tm_wait 10 test -e "$ready"
}
# A JACK server that NetJack2 keeps busy can leave a client's call waiting
# for good: each command ends within 30 s, so that the script, and its clean-up,
# ends before CTest's time-out kills it without one.
on_machine() {  # holder server CMD...
  local holder=$1 server=$2
  shift 2
  JACK_DEFAULT_SERVER=$server timeout -k 2 30 nsenter -t "$holder" -n -m -- "$@"
}
on_a() { on_machine "$holder_a" "$server_a" "$@"; }
on_b() { on_machine "$holder_b" "$server_b" "$@"; }
start_on() {  # holder server var CMD...
  local holder=$1 server=$2 var=$3
  shift 3
  JACK_DEFAULT_SERVER=$server setsid nsenter -t "$holder" -n -m -- "$@" &
  local pid=$!
  tm_pids+=("$pid")
  printf -v "$var" '%s' "$pid"
}
start_on_a() { local var=$1; shift; start_on "$holder_a" "$server_a" "$var" "$@"; }
start_on_b() { local var=$1; shift; start_on "$holder_b" "$server_b" "$var" "$@"; }

# The link: a veth pair, or with TWO_MACHINES_DELAY_MS set, a wire of vde's
# with that much delay each way (a switch with a tap in each namespace, and
# wirefilter between the switches' sockets).
tm_delay_ms=${TWO_MACHINES_DELAY_MS:-0}
if [ "$tm_delay_ms" -gt 0 ]; then
  for tool in vde_switch wirefilter; do command -v "$tool" >/dev/null || two_machines_skip "$tool (vde2) is not installed"; done
fi
tm_daemon() {  # pidfile: the daemon's pid, ended at exit like the rest
  tm_wait 10 test -s "$1" || return 1
  tm_pids+=("$(cat "$1")")
}
tm_wire() {
  if [ "$tm_delay_ms" -gt 0 ]; then
    on_a vde_switch --daemon --pidfile "$tm_log/switch-a.pid" -s "$tm_log/switch-a" -t "$link_a" && tm_daemon "$tm_log/switch-a.pid"
    on_b vde_switch --daemon --pidfile "$tm_log/switch-b.pid" -s "$tm_log/switch-b" -t "$link_b" && tm_daemon "$tm_log/switch-b.pid"
    wirefilter --daemon --pidfile "$tm_log/wire.pid" -v "$tm_log/switch-a:$tm_log/switch-b" -d "$tm_delay_ms" &&
      tm_daemon "$tm_log/wire.pid"
  else
    ip link add "$link_a" type veth peer name "$link_b"
    ip link set "$link_a" netns "$ns_a"
    ip link set "$link_b" netns "$ns_b"
  fi
}

two_machines_up() {
  ip netns add "$ns_a"
  ip netns add "$ns_b"
  tm_holder "$ns_a" holder_a || { echo "FAIL: no private /dev/shm on machine A"; return 1; }
  tm_holder "$ns_b" holder_b || { echo "FAIL: no private /dev/shm on machine B"; return 1; }
  tm_wire || { echo "FAIL: no link between the machines"; return 1; }
  ip -n "$ns_a" addr add "$addr_a/30" dev "$link_a"
  ip -n "$ns_b" addr add "$addr_b/30" dev "$link_b"
  for side in "$ns_a $link_a" "$ns_b $link_b"; do
    set -- $side
    ip -n "$1" link set lo up
    ip -n "$1" link set "$2" up
  done

  local pid
  start_on_a pid jackd --no-realtime -n "$server_a" -d dummy -r 48000 -p "${tm_period:-256}" >"$tm_log/jackd-a" 2>&1
  tm_wait 20 on_a jack_lsp || { tm_logs; echo "FAIL: machine A's server did not start"; return 1; }
  on_a jack_load -s "$server_a" netmanager -i "-a $addr_a -p $netjack_port" >"$tm_log/netmanager" 2>&1 ||
    { tm_logs; echo "FAIL: no netmanager on machine A"; return 1; }
  join_b || return 1
}

# Machine B's server joins A (again, after it was killed): its pid in $jackd_b.
jackd_b=""
join_b() {
  start_on_b jackd_b jackd --no-realtime -n "$server_b" -d net -a "$addr_a" -p "$netjack_port" -n "$slave_name" \
    -i 1 -o 1 -C 0 -P 0 -l "${tm_net_latency:-5}" >>"$tm_log/jackd-b" 2>&1
  tm_wait 30 sh -c "nsenter -t $holder_a -n -m env JACK_DEFAULT_SERVER=$server_a jack_lsp | grep -q '^$slave_name:midi_to_slave_1'" ||
    { tm_logs; echo "FAIL: machine B did not join machine A"; return 1; }
  tm_wait 10 sh -c "nsenter -t $holder_b -n -m env JACK_DEFAULT_SERVER=$server_b jack_lsp | grep -q '^system:midi_capture_1'" ||
    { tm_logs; echo "FAIL: machine B has no ports from machine A"; return 1; }
}
