#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A MIDI keyboard on JACK that plays a script, as a player's hands would.

    scripted_midi_source.py CLIENT SCRIPT [PORT]

It opens the JACK client CLIENT (the server of JACK_DEFAULT_SERVER, never
starting one) with one MIDI output port "out", connects it to PORT
(Tastiva:midi_in unless named) once that is there, says "connected", and
plays SCRIPT: one message a line, "WAIT_MS BYTES..." in hex, WAIT_MS after
the message before it (e.g. "0 90 3C 40", then "3000 80 3C 00"). Each
message leaves in the next process cycle; as it does, a line "sent US BYTES"
tells when (CLOCK_MONOTONIC microseconds, the capture file's clock). A line
"hold" at the end keeps the client until it is killed, as a keyboard left
plugged in; without it the client closes, as a keyboard unplugged does.
"""
import queue
import sys
import threading
import time

import jack


def read_script(path):
    steps, hold = [], False
    with open(path) as script:
        for line in script:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "hold":
                hold = True
                continue
            steps.append((int(words[0]), bytes(int(w, 16) for w in words[1:])))
    return steps, hold


def connect(client, port, target, limit_s=30):
    deadline = time.monotonic() + limit_s
    while True:
        try:
            client.connect(port, target)
            return
        except jack.JackError:
            if time.monotonic() > deadline:
                sys.exit(f"no {target} to connect to")
            time.sleep(0.05)


def main():
    name, script_path = sys.argv[1], sys.argv[2]
    target = sys.argv[3] if len(sys.argv) > 3 else "Tastiva:midi_in"
    steps, hold = read_script(script_path)
    client = jack.Client(name, no_start_server=True)
    port = client.midi_outports.register("out")
    pending, sent = queue.SimpleQueue(), queue.SimpleQueue()

    @client.set_process_callback
    def process(frames):
        port.clear_buffer()
        while True:
            try:
                message = pending.get_nowait()
            except queue.Empty:
                return
            port.write_midi_event(0, message)
            sent.put((time.monotonic_ns() // 1000, message))

    def report():
        for _ in steps:
            at, message = sent.get()
            print("sent", at, message.hex(" ").upper(), flush=True)

    client.activate()
    connect(client, port, target)
    time.sleep(0.3)  # the connection takes effect in a later cycle
    print("connected", flush=True)
    reporter = threading.Thread(target=report, daemon=True)
    reporter.start()
    start, at = time.monotonic(), 0.0
    for wait_ms, message in steps:
        at += wait_ms / 1000
        delay = start + at - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        pending.put(message)
    reporter.join(timeout=10)
    if hold:
        threading.Event().wait()
    client.deactivate()
    client.close()


if __name__ == "__main__":
    main()
