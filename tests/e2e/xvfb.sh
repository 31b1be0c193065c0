# xvfb.sh - sourced by the end-to-end tests: starts a private X server and helpers.
#
#   start_xvfb            starts Xvfb on a free display with a window manager
#                         (openbox), as a user's desktop has, exports DISPLAY
#   wait_window NAME      prints the id of the first window whose name matches NAME
#   wait_pid_window PID   prints the id of the first visible window of a process
#   wait_exit PID SECS    waits for a process and sets exit_code (124 on time-out);
#                         call it directly, not in $( ), so that the process is a child
#   wait_no_window NAME   waits until no visible window's name matches NAME; fails on time-out
#   press_keys WIN KEY... gives WIN the focus and presses the keys as a keyboard would
#   window_geometry WIN   sets X, Y, WIDTH, HEIGHT to where WIN's own area is on the
#                         screen, the window manager's frame around it left out
#   expect_capture WANT   waits until the clipboard offers a PNG (FRAMELET's capture,
#                         $e2e_tmp/got.png) and fails unless it is the picture WANT,
#                         pixel for pixel
#   retry SECS CMD...     runs CMD in this shell until it succeeds, for at most SECS
#                         seconds; fails on time-out (a loaded machine may need many tries)
# Keys that close a window are pressed with press_keys, never `xdotool key --window`:
# that form fakes a key through the X server only while the window has the focus, so
# when the press closes it the release goes out as a plain event to the closed window,
# the server keeps the key held down, and the next press of that key never arrives.
# Nothing here sleeps for a fixed time: every wait is for a condition, bounded.

set -u

e2e_tmp=$(mktemp -d /tmp/vellumate-e2e-XXXXXX)
export XDG_RUNTIME_DIR=$e2e_tmp/runtime XDG_CONFIG_HOME=$e2e_tmp/config
mkdir -p -m 0700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"

cleanup() {
  stop_display
  rm -rf "$e2e_tmp"
}
trap cleanup EXIT

start_xvfb() {
  start_display "$e2e_tmp" || exit 1
}

# xdotool search gives up with BadWindow when a window goes away while it walks the
# tree (a dialog closing as the next one opens): the search is made again.
search_until_found() {
  timeout 20 bash -c 'until id=$(xdotool search --sync --onlyvisible "$@" 2>/dev/null | head -n1) && [ -n "$id" ]; do :; done
    echo "$id"' _ "$@"
}

wait_pid_window() {
  search_until_found --pid "$1"
}

wait_window() {
  search_until_found --name "$1"
}

wait_no_window() {
  timeout 20 bash -c 'while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do :; done' _ "$1"
}

# The window manager is asked to activate the window (as a click on it would), so
# it does not hand the focus back to another window, then the focus is set.
press_keys() {
  local w=$1
  shift
  local i
  for i in $(seq 1 50); do
    timeout 5 xdotool windowactivate --sync "$w" 2>/dev/null || true
    timeout 5 xdotool windowfocus --sync "$w" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ] && break
  done
  xdotool key "$@"
}

# xdotool's getwindowgeometry counts the frame's offset twice for a window that the
# window manager has framed; xwininfo's absolute position is the true one.
window_geometry() {
  local info
  info=$(xwininfo -id "$1") || return 1
  X=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  WIDTH=$(awk '/^  Width:/ { print $2 }' <<<"$info")
  HEIGHT=$(awk '/^  Height:/ { print $2 }' <<<"$info")
}

# Starts VELLUMAT from $bin with its output in LOG (run.log by default) and takes
# the business card at the start-up chooser: pid is the program, main its window.
start_business_card() {
  local log=${1:-$e2e_tmp/run.log} chooser
  "$bin/VELLUMAT" >"$log" 2>&1 &
  pid=$!
  chooser=$(wait_pid_window "$pid")
  [ -n "$chooser" ] || fail "the start-up chooser did not appear"
  press_keys "$chooser" Return
  main=$(wait_window "Vellumate - \(Untitled\)")
  [ -n "$main" ] || fail "no main window titled 'Vellumate - (Untitled)'"
}

# The box "w h x y" (pixels of the screenshot) of the dark pixels in the area
# W x H at (X, Y) of screenshot FILE: ink FILE X Y W H; empty when it is all light.
ink() {
  local b
  b=$(convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% -bordercolor white -border 1 \
    -trim -format '%w %h %X %Y' info: 2>/dev/null)
  set -- $b "$2" "$3"
  [ "$#" -eq 6 ] && [ "$1" -gt 1 ] || return 0
  echo "$1 $2 $(($5 + $3 - 1)) $(($6 + $4 - 1))"
}

# Covers the desktop with a 2-D gradient tile, so that every pixel differs from its
# neighbours: red grows to the right, green downward, blue with both. The picture
# is $tile, the whole desktop $e2e_tmp/desktop.png. Set it while a program of the
# test is connected: the server resets the background when its last client leaves.
tile_desktop() {
  tile=$e2e_tmp/tile.png
  convert -size 97x61 xc:black -channel R -fx "i/96" -channel G -fx "j/60" -channel B -fx "(i+j)/156" \
    +channel -depth 8 "PNG24:$tile" || fail "could not make the tile"
  convert -size 1280x1024 "tile:$tile" -depth 8 "PNG24:$e2e_tmp/desktop.png" || fail "could not tile the desktop"
  display -window root "$e2e_tmp/desktop.png" 2>/dev/null || true
}

expect_capture() {
  local got=$e2e_tmp/got.png size want diff
  timeout 20 bash -c 'until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; do sleep 0.05; done' ||
    fail "the clipboard never offered image/png (log: $(cat "$e2e_tmp/framelet.log"))"
  xclip -selection clipboard -t image/png -o >"$got" || fail "xclip could not read the picture"
  size=$(identify -format "%wx%h" "$got")
  want=$(identify -format "%wx%h" "$1")
  [ "$size" = "$want" ] || fail "captured $size, expected the $want pixels of the screen"
  diff=$(compare -metric AE "$got" "$1" null: 2>&1)
  [ "$diff" = "0" ] || fail "$diff pixels of the capture differ from the screen"
}

retry() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}

wait_exit() {
  local pid=$1 secs=$2
  exit_code=0
  if ! timeout "$secs" tail --pid="$pid" -f /dev/null; then
    kill "$pid" 2>/dev/null
    exit_code=124
    return
  fi
  wait "$pid" || exit_code=$?
}

fail() {
  echo "FAIL: $*"
  exit 1
}
