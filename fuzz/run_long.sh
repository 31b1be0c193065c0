#!/usr/bin/env bash
# run_long.sh - runs the fuzz targets for long: 10 million inputs in all by default,
# on an optimised build with AddressSanitizer and UndefinedBehaviorSanitizer, and
# reports for each target the inputs executed, the edges covered (libFuzzer's
# "cov") and its features ("ft"). Not part of the test command.
#
#   fuzz/run_long.sh                  10 million inputs, three targets at a time
#   TOTAL=1000000 JOBS=2 fuzz/run_long.sh
#   SAVE_SEEDS=1 fuzz/run_long.sh     afterwards merges the corpus into fuzz/seeds/
#   ONLY=card_file_fuzz fuzz/run_long.sh   runs one target again with its share
#
# The inputs are shared out by how fast each target runs: a card is read, painted
# and printed, a win.ini only read and written.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
total=${TOTAL:-10000000}
jobs=${JOBS:-3}
build=${BUILD:-build/fuzz-long}
targets=(autotext_fuzz winini_fuzz card_file_fuzz clipboard_image_fuzz)
shares=(55 38 6 1)  # per cent of the inputs
# Card files stay small: a picture of up to 8 KB of bits reaches every road, and a
# run of the largest ones would spend the inputs on copying bits.
declare -A extra=([card_file_fuzz]=-max_len=8192)
only=${ONLY:-}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLUMATE_SANITIZE=ON -DVELLUMATE_TESTS=ON -DVELLUMATE_BENCH=OFF -DVELLUMATE_FUZZ_INSTRUMENT=ON >/dev/null
wanted=("${targets[@]}")
[ -z "$only" ] || wanted=("$only")
cmake --build "$build" -j "$jobs" --target "${wanted[@]}" >/dev/null

logs="$build/fuzz-logs"
mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=0
run() {
  local t=$1 runs=$2 corpus="$here/$build/corpus/$1"
  mkdir -p "$corpus"
  rm -f "$logs/$t.rc"
  local rc=0
  "$here/$build/bin/$t" -runs="$runs" -rss_limit_mb=2048 -malloc_limit_mb=64 -timeout=10 ${extra[$t]:-} \
    -print_final_stats=1 -artifact_prefix="$here/$logs/$t-" "$corpus" "$here/fuzz/seeds/$t" \
    >"$logs/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$logs/$t.rc"
}

started=$(date +%s)
for i in "${!targets[@]}"; do
  [ -z "$only" ] || [ "${targets[$i]}" = "$only" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "${targets[$i]}" $((total * shares[i] / 100)) &
done
wait || true
seconds=$(($(date +%s) - started))

status=0
printf '%-22s %12s %8s %8s %6s\n' target executions edges features result
sum=0
for t in "${targets[@]}"; do
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$logs/$t.log" | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  rc=$(cat "$logs/$t.rc" 2>/dev/null || echo missing)
  [ "$rc" = 0 ] || status=1
  printf '%-22s %12s %8s %8s %6s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$([ "$rc" = 0 ] && echo ok || echo FAIL)"
  sum=$((sum + ${execs:-0}))
done
echo "total executions: $sum in ${seconds}s; logs in $logs"

if [ "${SAVE_SEEDS:-0}" = 1 ]; then
  for t in "${targets[@]}"; do
    [ -z "$only" ] || [ "$t" = "$only" ] || continue
    "$here/$build/bin/$t" -merge=1 -rss_limit_mb=2048 "$here/fuzz/seeds/$t" "$here/$build/corpus/$t" \
      >"$logs/$t.merge.log" 2>&1 || status=1
  done
fi
exit $status
