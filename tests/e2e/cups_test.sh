#!/usr/bin/env bash
# End to end: printing through real CUPS queues.
# Starts its own cupsd with a configuration in a temporary folder, listening on a
# socket there, adds cups-pdf queues with lpadmin (one without margins, one whose
# PPD gives A4 margins, one with a 60-character name, a paused one named beyond
# ASCII, one that refuses jobs, one that holds its jobs, and one that a test
# removes), and runs the CUPS tests of platform_printer_test against them. Those tests read the queues themselves
# (every sheet a job of its own, there before the next paper prompt; a cancel
# keeping what was printed; trouble told before any paper is asked for; Print back
# once a stopped cupsd answers again, which they stop and start through
# $tmp/cupsd-ctl). Each prints "job ID: TITLE" for the jobs it made, and this
# script reads what cups-pdf wrote for them: pages, text, paper size, and where the
# cards lie on the margins queue and after a calibration kept from the last run.
# Skipped (exit 77) only when cupsd cannot be started at all.
set -u
bin=$1
tmp=$(mktemp -d /tmp/vellumate-cups-XXXXXX)
made=()  # the PDFs cups-pdf wrote for this run
cleanup() {
  [ -x "$tmp/cupsd-ctl" ] && "$tmp/cupsd-ctl" stop
  [ ${#made[@]} -gt 0 ] && rm -f "${made[@]}"
  [ -n "${VELLUMATE_KEEP_CUPS_TMP:-}" ] && echo "kept $tmp" >&2 && return
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit 77; }

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$cupsd" ] || skip "cupsd is not installed (package cups)"
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "the cups-pdf backend is missing (package printer-driver-cups-pdf)"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] || fail "no cups-pdf PPD at $ppd"

mkdir -p "$tmp/root" "$tmp/spool" "$tmp/cache" "$tmp/state" "$tmp/spool/tmp" "$tmp/log" "$tmp/home"
sock=$tmp/cups.sock
cat >"$tmp/root/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$tmp/root/cups-files.conf" <<CONF
ServerRoot $tmp/root
RequestRoot $tmp/spool
CacheDir $tmp/cache
StateDir $tmp/state
TempDir $tmp/spool/tmp
ErrorLog $tmp/log/error_log
AccessLog $tmp/log/access_log
PageLog $tmp/log/page_log
DataDir /usr/share/cups
ServerBin /usr/lib/cups
CONF
# cupsd runs its filters as user lp: they must reach the job files under $tmp.
chmod -R go-w "$tmp"
chmod 755 "$tmp"
# cups-pdf names its file after the job's title and number and writes it into
# the user's ~/PDF, which other runs share: job numbers of this run start at a
# number of its own (cupsd reads the next one from its job cache).
first_job=$(( ($$ % 30000) * 10 + 1000 ))
printf '# Job cache file for CUPS\nNextJobId %d\n' "$first_job" >"$tmp/cache/job.cache"
export CUPS_SERVER=$sock

# The tests stop and start the server through this script; it returns once the
# server is gone, or answers.
cat >"$tmp/cupsd-ctl" <<CTL
#!/usr/bin/env bash
case \$1 in
  stop)
    pid=\$(cat "$tmp/cupsd.pid" 2>/dev/null) || exit 0
    kill "\$pid" 2>/dev/null
    for _ in \$(seq 100); do kill -0 "\$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$tmp/cupsd.pid" ;;
  start)
    "$cupsd" -f -c "$tmp/root/cupsd.conf" -s "$tmp/root/cups-files.conf" >>"$tmp/log/cupsd.out" 2>&1 &
    echo \$! >"$tmp/cupsd.pid"
    for _ in \$(seq 100); do
      [ -S "$sock" ] && lpstat -r >/dev/null 2>&1 && exit 0
      kill -0 \$! 2>/dev/null || exit 1
      sleep 0.1
    done
    exit 1 ;;
esac
CTL
chmod +x "$tmp/cupsd-ctl"
"$tmp/cupsd-ctl" start ||
  skip "cupsd cannot start: $(cat "$tmp/log/cupsd.out" "$tmp/log/error_log" 2>/dev/null | tail -3)"

# The queues turn the PDF of a job into PostScript for cups-pdf. Their default
# converter (ghostscript's ps2write) makes the embedded TrueType text into glyph
# pictures whose text cannot be read back; pdftocairo keeps it.
add_queue() {  # add_queue NAME PPD
  lpadmin -p "$1" -v cups-pdf:/ -P "$2" -o pdftops-renderer-default=pdftocairo -E 2>>"$tmp/log/lpadmin.out" ||
    fail "lpadmin could not add the queue $1: $(cat "$tmp/log/lpadmin.out")"
}
queue=VellumatePDF
add_queue "$queue" "$ppd"
lpadmin -d "$queue" || true
long_queue=Vellumate_cups_pdf_queue_with_a_name_of_sixty_characters_xyz
[ ${#long_queue} = 60 ] || fail "the long queue name has ${#long_queue} characters"
add_queue "$long_queue" "$ppd"
# A4 with margins: 12 points left and right, 24 at the top, 36 at the bottom.
margins_queue=VellumateMargins
sed 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "12 36 583.28 817.89"|' "$ppd" >"$tmp/margins.ppd"
grep -q '^\*ImageableArea A4/A4: "12 36' "$tmp/margins.ppd" || fail "the margins PPD has no A4 margins"
add_queue "$margins_queue" "$tmp/margins.ppd"
# The paused queue's name goes beyond ASCII, as CUPS allows (UTF-8).
paused_queue=$(printf 'VellumatePaus\303\251')
add_queue "$paused_queue" "$ppd"
cupsdisable "$paused_queue" || fail "cupsdisable $paused_queue"
add_queue VellumateRejecting "$ppd"
cupsreject VellumateRejecting || fail "cupsreject VellumateRejecting"
add_queue VellumateGone "$ppd"
add_queue VellumateHolding "$ppd"
lpadmin -p VellumateHolding -o job-hold-until-default=indefinite || fail "lpadmin could not make VellumateHolding hold its jobs"

# Runs one test of platform_printer_test with the given queue and sets $out to its
# output; every job it names must have come out of cups-pdf (pdf_for finds it).
run_test() {  # run_test GTEST-FILTER QUEUE
  out=$tmp/log/$1.out
  VELLUMATE_CUPS_QUEUE=$2 VELLUMATE_CUPS_LONG_QUEUE=$long_queue VELLUMATE_CUPS_PAUSED=$paused_queue \
    VELLUMATE_CUPS_REJECTING=VellumateRejecting VELLUMATE_CUPS_GONE=VellumateGone VELLUMATE_CUPS_MARGINS=$margins_queue \
    VELLUMATE_CUPS_HOLDING=VellumateHolding \
    VELLUMATE_CUPSD_CTL=$tmp/cupsd-ctl "$bin/platform_printer_test" --gtest_filter="$1" >"$out" 2>&1 ||
    fail "$1 failed: $(tail -30 "$out")"
  grep -q "SKIPPED" "$out" && fail "$1 was skipped"
  grep -q "1 test from" "$out" || fail "$1 ran no test"
  echo "$1: passed"
}

# pdf_for TITLE: sets $pdf to the PDF cups-pdf wrote for the job of that title in
# the last test.
pdf_for() {
  local id
  pdf=""
  id=$(sed -n "s/^job \([0-9]*\): $1\$/\1/p" "$out" | tail -1)
  [ -n "$id" ] || fail "no job '$1' in $out"
  for _ in $(seq 100); do
    pdf=$(find "$HOME/PDF" /var/spool/cups-pdf \( -name "*-job_${id}.pdf" -o -name "job_${id}-*.pdf" \) 2>/dev/null | head -1)
    [ -n "$pdf" ] && [ -s "$pdf" ] && break
    sleep 0.1
  done
  [ -n "$pdf" ] && [ -s "$pdf" ] || fail "cups-pdf wrote no PDF for job $id ('$1')"
  made+=("$pdf")
}

pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
page_size() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p'; }
# first_word PDF WORD: "xMin yMin" of the word's first occurrence, points from the top-left corner.
first_word() {
  pdftotext -bbox "$1" - | sed -n "s/.*xMin=\"\([0-9.]*\)\" yMin=\"\([0-9.]*\)\".*>$2<.*/\1 \2/p" | head -1
}
# near A B: A and B differ by at most 0.3.
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.3 && d > -0.3) }'; }

# 1. The driver: every page a job of its own, on the Letter paper it asked for.
run_test 'CupsDriver.EveryPageIsAJobOfItsOwnNamedByItsTitle' "$queue"
for t in "Vellumate page one" "Vellumate page two"; do
  pdf_for "$t"
  [ "$(pages "$pdf")" = 1 ] || fail "the job '$t' has $(pages "$pdf") pages, expected 1"
  [ "$(page_size "$pdf")" = "612 x 792" ] || fail "the job '$t' is not on Letter: $(page_size "$pdf")"
  pdftotext "$pdf" - | grep -q "$t" || fail "the job '$t' does not show its text"
done

# 2. A final of three sheets: three jobs, each one sheet of ten cards on A4 with
# its own numbers.
run_test 'CupsPrintJob.EachSheetReachesThePrinterBeforeTheNextPaperPrompt' "$queue"
for sheet in 1 2 3; do
  pdf_for "three.vmd, sheet $sheet of 3"
  [ "$(pages "$pdf")" = 1 ] || fail "sheet $sheet came out with $(pages "$pdf") pages"
  [ "$(page_size "$pdf")" = "595 x 842" ] || fail "sheet $sheet is not on the queue's A4: $(page_size "$pdf")"
  text=$(pdftotext "$pdf" -)
  [ "$(grep -c 'Ann Example' <<<"$text")" = 10 ] || fail "sheet $sheet does not show the name on ten cards"
  for n in $(( sheet * 10 - 9 )) $(( sheet * 10 )); do
    grep -qx "$n" <<<"$text" || fail "sheet $sheet does not show card number $n: $text"
  done
done

# 3. Cancels, trouble, a stopped server, trouble midway, refused jobs, the
# default queue followed: the tests read the queues themselves.
run_test 'CupsPrintJob.CancelAtTheSecondSheetKeepsTheFirstAndSendsNoMore' "$queue"
run_test 'CupsPrintJob.QueueTroubleIsToldBeforeAnyPaperPrompt' "$queue"
run_test 'CupsPrintJob.AStoppedServerIsToldAndPrintComesBackWhenItAnswers' "$queue"
lpstat -r >/dev/null 2>&1 || fail "cupsd does not answer after the test started it again"
run_test 'CupsPrintJob.TroubleMidwayIsToldAtThatSheet' "$queue"
run_test 'CupsPrintJob.RefusedJobsReachNoQueue' "$queue"
run_test 'CupsPrintJob.ARunThatNeverChoseAPrinterFollowsTheCupsDefault' "$queue"

# 4. One sheet on the queue without margins and on the one with margins: the cards
# start at the printable area's corner, 12 points right and 24 down on the second.
run_test 'CupsPrintJob.FinalSheetGoesToTheQueueOfWinIni' "$queue"
pdf_for "sheet.vmd, sheet 1 of 1"
read -r x0 y0 <<<"$(first_word "$pdf" Ann)"
run_test 'CupsPrintJob.FinalSheetGoesToTheQueueOfWinIni' "$margins_queue"
pdf_for "sheet.vmd, sheet 1 of 1"
read -r x1 y1 <<<"$(first_word "$pdf" Ann)"
[ -n "${x0:-}" ] && [ -n "${x1:-}" ] || fail "no 'Ann' on the sheets"
near "$(awk -v a="$x1" -v b="$x0" 'BEGIN{print a - b}')" 12 && near "$(awk -v a="$y1" -v b="$y0" 'BEGIN{print a - b}')" 24 ||
  fail "the margins queue does not place the cards from its printable corner: ($x0, $y0) without margins, ($x1, $y1) with"
echo "the first card's name at ($x0, $y0) without margins, ($x1, $y1) on $margins_queue"

# 5. The setup of the long-named queue (Letter, 0.1 inch to the right) reaches its
# job and the job of the next run.
run_test 'CupsPrintJob.SetupReachesTheJobAndIsKeptForTheNextRun' "$queue"
for t in setup.vmd kept.vmd; do
  pdf_for "$t, sheet 1 of 1"
  [ "$(page_size "$pdf")" = "612 x 792" ] || fail "the setup did not reach the job of $t: $(page_size "$pdf")"
  read -r x y <<<"$(first_word "$pdf" Ann)"
  near "$(awk -v a="$x" -v b="$x0" 'BEGIN{print a - b}')" 7.2 && near "$y" "$y0" ||
    fail "the job of $t is not shifted 7.2 points to the right: ($x, $y), unshifted ($x0, $y0)"
done
echo "PASS: through CUPS to $queue, $margins_queue and $long_queue"
