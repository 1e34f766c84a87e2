#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The machine's own lateness, measured beside a real-time test: wakes on
absolute deadlines every PERIOD ms until it is sent SIGTERM, then prints
the worst lateness of a wake-up in ms, or with --bound LIMIT the bound on
how late the program may be, LIMIT and three times that worst (and the
worst on stderr). A test that
bounds how late a program's timers fire or how soon it answers uses it, so
that a loaded machine's scheduling delays do not count against the
program, while an idle machine keeps the bound tight.

Three, since the program's answer waits for up to three wake-ups in a row,
each as late as the machine makes any: its timer's (or its input's) thread,
and, when the window thread is painting as the moment comes, the X server
the paint waits for and the window thread again. The wake-ups are 2 ms
apart, far more than the program's events over the same time, so that the
worst one is not a lucky draw that a program's single late event exceeds.

  wake_up_lateness.py [--ready PATH] [--bound LIMIT_MS] [PERIOD_MS]   (default 2)

With --ready it creates PATH once it measures: a caller waits for that
before what it measures (tests/lib/lateness_probe.sh), since a probe sent
SIGTERM while Python still starts ends without a word.
"""
import signal
import sys
import time

args = sys.argv[1:]
limit = None
ready = None
while args[:1] in (["--bound"], ["--ready"]):
    if args[0] == "--bound":
        limit = float(args[1])
    else:
        ready = args[1]
    args = args[2:]
period = float(args[0]) / 1000 if args else 0.002
stopped = False


def stop(*_):
    global stopped
    stopped = True


signal.signal(signal.SIGTERM, stop)
if ready:
    open(ready, "w").close()
worst = 0.0
deadline = time.monotonic()
while not stopped:
    deadline += period
    pause = deadline - time.monotonic()
    if pause > 0:
        time.sleep(pause)
    worst = max(worst, time.monotonic() - deadline)
    # After a stall, the next deadline still ahead: the stall counts once.
    deadline = max(deadline, time.monotonic() - period)
worst_ms = worst * 1000
if limit is None:
    print(f"{worst_ms:.3f}")
else:
    print(f"{limit + 3 * worst_ms:.3f}")
    print(f"the machine woke a process up to {worst_ms:.3f} ms late meanwhile: "
          f"bound {limit} + 3 x {worst_ms:.3f} ms", file=sys.stderr)
