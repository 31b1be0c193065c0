#!/usr/bin/python3
# portal_shot.py OUT - asks the desktop portal of the session bus for a screenshot,
# as any program may, and copies the picture it answers with to OUT. Ends with 1
# when the portal refuses, does not answer within 30 seconds or is not there.
import shutil
import sys
import urllib.parse
import urllib.request

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
token = "e2e%d" % GLib.random_int()
sender = bus.get_unique_name()[1:].replace(".", "_")
path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender, token)
answer = {}
loop = GLib.MainLoop()


def on_response(_bus, _sender, _path, _iface, _signal, params):
    answer["code"], answer["results"] = params.unpack()
    loop.quit()


bus.signal_subscribe(None, "org.freedesktop.portal.Request", "Response", path, None,
                     Gio.DBusSignalFlags.NONE, on_response)
try:
    bus.call_sync("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                  "org.freedesktop.portal.Screenshot", "Screenshot",
                  GLib.Variant("(sa{sv})", ("", {"handle_token": GLib.Variant("s", token)})),
                  None, Gio.DBusCallFlags.NONE, 10000, None)
except GLib.Error as e:
    print("the portal refused the call: %s" % e.message)
    sys.exit(1)
GLib.timeout_add_seconds(30, loop.quit)
loop.run()
if answer.get("code") != 0:
    print("the portal answered %s" % answer.get("code", "nothing"))
    sys.exit(1)
uri = answer["results"]["uri"]
shutil.copyfile(urllib.request.url2pathname(urllib.parse.urlparse(uri).path), sys.argv[1])
