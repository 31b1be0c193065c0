#!/usr/bin/env bash
# idle_bench.sh BUILD_DIR [SECONDS] - how often a program left alone wakes up, on a
# private Xvfb with openbox (as bench/run.sh has it): VELLUMAT with the worst card
# open (worst_card.h, saved by bench_card), FRAMELET, and the trivial Qt card
# window of startup_bench, all three started at once and left alone. Each reports
# every paint of its windows (first_paint.h); once none has painted for a second,
# the benchmark counts the context switches of every thread of each process over
# SECONDS (60 unless told): a thread that sleeps and is woken switches once, so
# the count is the wakeups. The goal is the trivial program's: 0. At the end each
# program must still run, have painted nothing while idle, and VELLUMAT's last
# paint must have shown the card.
set -eu
bin=$(cd "${1:?usage: idle_bench.sh BUILD_DIR [SECONDS]}" && pwd)/bin
seconds=${2:-60}

. "$(dirname "$0")/bench_display.sh"

"$bin/bench_card" "$tmp" --worst >/dev/null 2>&1 || { echo "bench_card could not save the worst card"; exit 2; }
# A first start writes win.ini and reports the card window's size.
size=$(VELLUMATE_BENCH_START_US=0 VELLUMATE_BENCH_REPORT_FD=3 VELLUMATE_BENCH_MIN_DARK=2000 \
  "$bin/startup_vellumat" "$tmp/worst.vmd" 3>&1 >/dev/null 2>&1 | awk '{print $2}')
[ -n "$size" ] || { echo "VELLUMAT did not show the worst card"; exit 2; }

names=(VELLUMAT FRAMELET "trivial Qt")
start() {  # NAME PROGRAM ARGS...
  local name=$1
  shift
  VELLUMATE_BENCH_STAY=1 VELLUMATE_BENCH_START_US=0 VELLUMATE_BENCH_REPORT_FD=3 "$@" \
    3>"$tmp/$name.paints" >"$tmp/$name.log" 2>&1 &
  pids+=($!)
}
start VELLUMAT "$bin/startup_vellumat" "$tmp/worst.vmd"
start FRAMELET "$bin/startup_framelet"
start "trivial Qt" "$bin/startup_qt" --window "$size"

# Until all three have painted and none has for a second.
quiet=0
for _ in $(seq 1 300); do
  sleep 0.1
  sum=$(cat "$tmp"/*.paints | wc -l)
  painted=0
  for n in "${names[@]}"; do [ -s "$tmp/$n.paints" ] && painted=$((painted + 1)); done
  if [ "$painted" = 3 ] && [ "$sum" = "${last:-}" ]; then
    quiet=$((quiet + 1))
    [ "$quiet" -ge 10 ] && break
  else
    quiet=0
  fi
  last=$sum
done
[ "$quiet" -ge 10 ] || { echo "the programs did not settle"; exit 2; }

switches() {  # PID: context switches of all its threads so far
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
declare -a before paintsBefore
for i in 0 1 2; do
  before[$i]=$(switches "${pids[$i]}")
  paintsBefore[$i]=$(wc -l <"$tmp/${names[$i]}.paints")
done
sleep "$seconds"
status=0
echo "idle for $seconds s, from 1 s after the last paint: wakeups (context switches of all threads)"
for i in 0 1 2; do
  n=${names[$i]}
  if ! kill -0 "${pids[$i]}" 2>/dev/null; then
    echo "  $n ended while idle: $(cat "$tmp/$n.log")"
    status=1
    continue
  fi
  woke=$(($(switches "${pids[$i]}") - before[i]))
  painted=$(($(wc -l <"$tmp/$n.paints") - paintsBefore[i]))
  verdict=met
  [ "$woke" -eq 0 ] || verdict=MISSED
  printf "  %-12s %5d wakeups, %d paints   goal 0: %s\n" "$n" "$woke" "$painted" "$verdict"
  [ "$painted" -eq 0 ] || status=1
done
dark=$(tail -n 1 "$tmp/VELLUMAT.paints" | sed 's/.*dark=//')
[ "${dark:-0}" -ge 2000 ] || { echo "  VELLUMAT's last paint did not show the card (dark=$dark)"; status=1; }
exit $status
