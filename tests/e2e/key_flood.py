#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Types a flood of key taps into the focused window through XTest, then
checks the program's capture file: once the release countdowns have run out
no note may sound, and the window must still answer keys within 10 ms (the
middle one of ten, and the wake-ups a loaded machine makes late meanwhile,
tests/cli/wake_up_lateness.py).

usage: key_flood.py CAPTURE [KEYS_PER_SECOND SECONDS]
The capture file's lines are "MICROSECONDS STATUS DATA1 DATA2" on the
monotonic clock, the clock time.monotonic() reads here."""
import ctypes
import os
import signal
import subprocess
import sys
import time

capture = sys.argv[1]
rate = float(sys.argv[2]) if len(sys.argv) > 2 else 2000
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 5

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("FAIL: no X display")

# X keycodes: the main block's rows Z.../, A...', Q...] and 1...0 (lower
# keyboard); the keypad and the navigation keys (upper keyboard).
MAIN = list(range(52, 62)) + list(range(38, 49)) + list(range(24, 36)) + list(range(10, 20))
UPPER = list(range(79, 92)) + [63, 106] + list(range(110, 120))
KEYS = [k for pair in zip(MAIN, UPPER * 2) for k in pair]


def key(code, down):
    xtst.XTestFakeKeyEvent(display, code, 1 if down else 0, 0)
    x11.XFlush(display)


def parse(text):
    lines = []
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 4:
            lines.append((int(parts[0]), int(parts[1], 16), int(parts[2], 16), int(parts[3], 16)))
    return lines


def read_capture():
    with open(capture) as f:
        return parse(f.read())


class CaptureTail:
    """The lines added to the capture since the last look: reading only
    those keeps the waits cheap, where parsing the whole flood every half
    millisecond would take a core from the program and the X server."""

    def __init__(self):
        self.offset = os.path.getsize(capture)

    def new_lines(self):
        with open(capture, "rb") as f:
            f.seek(self.offset)
            data = f.read()
        complete = data[: data.rfind(b"\n") + 1]
        self.offset += len(complete)
        return parse(complete.decode())


def sounding(lines):
    notes = set()
    for _, status, data1, data2 in lines:
        kind, channel = status & 0xF0, status & 0x0F
        if kind == 0x90 and data2 > 0:
            notes.add((channel, data1))
        elif kind == 0x80 or (kind == 0x90 and data2 == 0):
            notes.discard((channel, data1))
        elif kind == 0xB0 and data1 in (120, 123):
            notes = {n for n in notes if n[0] != channel}
    return notes


def wait_quiet(quiet_s, limit_s):
    """Until the capture has not grown for quiet_s (the countdowns are over)."""
    end = time.monotonic() + limit_s
    size, since = -1, time.monotonic()
    while time.monotonic() < end:
        now = os.path.getsize(capture)
        if now != size:
            size, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet_s:
            return True
        time.sleep(0.05)
    return False


before = len(read_capture())
# Each tap goes down on its slot and up three slots later: up to three keys
# are held at once, as in fast typing, and every key of both blocks is struck.
period = 1.0 / rate
taps = int(rate * seconds)
held = []
start = time.monotonic()
for i in range(taps):
    while time.monotonic() < start + i * period:
        pass
    code = KEYS[i % len(KEYS)]
    if code in held:
        key(code, False)
        held.remove(code)
    key(code, True)
    held.append(code)
    if len(held) > 3:
        key(held.pop(0), False)
for code in held:
    key(code, False)
x11.XSync(display, 0)
typed_s = time.monotonic() - start
flood = read_capture()[before:]
note_ons = sum(1 for _, s, _, v in flood if s & 0xF0 == 0x90 and v > 0)
print(f"typed {taps} taps in {typed_s:.2f} s ({taps / typed_s:.0f} a second); {note_ons} note-ons so far")

if not wait_quiet(2.0, 60):
    sys.exit("FAIL: the program kept sending MIDI a minute after the flood")
left = sounding(read_capture())
if left:
    sys.exit(f"FAIL: still sounding after the release countdowns: {sorted(left)}")

# The window answers: a key press reaches the output within 10 ms, from the
# XTest request to the note-on's time in the capture, on an idle machine;
# beside load, the machine's own lateness is measured over the same time.
ready = capture + ".probe-ready"
lateness = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli",
                                                          "wake_up_lateness.py"), "--ready", ready, "--bound", "10"],
                            stdout=subprocess.PIPE, text=True)
answers = []
try:
    started = time.monotonic()
    while not os.path.exists(ready):
        if time.monotonic() > started + 30:
            sys.exit("FAIL: the lateness probe did not start within 30 s")
        time.sleep(0.05)
    for probe in range(10):
        code = (52, 80)[probe % 2]
        tail = CaptureTail()
        pressed = time.monotonic()
        key(code, True)
        answer = None
        while time.monotonic() < pressed + 2:
            new = tail.new_lines()
            on = next((t for t, s, _, v in new if s & 0xF0 == 0x90 and v > 0), None)
            if on is not None:
                answer = on / 1000.0 - pressed * 1000.0
                break
            time.sleep(0.0005)
        key(code, False)
        if answer is None:
            sys.exit(f"FAIL: key {code} got no note-on within 2 s after the flood")
        answers.append(answer)
        time.sleep(0.1)
finally:
    if lateness.poll() is None:
        lateness.send_signal(signal.SIGTERM)
    printed = lateness.communicate(timeout=30)[0]
bound = float(printed)
print("key -> note-on after the flood: " + ", ".join(f"{a:.2f}" for a in answers) + f" ms (bound {bound:.2f} ms)")
# Whether the window answers at once is the middle key's time: a backlog
# the flood left would hold up every key, while one key that a loaded
# machine's scheduler held up says nothing of the program (the worst key's
# 10 ms is the key-latency benchmark's target). The sanitizers' build is far
# slower than any player's: the figures are printed above, the bound is the
# ordinary build's.
middle = sorted(answers)[len(answers) // 2]
if middle > bound and os.environ.get("TASTIVA_SANITIZED_BUILD"):
    print(f"the middle key took {middle:.2f} ms, more than {bound:.2f} ms (not judged under the sanitizers)")
elif middle > bound:
    sys.exit(f"FAIL: the middle key took {middle:.2f} ms, more than {bound:.2f} ms")
if not wait_quiet(2.0, 30) or sounding(read_capture()):
    sys.exit("FAIL: a probe's note did not end")
print("1 passed, 0 failed")
