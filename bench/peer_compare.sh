#!/usr/bin/env bash
# peer_compare.sh [--display] BUILD_DIR [ROUNDS] - run by hand: the same print job
# done by VELLUMAT and by the peer label program's batch command (glabels-3-batch,
# Debian package glabels, installed here if missing), side by side in one run.
# BUILD_DIR is a Release build with the targets print_bench, bench_card and
# VELLUMAT. With --display everything runs on a private Xvfb with openbox (see
# scripts/display.sh); without it print_bench runs on Qt's offscreen platform and the
# batch commands on the shell's display, or on none (VELLUMAT --print then takes
# the offscreen platform).
#
# The work: 100 Letter sheets of 10 business cards (1,000 cards), each with a
# 1 x 0.5 inch black picture, two plain lines, a number from 1 and a name from a
# 1,000-element list, all in DejaVu Sans 12 points, to PDF.
#
# What each figure measures:
# - peer job: the peer's batch command on the 100-sheet document less the same
#   command on its 1-sheet cut (each the whole process, timed from outside), which
#   takes out its start-up and template loading; the median of each round's
#   difference;
# - VELLUMAT batch job: the like-for-like one, VELLUMAT's own batch command line
#   (VELLUMAT --print cards.vmd --final N --autotext names.txt --output OUT.pdf: no
#   window, no prompt) timed from outside exactly as the peer is, its --final 100
#   run less its --final 1 run, the median of each round's difference; the card
#   file is print_bench's card saved by the program's own save code (bench_card);
# - VELLUMAT job in the program: bench/print_bench, WinMain of VELLUMAT with the
#   PDF driver and File > Print's job with every paper prompt answered the moment
#   it appears, timed inside the process from the job's start to the closed PDF
#   (its start-up is not in it; on a display each paper prompt is a real dialog).
#
# Like for like: the runs are interleaved (peer 100, peer 1, print_bench, batch 100,
# batch 1 in every round), after one untimed run of each batch command that lets
# each write its settings; before any timing every output is checked: 100 pages
# (1 for the 1-sheet runs), the text of every card (both lines, number 1000,
# "Person 1000"), the DejaVu Sans face, and a picture on every sheet.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
display=0
[ "${1:-}" = --display ] && { display=1; shift; }
build=$(cd "${1:?usage: peer_compare.sh [--display] BUILD_DIR (a Release build with print_bench, bench_card, VELLUMAT) [ROUNDS]}" && pwd)
rounds=${2:-9}
bench=$build/bin/print_bench
vellumat=$build/bin/VELLUMAT
for exe in "$bench" "$build/bin/bench_card" "$vellumat"; do
  [ -x "$exe" ] || { echo "no $exe: build the targets print_bench bench_card VELLUMAT (-DVELLUMATE_BENCH=ON)"; exit 1; }
done
if ! command -v glabels-3-batch >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq glabels >/dev/null
fi
for tool in pdfinfo pdftotext pdffonts pdfimages convert bc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (poppler-utils, imagemagick, bc)"; exit 1; }
done
work=$(mktemp -d /tmp/vellumate-peer-XXXXXX)
. "$here/../scripts/display.sh"
trap 'stop_display; rm -rf "$work"' EXIT
cd "$work"
if [ "$display" = 1 ]; then
  export QT_QPA_PLATFORM=xcb VELLUMATE_TEST_PLATFORM=xcb
  start_display "$work" || exit 1
fi
# VELLUMAT's batch command keeps its win.ini here, not in the user's settings.
mkdir -p -m 0700 "$work/config"

convert -size 96x48 xc:black pic.png
text() {  # text Y CONTENT
  cat <<XML
    <Object-text x="0.125in" y="$1" w="2in" h="0.3in" justify="Left" valign="Top" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="DejaVu Sans" font_size="12" font_weight="Regular" font_italic="False" color="0x000000ff" line_spacing="1">$2</Span>
    </Object-text>
XML
}
document() {  # document CARDS > FILE
  { echo "num,name"; for i in $(seq 1 "$1"); do echo "$i,Person $i"; done; } >"merge$1.csv"
  cat <<XML
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Vellumate" part="BUS10" size="US-Letter" description="Business cards 10 a sheet">
    <Meta category="business-card"/>
    <Label-rectangle id="0" width="3.25in" height="1.75in" round="0in" x_waste="0in" y_waste="0in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="2" ny="5" x0="0.375in" y0="0.375in" dx="4.5in" dy="2.0in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-image x="2in" y="0.125in" w="1in" h="0.5in" src="pic.png" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
$(text 0.2in "Ann Example")
$(text 0.55in "Sales Director")
$(text 0.9in '<Field name="num"/>')
$(text 1.25in '<Field name="name"/>')
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="merge$1.csv"/>
</Glabels-document>
XML
}
document 1000 >cards100.glabels
document 10 >cards1.glabels
"$build/bin/bench_card" "$work"  # cards.vmd and names.txt

ms() { echo "($2 - $1) * 1000" | bc -l; }
peer() {  # peer SHEETS: prints the run's milliseconds; the PDF is peer$SHEETS.pdf
  local s e
  rm -f "peer$1.pdf"
  s=$(date +%s.%N)
  glabels-3-batch -o "peer$1.pdf" "cards$1.glabels" >/dev/null 2>&1 ||
    { echo "glabels-3-batch of $1 sheets failed" >&2; exit 1; }
  e=$(date +%s.%N)
  ms "$s" "$e"
}
batch() {  # batch SHEETS: prints the run's milliseconds; the PDF is batch$SHEETS.pdf
  local s e
  rm -f "batch$1.pdf"
  s=$(date +%s.%N)
  XDG_CONFIG_HOME=$work/config "$vellumat" --print cards.vmd --final "$1" --autotext names.txt --output "batch$1.pdf" 2>"batch$1.err" ||
    { echo "VELLUMAT --print --final $1 failed: $(tail -1 "batch$1.err")" >&2; exit 1; }
  e=$(date +%s.%N)
  ms "$s" "$e"
}
ours() {  # prints the job's milliseconds; the PDF is ours.pdf
  local t
  rm -f ours.pdf
  t=$(PRINT_BENCH_KEEP=$work/ours.pdf "$bench" --benchmark_repetitions=1 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"?BM_PrintFinal100SheetsToPdf/ {print $3; exit}')
  [ -n "$t" ] || { echo "print_bench gave no time" >&2; exit 1; }
  echo "$t"
}

# check PDF WHO: the work, done: every card's text in the asked face, and a picture.
check() {
  local pdf=$1 who=$2 pages text
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ "$pages" = 100 ] || { echo "$who printed ${pages:-no} pages, expected 100"; exit 1; }
  text=$(pdftotext "$pdf" -)
  for line in "Ann Example" "Sales Director"; do
    [ "$(grep -c "$line" <<<"$text")" = 1000 ] || { echo "$who: '$line' is not on all 1000 cards"; exit 1; }
  done
  grep -qx "Person 1000" <<<"$text" || { echo "$who: the last name is missing"; exit 1; }
  grep -qx "1000" <<<"$text" || { echo "$who: the last number is missing"; exit 1; }
  pdffonts "$pdf" | grep -q "DejaVuSans " || { echo "$who: not in DejaVu Sans: $(pdffonts "$pdf" | tail -n +3)"; exit 1; }
  [ "$(pdfimages -list "$pdf" | tail -n +3 | wc -l)" -ge 100 ] || { echo "$who: the picture is not on every sheet"; exit 1; }
}

pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
# Untimed: each batch command's first run may write its settings (VELLUMAT's
# win.ini asks CUPS for a default printer).
peer 1 >/dev/null
batch 1 >/dev/null
p100=() p1=() pd=() o=() b100=() b1=() bd=()
for r in $(seq 1 "$rounds"); do
  p100+=("$(peer 100)")
  p1+=("$(peer 1)")
  pd+=("$(echo "${p100[-1]} - ${p1[-1]}" | bc -l)")
  o+=("$(ours)")
  b100+=("$(batch 100)")
  b1+=("$(batch 1)")
  bd+=("$(echo "${b100[-1]} - ${b1[-1]}" | bc -l)")
  if [ "$r" = 1 ]; then
    check peer100.pdf "the peer"
    check ours.pdf "VELLUMAT (print_bench)"
    check batch100.pdf "VELLUMAT --print"
  fi
  # Every round: each run made its own output, of its pages.
  for f in peer100.pdf:100 ours.pdf:100 batch100.pdf:100 peer1.pdf:1 batch1.pdf:1; do
    [ "$(pages "${f%%:*}")" = "${f##*:}" ] || { echo "round $r: ${f%%:*} is not ${f##*:} pages"; exit 1; }
  done
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m100=$(median "${p100[@]}")
m1=$(median "${p1[@]}")
peerjob=$(median "${pd[@]}")  # the round's 100-sheet run less its 1-sheet run
mo=$(median "${o[@]}")
mb100=$(median "${b100[@]}")
mb1=$(median "${b1[@]}")
batchjob=$(median "${bd[@]}")
images() { pdfimages -list "$1" | tail -n +3 | awk '{print $11}' | sort -u | wc -l; }
size() { stat -c %s "$1"; }
ratio() { echo "$1 / $2" | bc -l; }
where="${DISPLAY:+display $DISPLAY}"
where=${where:-"Qt's offscreen platform"}
[ "$display" = 1 ] && where="Xvfb $DISPLAY with openbox"
printf 'rounds: %d, medians, on %s\n' "$rounds" "$where"
printf 'peer, 100 sheets (whole process):         %8.0f ms\n' "$m100"
printf 'peer, 1 sheet (whole process):            %8.0f ms\n' "$m1"
printf 'peer job, 100 minus 1 (per round):        %8.0f ms\n' "$peerjob"
printf 'VELLUMAT --print, 100 (whole process):    %8.0f ms\n' "$mb100"
printf 'VELLUMAT --print, 1 (whole process):      %8.0f ms\n' "$mb1"
printf 'VELLUMAT batch job, 100 minus 1:          %8.0f ms\n' "$batchjob"
printf 'VELLUMAT job in the program (print_bench):%8.0f ms\n' "$mo"
printf 'speed-up, peer job / VELLUMAT batch job:  %8.2f\n' "$(ratio "$peerjob" "$batchjob")"
# The peer's job is 99 sheets (100 less 1), print_bench's 100.
printf 'speed-up, peer job x 100/99 / print_bench:%8.2f\n' "$(ratio "$(echo "$peerjob * 100 / 99" | bc -l)" "$mo")"
printf 'PDF size, peer / batch / print_bench:     %8d / %d / %d bytes (%.2f / %.2f)\n' \
  "$(size peer100.pdf)" "$(size batch100.pdf)" "$(size ours.pdf)" \
  "$(ratio "$(size batch100.pdf)" "$(size peer100.pdf)")" "$(ratio "$(size ours.pdf)" "$(size peer100.pdf)")"
printf 'image objects, peer / batch / print_bench:%8d / %d / %d\n' \
  "$(images peer100.pdf)" "$(images batch100.pdf)" "$(images ours.pdf)"
printf 'per round (ms), peer 100-1 | batch 100-1 | print_bench:\n'
for i in "${!pd[@]}"; do printf '  %2d  %7.0f  %7.0f  %7.0f\n' $((i + 1)) "${pd[$i]}" "${bd[$i]}" "${o[$i]}"; done
