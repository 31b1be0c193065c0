# bench_display.sh - sourced by the benchmark scripts: a private folder $tmp,
# private XDG folders in it, Qt's xcb platform, and a private Xvfb with the
# openbox window manager (scripts/display.sh). Processes whose ids the script adds
# to pids are ended with the display when the script exits.
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/display.sh"
tmp=$(mktemp -d /tmp/vellumate-bench-XXXXXX)
pids=()
bench_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  stop_display
  rm -rf "$tmp"
}
trap bench_cleanup EXIT
export XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config
mkdir -p -m 0700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
export QT_QPA_PLATFORM=xcb
start_display "$tmp" || exit 1
