# xvfb.sh - sourced by the end-to-end tests: starts a private X server and helpers.
#
#   start_xvfb            starts Xvfb on a free display, exports DISPLAY
#   wait_window NAME      prints the id of the first window whose name matches NAME
#   wait_pid_window PID   prints the id of the first visible window of a process
#   wait_exit PID SECS    waits for a process and sets exit_code (124 on time-out);
#                         call it directly, not in $( ), so that the process is a child
# Nothing here sleeps for a fixed time: every wait is for a condition, bounded.

set -u

e2e_tmp=$(mktemp -d /tmp/vellumate-e2e-XXXXXX)
export XDG_RUNTIME_DIR=$e2e_tmp/runtime XDG_CONFIG_HOME=$e2e_tmp/config
mkdir -p -m 0700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$e2e_tmp"
}
trap cleanup EXIT

start_xvfb() {
  mkfifo "$e2e_tmp/displayfd"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$e2e_tmp/displayfd" >"$e2e_tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local n=""
  read -t 20 -r n < "$e2e_tmp/displayfd" || { echo "Xvfb did not start"; cat "$e2e_tmp/xvfb.log"; exit 1; }
  export DISPLAY=":$n"
}

wait_pid_window() {
  timeout 20 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n1
}

wait_window() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1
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
