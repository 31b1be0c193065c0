#!/usr/bin/env bash
# End to end: the windows of both programs as a desktop's launcher and dock know
# them. Each program is started by its lower-case link, the way a launcher starts
# it, with a start-up notification the test begins on the root window:
#   1. the notification is removed once the program's first window shows (the
#      launcher's busy cursor ends);
#   2. every window carries the class that its desktop entry names in
#      StartupWMClass, the entry's name, and the program's process id;
#   3. its icon is the program's own icon picture, the one the entry's desktop
#      icon is drawn from: the class's icon for VELLUMAT's main window, the
#      program's icon for a window of a class without one (the start-up chooser,
#      FRAMELET's window), and the icon of the window that asked for the help
#      viewer.
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../..
. "$here/xvfb.sh"
start_xvfb

identity() { /usr/bin/python3 "$here/desktop_identity.py" "$@"; }
property() { xprop -id "$1" "$2" | sed -n 's/^[^=]*= //p'; }

# check_window NAME WINDOW PID ENTRY PICTURE
check_window() {
  local name=$1 win=$2 pid=$3 entry=$4 picture=$5
  local class want_class
  want_class=$(sed -n 's/^StartupWMClass=//p' "$src/desktop/$entry.desktop")
  [ -n "$want_class" ] || fail "$entry.desktop names no StartupWMClass"
  class=$(property "$win" WM_CLASS)
  [ "${class##*, }" = "\"$want_class\"" ] || fail "$name's class is $class, its desktop entry's $want_class"
  [ "$(property "$win" _KDE_NET_WM_DESKTOP_FILE)" = "\"$entry\"" ] ||
    fail "$name names the desktop entry $(property "$win" _KDE_NET_WM_DESKTOP_FILE), not $entry"
  [ "$(property "$win" _NET_WM_PID)" = "$pid" ] || fail "$name gives the pid $(property "$win" _NET_WM_PID), not $pid"
  convert "$src/resources/pictures/$picture" -depth 8 "rgba:$e2e_tmp/icon.rgba" || fail "cannot read $picture"
  why=$(identity icon "$win" "$e2e_tmp/icon.rgba" 32) || fail "$name's icon is not $picture: $why"
}

# launch PROGRAM: starts the program by its link with a start-up notification; pid.
launch() {
  ln -sf "$bin/$1" "$e2e_tmp/${1,,}"
  pid=$(identity launch "e2e-$1-$$_TIME0" "$e2e_tmp/${1,,}" 2>>"$e2e_tmp/$1.log") ||
    fail "$1's start-up notification was not removed ($pid; log: $(cat "$e2e_tmp/$1.log"))"
}
stop() {
  kill "$1" 2>/dev/null
  timeout 20 tail --pid="$1" -f /dev/null
}

launch VELLUMAT
chooser=$(wait_pid_window "$pid")
[ -n "$chooser" ] || fail "VELLUMAT showed no start-up chooser"
check_window "VELLUMAT's start-up chooser" "$chooser" "$pid" org.vellumate.Vellumat vellumat.xpm
press_keys "$chooser" Return
main=$(wait_window "Vellumate - \(Untitled\)")
[ -n "$main" ] || fail "VELLUMAT showed no main window"
check_window "VELLUMAT's main window" "$main" "$pid" org.vellumate.Vellumat vellumat.xpm
# Help > Help for help opens the help viewer, one of the program's windows too.
press_keys "$main" alt+h Return
viewer=$(wait_window "^WINHELP.HLP - Help$")
[ -n "$viewer" ] || fail "Help for help showed no help viewer"
check_window "VELLUMAT's help viewer" "$viewer" "$pid" org.vellumate.Vellumat vellumat.xpm
stop "$pid"

launch FRAMELET
win=$(wait_window "^Cliptor$")
[ -n "$win" ] || fail "FRAMELET showed no window"
check_window "FRAMELET's window" "$win" "$pid" org.vellumate.Framelet cliptor.xpm
stop "$pid"
echo "e2e desktop entry: 3 passed, 0 failed"
