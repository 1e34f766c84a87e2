#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The account of bench/play-together-latency: the stamps of one run (its
# folder: the keys struck, both capture files, both recorders' ports) strike
# by strike, hop by hop, p50 and p99.
#   play_together_account.py FOLDER PERIOD RATE DELAY_MS NETJACK2_CYCLES
import sys
work, period, rate, delay, cycles = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
def capture(side):
    return [int(l.split()[0]) for l in open(f"{work}/{side}/capture.txt") if l.split()[1:] == ["90", "3C", "7F"]]
def port(side):
    lines = [l.split() for l in open(f"{work}/port-{side}")]
    clock = [int(l[1]) for l in lines if l[0] == "clock"]
    return clock[0], [int(l[1]) for l in lines if l[0] != "clock" and l[4:] == ["3C", "7F"]]
keys = [tuple(map(int, l.split()[1:])) for l in open(f"{work}/keys")]
b_out, a_out = capture("b"), capture("a")
(clock_b, b_port), (clock_a, a_port) = port("b"), port("a")
# The strikes are at least 120 ms apart: each stamp is the first after the one before, within 100 ms.
def first_after(times, t, within=100000):
    later = [x for x in times if x >= t]
    return later[0] if later and later[0] - t < within else None
rows = []  # per strike: sent, entered, B out, B port, A port, A out
lost = {}  # where the strikes that did not come through stopped
for sent, entered in keys:
    # B's Tastiva may take the press before this client is awake to stamp it: found from the request.
    row = [sent, entered, first_after(b_out, sent)]
    for times in (b_port, a_port, a_out):
        row.append(first_after(times, row[-1]) if row[-1] is not None else None)
    if None in row:
        where = ["B out", "B port", "A port", "A out"][row.index(None) - 2]
        lost[where] = lost.get(where, 0) + 1
    else:
        rows.append(row)
def pick(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, int(q * len(values)))]
def line(what, values):
    ms = [v / 1000 for v in values]
    print(f"  {what:<52} p50 {pick(ms, 0.5):6.2f}  p99 {pick(ms, 0.99):6.2f} ms")
cycle = period * 1000 / rate
link = "veth" if delay == 0 else f"wirefilter, {delay} ms each way"
print(f"{link}: {len(rows)} of {len(keys)} strikes followed through every stamp "
      f"(JACK time minus CLOCK_MONOTONIC: B {clock_b} us, A {clock_a} us)")
if lost: print("  not seen at: " + ", ".join(f"{where} {n}" for where, n in lost.items()))
if not rows: sys.exit(1)
# B's share is counted from the XTEST request: the X server's delivery is in
# it, so it is at most Tastiva's. The press's stamp at a second client is
# that client's wake-up, which a loaded machine delays past B's own.
line("X server + Tastiva B: key -> note-on sent (midi_out)", [r[2] - r[0] for r in rows])
line("  of which: press at a second client of B's window", [r[1] - r[0] for r in rows])
line("JACK B: -> the next cycle of B's server", [r[3] - r[2] for r in rows])
line(f"NetJack2: B's midi_out -> A's midi_from_slave_1", [r[4] - r[3] for r in rows])
line("Tastiva A: midi_in's cycle -> note-on out", [r[5] - r[4] for r in rows])
own = [(r[2] - r[0]) + (r[5] - r[4]) for r in rows]
line("Tastiva's own share (B and A, the X server's in it)", own)
line("key -> A's note-on", [r[5] - r[0] for r in rows])
line("B's note-on -> A's note-on", [r[5] - r[2] for r in rows])
verdict = "met" if pick(own, 0.99) <= 1000 else "MISSED"
print(f"  Tastiva's own share at most 1 ms (p99): {verdict}")
print(f"  NetJack2's latency: {cycles} cycles of {period} frames at {rate} Hz = {cycles * cycle:.2f} ms")
