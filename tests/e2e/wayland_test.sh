#!/usr/bin/env bash
# End to end in a model Wayland session (tests/e2e/wayland.sh): sway headless with
# Xwayland, the desktop portal with its wlr and gtk backends, a wallpaper of
# coloured blocks. First the model is proven: grim and a direct portal call both
# see the wallpaper. Then, with the session's variables and no Qt platform named
# (qt6-wayland installed), FRAMELET runs on Xwayland: Start Capture withdraws its
# window (which sway had tiled over the whole screen), the frozen screen is the
# portal's picture, a drag with xdotool captures a rectangle, and the clipboard,
# read with xclip, holds exactly those pixels of the wallpaper. VELLUMAT's chooser
# shows in the same session and Escape ends it with 0, and with QT_QPA_PLATFORM
# named it runs on the platform named. Then a portal with no
# backend refuses: FRAMELET says so, its window comes back, its capture is over (a
# drag in its window copies nothing), and the clipboard keeps what it held.
#
# Then the same at an output scale of 2: the capture holds the output's physical
# pixels; and with two outputs, the capture is of the primary one.
#
# sway refuses to run as root: as root the test runs as nobody, in a mount and
# network namespace of its own with a private /tmp, so that Xwayland's display
# number and the portal's picture file (the wlr backend's is /tmp/out.png) meet
# nobody else's.
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
case "${WAYLAND_TEST_STAGE:-}" in
  "")
    [ "$(id -u)" = 0 ] && exec env WAYLAND_TEST_STAGE=private unshare --mount --net --propagation private bash "$0" "$bin"
    WAYLAND_TEST_STAGE=session exec dbus-run-session -- bash "$0" "$bin"
    ;;
  private)
    # The tree and the build are bound into the private /tmp, so that nobody reaches
    # them wherever they lie (a clone under /tmp, which the private /tmp hides, or
    # under a folder only root may enter).
    mount -t tmpfs -o mode=1777 tmpfs /mnt && mkdir -p /mnt/tree /mnt/bin &&
      mount --bind "$root" /mnt/tree && mount --bind "$bin" /mnt/bin && mount --move /mnt /tmp &&
      mkdir -m 1777 /tmp/.X11-unix || exit 1
    lsan=${LSAN_OPTIONS:-}
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 LSAN_OPTIONS="${lsan//$root//tmp/tree}" \
      WAYLAND_TEST_STAGE=session dbus-run-session -- bash /tmp/tree/tests/e2e/wayland_test.sh /tmp/bin
    ;;
esac

. "$here/xvfb.sh"
. "$here/wayland.sh"
trap 'stop_wayland_session; cleanup' EXIT
start_wayland_session || fail "the model session did not start"
dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q "install ok installed" ||
  fail "qt6-wayland is not installed: the test would not show that the programs keep to Xwayland"

# --- the model ------------------------------------------------------------------
grim "$e2e_tmp/grim.png" || fail "grim took no screenshot"
[ "$(compare -metric AE "$e2e_tmp/grim.png" "$wall" null: 2>&1)" = 0 ] || fail "grim does not see the wallpaper"
/usr/bin/python3 "$here/portal_shot.py" "$e2e_tmp/portal.png" || fail "the portal gave no screenshot"
[ "$(compare -metric AE "$e2e_tmp/portal.png" "$wall" null: 2>&1)" = 0 ] || fail "the portal does not see the wallpaper"

# --- FRAMELET captures the wallpaper ------------------------------------------------
# FRAMELET drags from (x0, y0) to (x1, y1) of the screen; `scale` physical pixels a
# screen pixel. The clipboard must hold the rectangle of $1, a picture of the
# screen's physical pixels.
capture_rectangle() {
  local screen=$1 scale=$2
  x0=470 y0=300 x1=150 y1=100
  w=$((x0 - x1)) h=$((y0 - y1))
  convert "$screen" -crop "$((w * scale))x$((h * scale))+$((x1 * scale))+$((y1 * scale))" +repage \
    "PNG24:$e2e_tmp/want.png"
  press_keys "$main" alt+s
  [ -n "$(wait_window "win16 frozen screen")" ] ||
    fail "Start Capture did not freeze the screen (log: $(cat "$e2e_tmp/framelet.log"))"
  xdotool mousemove $x0 $y0 mousedown 1 mousemove 300 200 mousemove $x1 $y1 mouseup 1
  expect_capture "$e2e_tmp/want.png"
  wait_no_window "win16 frozen screen" || fail "the frozen screen stayed after the capture"
  timeout 20 bash -c 'until xdotool search --onlyvisible --name "^Cliptor$" | grep -qx "$1"; do sleep 0.05; done' _ "$main" ||
    fail "FRAMELET's window did not come back after the capture"
}

# Started with the session's variables and no Qt platform named.
start_framelet() {
  WIN16_TRACE=1 "$bin/FRAMELET" >"$e2e_tmp/framelet.log" 2>&1 &
  pid=$!
  main=$(wait_window "^Cliptor$")
  [ -n "$main" ] || fail "no window titled 'Cliptor' on Xwayland (log: $(cat "$e2e_tmp/framelet.log"))"
}

start_framelet
capture_rectangle "$wall" 1

# --- VELLUMAT's chooser ----------------------------------------------------------------
"$bin/VELLUMAT" >"$e2e_tmp/vellumat.log" 2>&1 &
vpid=$!
chooser=$(wait_pid_window "$vpid")
[ -n "$chooser" ] || fail "VELLUMAT's chooser did not show on Xwayland (log: $(cat "$e2e_tmp/vellumat.log"))"
press_keys "$chooser" Escape
wait_exit "$vpid" 20
[ "$exit_code" = 0 ] || fail "Escape in the chooser ended VELLUMAT with $exit_code"
# A Qt platform the user names is his: with QT_QPA_PLATFORM=wayland the chooser is
# a native Wayland window of sway's.
QT_QPA_PLATFORM=wayland "$bin/VELLUMAT" >"$e2e_tmp/native.log" 2>&1 &
vpid=$!
timeout 20 bash -c 'until swaymsg -t get_tree | grep -A12 "\"pid\": $1," | grep -q "\"shell\": \"xdg_shell\""; do
  sleep 0.05; done' _ "$vpid" || fail "with QT_QPA_PLATFORM=wayland VELLUMAT showed no Wayland window (log: $(cat "$e2e_tmp/native.log"))"
kill "$vpid"
wait "$vpid" 2>/dev/null

# --- a portal that refuses ----------------------------------------------------------------
# A portal without backends offers no Screenshot: FRAMELET says so, its window
# comes back, and the clipboard keeps the last capture.
mkdir "$e2e_tmp/no-backends"
XDG_DESKTOP_PORTAL_DIR=$e2e_tmp/no-backends /usr/libexec/xdg-desktop-portal --replace >"$e2e_tmp/refuser.log" 2>&1 &
refuser=$!
timeout 20 bash -c 'until [ "$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.portal.Desktop 2>/dev/null)" = "(uint32 $1,)" ]; do
  sleep 0.05; done' _ "$refuser" || fail "the portal without backends did not take over"
# Start Capture meets the refusal: the message box comes and is closed with Return.
refused_capture() {
  local box
  press_keys "$main" alt+s
  box=$(timeout 20 bash -c 'until id=$(xdotool search --onlyvisible --name "^Cliptor$" 2>/dev/null | grep -vx "$1" | head -n1) &&
    [ -n "$id" ]; do sleep 0.05; done; echo "$id"' _ "$main")
  [ -n "$box" ] || fail "no message box came up when the portal refused (log: $(cat "$e2e_tmp/framelet.log"))"
  grep -q "MessageBox Cliptor: The screen cannot be read: the desktop offers no screenshot service" "$e2e_tmp/framelet.log" ||
    fail "the message box said: $(grep MessageBox "$e2e_tmp/framelet.log")"
  press_keys "$box" Return
  timeout 20 bash -c 'while xdotool search --onlyvisible --name "^Cliptor$" 2>/dev/null | grep -qx "$1"; do sleep 0.05; done' _ "$box" ||
    fail "the message box did not close"
  xdotool search --onlyvisible --name "^Cliptor$" | grep -qx "$main" || fail "FRAMELET's window did not come back"
}
refused_capture
# The capture is over: a drag in FRAMELET's window copies nothing either (the
# second refusal comes after FRAMELET has had the drag).
window_geometry "$main"
xdotool mousemove $((X + 100)) $((Y + 100)) mousedown 1 mousemove $((X + 150)) $((Y + 120)) \
  mousemove $((X + 200)) $((Y + 150)) mouseup 1
refused_capture
xclip -selection clipboard -t image/png -o >"$e2e_tmp/kept.png" || fail "the refused capture emptied the clipboard"
[ "$(compare -metric AE "$e2e_tmp/kept.png" "$e2e_tmp/want.png" null: 2>&1)" = 0 ] ||
  fail "the refused capture changed the clipboard"
kill "$refuser"
wait "$refuser" 2>/dev/null

# Closed from sway, FRAMELET ends with 0 and its picture stays on Xwayland's clipboard.
swaymsg "[pid=$pid] kill" >/dev/null || fail "sway could not close FRAMELET"
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "FRAMELET closed from sway ended with $exit_code"
xclip -selection clipboard -t image/png -o >"$e2e_tmp/kept.png" 2>/dev/null || fail "the picture left the clipboard with FRAMELET"
[ "$(compare -metric AE "$e2e_tmp/kept.png" "$e2e_tmp/want.png" null: 2>&1)" = 0 ] ||
  fail "after FRAMELET ended, the clipboard's picture differs"
echo "x" | xclip -selection clipboard -i

# --- other outputs ---------------------------------------------------------------------
# capture_in_session SIZE SCREEN SCALE: a new session with the outputs the
# variables wayland_scale and wayland_outputs set up; the portal's picture of all
# outputs ($e2e_tmp/outputs.png) has SIZE, and FRAMELET captures from SCREEN at
# SCALE.
capture_in_session() {
  stop_wayland_session
  start_wayland_session || fail "the model session for $1 did not start"
  /usr/bin/python3 "$here/portal_shot.py" "$e2e_tmp/outputs.png" || fail "the portal gave no screenshot for $1"
  [ "$(identify -format "%wx%h" "$e2e_tmp/outputs.png")" = "$1" ] ||
    fail "the portal's picture is $(identify -format "%wx%h" "$e2e_tmp/outputs.png"), expected $1"
  start_framelet
  capture_rectangle "$2" "$3"
  kill "$pid"
  wait "$pid" 2>/dev/null
}

# X clients see an output at a scale of 2 at half its physical size; the portal's
# picture has its physical pixels, and so has the capture.
wayland_scale=2 capture_in_session 2560x2048 "$e2e_tmp/outputs.png" 2
# Of two outputs side by side the portal's picture holds both; the frozen screen
# is the primary one's part.
wayland_outputs=2 capture_in_session 2560x1024 "$wall" 1
echo "e2e wayland: passed"
