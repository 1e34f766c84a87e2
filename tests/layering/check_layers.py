#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the code keeps its layers.

Each folder of src/ is one subsystem and one library, and uses only the
subsystems below it. The table below is the one place that says which those
are; the check fails on

  - an `#include "folder/..."` in src/ that reaches a folder its own folder
    may not use (one above it, or a neighbour on the same level),
  - an include of the toolkit's own readers of the computer keyboard outside
    the platform and the composition root (app): every other layer hears
    the keys and the mouse button through their interfaces, and
  - a library below the window that links Qt Widgets, or a library that
    links one its folder may not use, directly or through any library it
    links (the link closures that CMake wrote at configure
    time, one line per library: `tastiva_name: target target ...`).

Usage: check_layers.py SRC_DIR LINK_CLOSURES_FILE
"""
import pathlib
import re
import sys

# Each folder and the folders it may include from (besides itself).
MAY_USE = {
    "common": set(),
    "platform": {"common"},
    "midi": {"common", "platform"},
    "keyboard": {"common", "platform"},
    "song": {"common", "platform", "midi"},
    "midifile": {"common", "platform", "midi"},
    "instrument": {"common", "platform", "midi", "keyboard", "song", "midifile"},
    "window": {"common", "platform", "midi", "keyboard", "song", "midifile", "instrument"},
    "export": {"common", "platform", "midi", "keyboard", "song", "midifile", "instrument"},
    "app": {"common", "platform", "midi", "keyboard", "song", "midifile", "instrument", "window", "export"},
}
# Headers that only these folders may include: the toolkit's readers of the
# keys, which the composition root makes and hands on as `ComputerKeys`.
ROOT_ONLY = {
    "platform/ApplicationKeyState.h": {"platform", "app"},
    "platform/XKeyEventTap.h": {"platform", "app"},
}
# The libraries that draw on the screen; every other one is screen-free.
WIDGET_LAYERS = {"window"}
WIDGETS = "Qt6::Widgets"

INCLUDE = re.compile(r'^\s*#\s*include\s*"(([^/"]+)/[^"]*)"')


def include_problems(src):
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in MAY_USE:
            problems.append(f"{path}: the folder {folder} has no place in the layers (tests/layering)")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header, used = match.group(1), match.group(2)
            if header in ROOT_ONLY and folder not in ROOT_ONLY[header]:
                problems.append(f"{path}:{number}: {folder}/ includes {header}, which only "
                                f"{' and '.join(f'{f}/' for f in sorted(ROOT_ONLY[header]))} may: {line.strip()}")
            if used == folder or used not in MAY_USE:
                continue  # its own folder, or a path that is not a subsystem
            if used not in MAY_USE[folder]:
                problems.append(f"{path}:{number}: {folder}/ includes from {used}/, "
                                f"which is not below it: {line.strip()}")
    return problems


def link_problems(closures_file):
    closures = {}
    for line in closures_file.read_text(encoding="utf-8").splitlines():
        name, _, linked = line.partition(":")
        closures[name.strip()] = set(linked.split())
    problems = []
    for folder in MAY_USE:
        library = f"tastiva_{folder}"
        if folder == "app":
            continue  # the program, not a library
        if library not in closures:
            problems.append(f"{library}: no link closure was written for it")
            continue
        links_widgets = WIDGETS in closures[library]
        if folder in WIDGET_LAYERS and not links_widgets:
            # The window draws widgets: a closure without them means the
            # closures were read wrong, and the check would see nothing.
            problems.append(f"{library}: its link closure lacks {WIDGETS}; the closures are not read right")
        if folder not in WIDGET_LAYERS and links_widgets:
            problems.append(f"{library} links {WIDGETS}, but it is below the window")
        for other in sorted(MAY_USE.keys() - MAY_USE[folder] - {folder}):
            if f"tastiva_{other}" in closures[library]:
                problems.append(f"{library} links tastiva_{other}, which is not below it")
    return problems


def main():
    src, closures_file = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    problems = include_problems(src) + link_problems(closures_file)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(MAY_USE)} layers kept: no include runs up a layer, no widgets below the window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
