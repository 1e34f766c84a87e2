#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The machine's own lateness, measured beside a real-time test: wakes on
absolute deadlines every PERIOD ms until it is sent SIGTERM, then prints
the worst lateness of a wake-up in ms. A test that bounds how late a
program's timers fire adds this, so that a loaded machine's scheduling
delays do not count against the program, while an idle machine keeps the
bound tight.

  wake_up_lateness.py [PERIOD_MS]      (default 10)
"""
import signal
import sys
import time

period = float(sys.argv[1]) / 1000 if len(sys.argv) > 1 else 0.010
stopped = False


def stop(*_):
    global stopped
    stopped = True


signal.signal(signal.SIGTERM, stop)
worst = 0.0
deadline = time.monotonic()
while not stopped:
    deadline += period
    pause = deadline - time.monotonic()
    if pause > 0:
        time.sleep(pause)
    worst = max(worst, time.monotonic() - deadline)
print(f"{worst * 1000:.3f}")
