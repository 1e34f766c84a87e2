# SPDX-License-Identifier: GPL-3.0-or-later
"""Waits until the running program shows a text, as a screen reader sees it
through AT-SPI (pyatspi): an accessible whose name matches a regular
expression (a field of the display reads "Song name: …"), or a text box
whose text does.

    wait_for_text_with_atspi.py PROGRAM_NAME REGEX [SECONDS]

Prints the name found and exits 0; after SECONDS (30) prints the texts it saw
and exits 1.
"""
import re
import sys
import time

import pyatspi


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def main():
    name, pattern = sys.argv[1], re.compile(sys.argv[2])
    deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 30)
    seen = set()
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name.lower() != name.lower():
                continue
            for node in walk(app):
                texts = [node.name or ""]
                if node.getRole() == pyatspi.ROLE_TEXT:
                    texts.append(node.queryText().getText(0, -1))
                for text in texts:
                    if pattern.search(text):
                        print(text)
                        return 0
                if node.getRole() in (pyatspi.ROLE_STATIC, pyatspi.ROLE_TEXT):
                    seen.update(texts)
        time.sleep(0.2)
    print("not shown; the texts seen: " + " | ".join(sorted(seen)))
    return 1


if __name__ == "__main__":
    sys.exit(main())
