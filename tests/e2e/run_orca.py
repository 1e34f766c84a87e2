# SPDX-License-Identifier: GPL-3.0-or-later
# Runs Orca as a test needs it, with Orca's own arguments: its debug file is
# written line by line, so that the test can wait for each line as it comes
# (Orca leaves it to the file's 8 KB buffer); and it starts beside another
# test's Orca on another bus, which Orca would otherwise refuse.
import builtins
import sys

LAUNCHER = "/usr/bin/orca"
unbuffered_open = builtins.open


def open_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if buffering == -1 and "b" not in mode and ("w" in mode or "a" in mode):
        buffering = 1
    return unbuffered_open(file, mode, buffering, *args, **kwargs)


builtins.open = open_line_buffered
launcher = {"__name__": "orca_launcher", "__file__": LAUNCHER}
with unbuffered_open(LAUNCHER) as source:
    exec(compile(source.read(), LAUNCHER, "exec"), launcher)
# The instances Orca looks for are the user's on every bus; this one has a bus of its own.
launcher["otherOrcas"] = lambda: []
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(launcher["main"]())
