# display.sh - sourced by the end-to-end tests and the benchmark scripts:
# start_display DIR starts a private Xvfb with the openbox window manager, as a
# desktop would have, and exports DISPLAY; stop_display ends both. DIR holds their
# logs and the fifo Xvfb names its display on.
start_display() {
  local dir=$1 n
  mkfifo "$dir/displayfd"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$dir/displayfd" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -t 20 -r n <"$dir/displayfd" || { echo "Xvfb did not start"; cat "$dir/xvfb.log"; return 1; }
  export DISPLAY=":$n"
  # openbox's own defaults, as the end-to-end tests have them, whatever the user set up.
  timeout 20 bash -c 'until xprop -root >/dev/null 2>&1; do :; done' || { echo "Xvfb takes no clients"; return 1; }
  local try
  for try in 1 2 3; do
    openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$dir/openbox.log" 2>&1 &
    wm_pid=$!
    # The window manager is up once it names itself on the root window.
    timeout 20 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
      kill -0 "$1" 2>/dev/null || exit 1; done' _ "$wm_pid" && return 0
  done
  echo "the window manager did not start"
  cat "$dir/openbox.log"
  return 1
}

stop_display() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wm_pid="" xvfb_pid=""
  return 0
}
