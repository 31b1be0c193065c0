#!/usr/bin/env bash
# run.sh BUILD_DIR [BENCH...] - runs the benchmarks that need a display (drag_bench,
# startup_bench; both by default) on a private Xvfb with the openbox window manager,
# as a desktop would have. Arguments after the names go to every benchmark. Figures
# mean something only from an optimised build without sanitizers:
#
#   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVELLUMATE_TESTS=OFF
#   cmake --build build/bench -j8 --target drag_bench startup_bench
#   bench/run.sh build/bench                   both, with their default rounds
#   bench/run.sh build/bench drag_bench -- --rounds 5
#
# idle_bench.sh (wakeups of idle programs) and capture_bench.sh (FRAMELET's
# capture read back as PNG) start a display of their own: bench/idle_bench.sh
# build/bench, bench/capture_bench.sh build/bench.
set -eu
bin=$(cd "${1:?usage: run.sh BUILD_DIR [BENCH...] [-- ARGS]}" && pwd)/bin
shift
benches=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do benches+=("$1"); shift; done
[ $# -gt 0 ] && shift
[ ${#benches[@]} -eq 0 ] && benches=(drag_bench startup_bench)

. "$(dirname "$0")/bench_display.sh"

# A first run of VELLUMAT writes win.ini (asking CUPS for a default printer on the
# way, which costs some megabytes of that run only); the figures are those of every
# later start.
"$bin/drag_bench" --rounds 1 --moves 2 >/dev/null 2>&1 || true

status=0
for b in "${benches[@]}"; do
  echo "== $b"
  "$bin/$b" "$@" || status=1
  # A desktop session has a session bus, which both programs' accessibility asks
  # for as their first window shows; without one, each tries to start one. Start-up
  # is measured both ways.
  if [ "$b" = startup_bench ] && command -v dbus-run-session >/dev/null; then
    echo "== $b, with a session bus"
    dbus-run-session -- "$bin/$b" "$@" || status=1
  fi
done
exit $status
