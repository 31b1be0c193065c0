#!/usr/bin/env bash
# End to end: the clipboard when another program holds it badly, and the holder of
# an ended program's picture.
#
# A program that takes the clipboard and then stops (xclip, stopped with SIGSTOP):
# VELLUMAT's Paste gives up on it after a second, says that the clipboard did not
# answer (not that the picture is too large), and the program goes on.
#
# The holder that keeps an ended program's picture on the clipboard,
# started as the program starts it (the same executable, told so by its
# environment, the picture as PNG on its standard input), from a folder of its
# own, with its output into a pipe and one more descriptor open.
#   - The pipe ends at once: the holder keeps none of its standard streams.
#   - It works in "/", and every descriptor it holds is /dev/null or none of the
#     files, folders and pipes it was started with; the picture is offered whole.
#   - It ends when the X server goes away.
bin=$(cd "$1" && pwd)
. "$(dirname "$0")/xvfb.sh"
start_xvfb
work=$e2e_tmp/work
mkdir -p "$work/start"
convert -size 37x21 xc:red "PNG24:$work/pic.png"

# --- a stalled owner ------------------------------------------------------------
xclip -quiet -selection clipboard -t image/png -i "$work/pic.png" 2>/dev/null &
xclip_pid=$!
timeout 20 bash -c 'until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; do sleep 0.05; done' ||
  fail "xclip does not offer the picture"
kill -STOP "$xclip_pid"
WIN16_TRACE=1 start_business_card "$work/vellumat.log"
press_keys "$main" ctrl+v
start=$(date +%s%N)
timeout 20 bash -c 'until grep -q "^MessageBox: .*did not answer" "$1"; do sleep 0.02; done' _ "$work/vellumat.log" ||
  fail "Paste from a stalled owner did not say that the clipboard did not answer: $(grep MessageBox "$work/vellumat.log")"
ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "a stalled owner was given up after $ms ms"
[ "$ms" -lt 4000 ] || fail "Paste from a stalled owner froze the program for $ms ms"
if grep -q "too large" "$work/vellumat.log"; then fail "Paste from a stalled owner said: $(grep MessageBox "$work/vellumat.log")"; fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
kill -CONT "$xclip_pid"
kill "$xclip_pid" 2>/dev/null
wait "$xclip_pid" 2>/dev/null

# --- the holder -------------------------------------------------------------------
echo "held open" > "$work/extra.txt"

cd "$work/start" || exit 1
(
  echo "$BASHPID" > "$work/holder.pid"
  WIN16_CLIPBOARD_HOLDER=1 exec -a win16-clipboard-holder "$bin/FRAMELET" <"$work/pic.png" 3<"$work/extra.txt"
) 2>&1 | cat >"$work/out.log" &
pipeline=$!
cd "$work" || exit 1
# The holder is in the pipeline's job, so its end is watched, not waited for.
timeout 20 tail --pid="$pipeline" -f /dev/null || fail "the pipe the holder was started with did not end"
holder=$(cat "$work/holder.pid")
kill -0 "$holder" 2>/dev/null || fail "the holder ended: $(cat "$work/out.log")"
timeout 20 bash -c 'until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; do sleep 0.05; done' ||
  fail "the holder does not offer image/png"
[ "$(xclip -selection clipboard -t image/png -o | identify -format %wx%h -)" = 37x21 ] ||
  fail "the holder offers another picture"

[ "$(readlink "/proc/$holder/cwd")" = / ] || fail "the holder works in $(readlink "/proc/$holder/cwd"), not /"
for fd in /proc/"$holder"/fd/*; do
  n=${fd##*/} target=$(readlink "$fd")
  case $n:$target in
    [012]:/dev/null) ;;
    [012]:*) fail "the holder's descriptor $n is $target, not /dev/null" ;;
    *:socket:* | *:anon_inode:*) ;;  # the X connection, Qt's event loop
    *) fail "the holder holds descriptor $n on $target" ;;
  esac
done

kill "$xvfb_pid"
timeout 20 bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.05; done' _ "$holder" ||
  fail "the holder stayed after the X server went away"
echo "e2e clipboard: passed"
