#!/usr/bin/python3
"""accessible_check.py - what a screen reader finds of a program's window, over
AT-SPI (python3-pyatspi), for the end-to-end tests.

  accessible_check.py PID ROLE NAME [LINE...]
      waits (20 s at most) until program PID has a window of role ROLE named
      NAME whose description holds every LINE (a LINE ending in "*" stands for
      every line that begins with what comes before it) and in which no control that a
      screen reader names by its name (push button, text, list, combo box,
      menu item other than a separator) is unnamed. Exit 1 with the last
      description when that never happens.

The description has one line for the window and one for each thing inside it,
"role|name", an editable text's as "role|name|its text". A popup menu is
described with its items even while it is closed.
"""
import sys
import time

import pyatspi

NAMED_ROLES = {"push button", "text", "list", "combo box", "menu item", "check box", "radio button"}


def lines_of(acc, out, depth=0):
    if acc is None or depth > 12:
        return
    role = acc.getRoleName()
    line = "%s|%s" % (role, acc.name)
    if role == "text":
        try:
            text = acc.queryText()
            line += "|" + text.getText(0, text.characterCount)
        except NotImplementedError:
            pass
    out.append(line)
    for i in range(acc.childCount):
        lines_of(acc.getChildAtIndex(i), out, depth + 1)


def holds(described, line):
    if line.endswith("*"):
        return any(l.startswith(line[:-1]) for l in described)
    return line in described


def window_of(pid, role, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
            app.clear_cache()
            for j in range(app.childCount):
                win = app.getChildAtIndex(j)
                if win is not None and win.getRoleName() == role and win.name == name:
                    return win
        except Exception:  # the application went away or is not answering yet
            continue
    return None


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    pid, role, name, want = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
    described = []
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        try:
            win = window_of(pid, role, name)
            if win is not None:
                described = []
                lines_of(win, described)
                unnamed = [l for l in described if l.split("|")[0] in NAMED_ROLES and l.split("|")[1] == ""]
                if not unnamed and all(holds(described, l) for l in want):
                    return 0
        except Exception:  # a window closing while it is read
            pass
    if not described:
        print("no window of role %r named %r" % (role, name))
    else:
        print("missing: %s" % [l for l in want if not holds(described, l)])
        print("\n".join(described))
    return 1


if __name__ == "__main__":
    sys.exit(main())
