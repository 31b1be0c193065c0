#!/usr/bin/env bash
# End to end: VELLUMAT as a screen reader finds it over AT-SPI, on a private
# session bus whose accessibility bus is switched on as a screen reader switches
# it on. Every window has its role (frame, dialog, alert: a message box) and in
# every dialog the buttons, edit fields and lists have their names, an edit or a
# list without text of its own the text of its label:
#   1. the start-up chooser: a dialog, without a title called by its first text,
#      with its three buttons;
#   2. the main window: a frame, the Help menu's picture item named Help index;
#   3. Open: the file and directory lists by their labels, with their rows, the
#      name field by its label, with its text;
#   4. Add Text: the four fields, which have no label, by the dialog, and what is
#      typed into one;
#   5. Auto Numbering and Select Font, whose fields and lists have labels;
#   6. Save As with no name: the message box is an alert.
if [ -z "${VELLUMATE_PRIVATE_BUS:-}" ]; then
  # The buses' own notices (they cannot raise their file limit) are left out.
  VELLUMATE_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@" 2>&1 | grep -v '^dbus-daemon\[\|^SpiRegistry daemon'
  exit "${PIPESTATUS[0]}"
fi
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
start_xvfb

# The accessibility bus's socket is named after its launcher's runtime folder and
# display: the launcher, which the session bus starts, gets this test's own, or its
# bus would take the place of any other test's on the machine.
dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR || fail "the session bus took no environment"
# The accessibility bus is started by the session bus when first asked for, and
# told that an assistive technology runs, as a screen reader tells it. It makes
# its socket in the runtime folder it is given, this test's own.
dbus-update-activation-environment XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" ||
  fail "the session bus takes no environment for the services it starts"
timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
  fail "no accessibility bus on the session bus"

# expect ROLE NAME LINE...: the window of VELLUMAT is there, described as the lines say.
expect() {
  local why
  why=$(/usr/bin/python3 "$here/accessible_check.py" "$pid" "$@") ||
    fail "the $1 '$2' as a screen reader finds it: $why"
}

# check_dialog KEYS TITLE NAME LINE...: KEYS pressed on the main window open the
# dialog whose title matches TITLE, what is in $typing is typed into it, a screen
# reader finds it as the dialog NAME described by the lines, and Escape closes it.
check_dialog() {
  local keys=$1 title=$2 name=$3 dlg
  shift 3
  press_keys "$main" ${keys%+*} ${keys##*+}
  dlg=$(wait_window "$title")
  [ -n "$dlg" ] || fail "$keys showed no dialog $name"
  [ -n "${typing:-}" ] && xdotool type --delay 20 "$typing"
  expect dialog "$name" "$@"
  press_keys "$dlg" Escape
  wait_no_window "$title" || fail "$name did not close"
}

work=$e2e_tmp/work
mkdir -p "$work/cards"
cd "$work" || fail "no work folder"
touch first.vmd second.vmd

"$bin/VELLUMAT" >"$e2e_tmp/run.log" 2>&1 &
pid=$!
chooser=$(wait_pid_window "$pid")
[ -n "$chooser" ] || fail "the start-up chooser did not appear"
expect dialog "Vellumate" "push button|Business" "push button|Index" "push button|Invitation"
press_keys "$chooser" Return
main=$(wait_window "Vellumate - \(Untitled\)")
[ -n "$main" ] || fail "no main window"
expect frame "Vellumate - (Untitled)" "menu bar|" "menu item|Help" "menu item|Help index"

check_dialog alt+f+o "^Vellumate Open$" "Vellumate Open" "list|Files" "list item|first.vmd" \
  "list item|second.vmd" "list|Directories" "list item|[..]" "list item|[cards]" "text|File Name:|*.vmd" \
  "push button|OK" "push button|Cancel"
typing=Hello check_dialog alt+e+a "Vellumate   Add Text" "Vellumate   Add Text" "text|Vellumate Add Text 1|Hello" \
  "text|Vellumate Add Text 2|" "text|Vellumate Add Text 3|" "text|Vellumate Add Text 4|" "push button|OK" \
  "push button|Cancel"
check_dialog alt+e+n "Vellumate Auto Numbering" "Vellumate Auto Numbering" "text|Starting Number:|" \
  "text|Increment:|" "push button|OK" "push button|Cancel"
check_dialog alt+o+s "^Select Font$" "Select Font" "list|Typeface:" "combo box|Size:" "text|Size:|*" "list|Size:" "check box|Bold" \
  "push button|OK" "push button|Cancel"

press_keys "$main" alt+f a
saveas=$(wait_window "^Vellumate Save As$")
[ -n "$saveas" ] || fail "no Save As dialog"
expect dialog "Vellumate Save As" "text|File Name:|*.vmd" "list|Directories" "push button|OK" \
  "push button|Cancel"
press_keys "$saveas" BackSpace Return
box=$(wait_window "^Error$")
[ -n "$box" ] || fail "Save As with no name showed no message"
expect alert "Error" "label|A required field has not been completed" "push button|OK"
press_keys "$box" Return
wait_no_window "^Error$" || fail "the message did not close"
press_keys "$saveas" Escape

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "e2e accessible: 6 passed, 0 failed"
