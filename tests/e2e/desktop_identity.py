#!/usr/bin/python3
"""desktop_identity.py - what a desktop's launcher and dock see of a program's
windows, for the end-to-end tests (python3-xlib, on $DISPLAY).

  desktop_identity.py launch ID PROGRAM [ARGS...]
      begins a start-up notification ID on the root window, as a launcher does
      ("new:"), starts PROGRAM with DESKTOP_STARTUP_ID=ID and waits (20 s at most)
      until a "remove:" of ID comes back; prints the program's pid, and leaves it
      running. Exit 1 when no removal came.
  desktop_identity.py icon WINDOW PICTURE.rgba SIZE
      compares the SIZE x SIZE picture among the window's _NET_WM_ICON pictures
      with the raw RGBA bytes in PICTURE.rgba (clear pixels match whatever their
      colour). Exit 1 with the reason when it differs or is missing.
"""
import os
import select
import subprocess
import sys
import time

from Xlib import X, display, protocol


def send_startup_message(d, text):
    """A start-up message as the protocol sends it: 20-byte pieces of text ending
    in a NUL, the first as _NET_STARTUP_INFO_BEGIN, on the root window."""
    root = d.screen().root
    sender = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    begin = d.intern_atom("_NET_STARTUP_INFO_BEGIN")
    more = d.intern_atom("_NET_STARTUP_INFO")
    data = text.encode() + b"\0"
    for i in range(0, len(data), 20):
        piece = data[i:i + 20].ljust(20, b"\0")
        ev = protocol.event.ClientMessage(window=sender, client_type=begin if i == 0 else more,
                                          data=(8, piece))
        root.send_event(ev, event_mask=X.PropertyChangeMask)
    d.flush()


def launch(startup_id, argv):
    d = display.Display()
    root = d.screen().root
    root.change_attributes(event_mask=X.PropertyChangeMask)
    begin = d.intern_atom("_NET_STARTUP_INFO_BEGIN")
    more = d.intern_atom("_NET_STARTUP_INFO")
    send_startup_message(d, 'new: ID=%s NAME="%s" SCREEN=0' % (startup_id, os.path.basename(argv[0])))
    env = dict(os.environ, DESKTOP_STARTUP_ID=startup_id)
    # Its output goes where ours for errors goes: the pid alone is ours to print.
    child = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=sys.stderr, stderr=sys.stderr)
    pieces = {}
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if not d.pending_events():
            select.select([d.fileno()], [], [], max(0.0, deadline - time.monotonic()))
            if not d.pending_events():
                continue
        ev = d.next_event()
        if ev.type != X.ClientMessage or ev.client_type not in (begin, more):
            continue
        fmt, data = ev.data
        if ev.client_type == begin:
            pieces[ev.window.id] = b""
        if ev.window.id not in pieces:
            continue
        pieces[ev.window.id] += bytes(data)
        if b"\0" not in pieces[ev.window.id]:
            continue
        message = pieces.pop(ev.window.id).split(b"\0")[0].decode(errors="replace")
        if message.startswith("remove:") and ("ID=%s" % startup_id) in message:
            print(child.pid)
            return 0
    print("no removal of %s came back; pid %d" % (startup_id, child.pid))
    return 1


def icon(window, picture, size):
    d = display.Display()
    w = d.create_resource_object("window", int(window, 0))
    prop = w.get_full_property(d.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
    if prop is None:
        print("the window has no _NET_WM_ICON")
        return 1
    values = list(prop.value)
    sizes = []
    i = 0
    while i + 2 <= len(values):
        width, height = values[i], values[i + 1]
        pixels = values[i + 2:i + 2 + width * height]
        sizes.append("%dx%d" % (width, height))
        if width == size and height == size:
            want = open(picture, "rb").read()
            for n, argb in enumerate(pixels):
                r, g, b, a = want[4 * n:4 * n + 4]
                got_a = (argb >> 24) & 0xFF
                if a == 0 and got_a == 0:
                    continue
                wanted = (a << 24) | (r << 16) | (g << 8) | b
                if (argb & 0xFFFFFFFF) != wanted:
                    print("icon pixel %d,%d is %08x, the picture's %08x" % (n % size, n // size, argb, wanted))
                    return 1
            return 0
        i += 2 + width * height
    print("no %dx%d picture among the icon's %s" % (size, size, " ".join(sizes)))
    return 1


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "launch":
        return launch(sys.argv[2], sys.argv[3:])
    if len(sys.argv) == 5 and sys.argv[1] == "icon":
        return icon(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
