# SPDX-License-Identifier: GPL-3.0-or-later
"""The running program as a screen reader sees it, through AT-SPI (pyatspi):
prints the accessible tree's push buttons and toggles (whether checked),
sliders and keyboards, presses the lock button through its Action interface,
sets the volume knob through its Value interface, and listens for the name of
the key struck on the lower keyboard while `strike` (a shell command) plays one.

    read_window_with_atspi.py PROGRAM_NAME STRIKE_COMMAND

Prints one line per finding, e.g. `button: Lock (checked)`, `slider: Volume 127
[0..127]`, `struck: C3 (Lower keyboard)`; exits 1 when the program is not
found in the tree within 20 s.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for app in desktop:
            if app is not None and app.name.lower() == name.lower() and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def checked(node):
    return " (checked)" if node.getState().contains(pyatspi.STATE_CHECKED) else ""


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return


def main():
    name, strike = sys.argv[1], sys.argv[2]
    app = find_application(name)
    if app is None:
        print(f"no application {name} in the accessibility tree")
        return 1
    nodes = list(walk(app))
    for node in nodes:
        role = node.getRole()
        if role == pyatspi.ROLE_PUSH_BUTTON:
            print(f"button: {node.name}{checked(node)}")
        elif role == pyatspi.ROLE_CHECK_BOX:
            print(f"toggle: {node.name}{checked(node)}")
        elif role == pyatspi.ROLE_SLIDER:
            value = node.queryValue()
            print(f"slider: {node.name} {value.currentValue:g} [{value.minimumValue:g}..{value.maximumValue:g}]")
        elif role in (pyatspi.ROLE_GROUPING, pyatspi.ROLE_PANEL) and node.name.endswith("keyboard"):
            print(f"keyboard: {node.name} ({node.description})")

    lock = next(n for n in nodes if n.getRole() == pyatspi.ROLE_CHECK_BOX and n.name == "Lock")
    press(lock)
    time.sleep(0.3)
    print(f"button pressed: {lock.name}{checked(lock)}")

    volume = next(n for n in nodes if n.getRole() == pyatspi.ROLE_SLIDER and n.name == "Volume")
    volume.queryValue().currentValue = 100
    time.sleep(0.3)
    print(f"slider set: Volume {volume.queryValue().currentValue:g}")

    heard = []

    def on_name_change(event):
        source = event.source
        parent = source.parent
        if parent is not None and parent.name.endswith("keyboard"):
            heard.append(f"struck: {source.name} ({parent.name})")
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")

    def play():
        subprocess.run(strike, shell=True, check=False)
        return False

    GLib.timeout_add(500, play)
    GLib.timeout_add(8000, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    for line in heard[:1]:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
