#!/usr/bin/env bash
# End to end: the Debian package, made from the build the tests run in, as a user's
# machine would get it.
#   1. cpack -G DEB makes it; dpkg-deb -c lists the programs and their lower-case
#      links, the help files, desktop entries, card file type, icons at every size,
#      AppStream data, manual pages and copyright; lintian finds no error.
#   2. desktop-file-validate, appstreamcli validate (offline) and xmllint accept the
#      desktop data; with the card file type installed, a card is known as one by its
#      name and, under any name, by its signature.
#   3. Unpacked into a folder of its own (dpkg -x), the installed VELLUMAT prints a
#      card without a display; under Xvfb both programs start from their menu
#      entries (VELLUMAT with a card), and F1 in VELLUMAT's chooser and Help > Help
#      index open the viewer on the installed help file.
bin=$(cd "$1" && pwd)
build=$(dirname "$bin")
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/card_files.sh"
# What the programs say on stderr is checked line by line: a sanitizer build keeps
# its list of used suppressions to itself.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0"

pkg=$e2e_tmp/pkg
root=$e2e_tmp/root
mkdir -p "$pkg" "$root"

# --- 1. the package ----------------------------------------------------------------
start=$(date +%s%N)
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$pkg" >"$e2e_tmp/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -5 "$e2e_tmp/cpack.log")"
echo "package made in $(( ($(date +%s%N) - start) / 1000000 )) ms"
deb=$(ls "$pkg"/vellumate_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no vellumate_*.deb in $pkg"

dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' > "$e2e_tmp/contents"
for path in ./usr/bin/VELLUMAT ./usr/bin/FRAMELET "./usr/bin/vellumat -> VELLUMAT" "./usr/bin/framelet -> FRAMELET" \
    ./usr/share/vellumate/VELLUMAT.hlp ./usr/share/vellumate/WINHELP.HLP \
    ./usr/share/applications/org.vellumate.Vellumat.desktop ./usr/share/applications/org.vellumate.Framelet.desktop \
    ./usr/share/mime/packages/vellumate.xml \
    ./usr/share/metainfo/org.vellumate.Vellumat.metainfo.xml ./usr/share/metainfo/org.vellumate.Framelet.metainfo.xml \
    ./usr/share/man/man1/VELLUMAT.1.gz ./usr/share/man/man1/FRAMELET.1.gz \
    "./usr/share/man/man1/vellumat.1.gz -> VELLUMAT.1.gz" \
    ./usr/share/doc/vellumate/copyright ./usr/share/doc/vellumate/changelog.gz; do
  grep -qxF "$path" "$e2e_tmp/contents" || fail "the package lacks $path"
done
for size in 16 32 48 64 128 256; do
  for icon in apps/org.vellumate.Vellumat apps/org.vellumate.Framelet mimetypes/application-x-vellumate-card; do
    grep -qxF "./usr/share/icons/hicolor/${size}x${size}/$icon.png" "$e2e_tmp/contents" ||
      fail "the package lacks the $size px icon $icon"
  done
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the dependencies do not name Qt: $(dpkg-deb -f "$deb" Depends)"

lintian --tag-display-limit 0 "$deb" >"$e2e_tmp/lintian.log" 2>&1
if grep -q '^E: ' "$e2e_tmp/lintian.log"; then fail "lintian: $(grep '^E: ' "$e2e_tmp/lintian.log")"; fi

# --- 2. the desktop data --------------------------------------------------------------
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
share=$root/usr/share
desktop-file-validate "$share"/applications/*.desktop || fail "desktop-file-validate refused a desktop entry"
grep -qx 'MimeType=application/x-vellumate-card;' "$share/applications/org.vellumate.Vellumat.desktop" ||
  fail "VELLUMAT's desktop entry does not offer the card file type"
grep -qx 'Exec=VELLUMAT %f' "$share/applications/org.vellumate.Vellumat.desktop" || fail "VELLUMAT is not started with the file"
for m in "$share"/metainfo/*.xml; do
  appstreamcli validate --no-net "$m" >"$e2e_tmp/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$e2e_tmp/appstream.log")"
done
xmllint --noout "$share/mime/packages/vellumate.xml" || fail "xmllint refused the MIME package"
identify -format '%w %h' "$share/icons/hicolor/48x48/apps/org.vellumate.Vellumat.png" | grep -qx '48 48' ||
  fail "the 48 px icon is not 48 pixels square"

update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database refused the MIME package"
card_file "$e2e_tmp/card.vmd" 0 "0:Hello"
cp "$e2e_tmp/card.vmd" "$e2e_tmp/card.data"
for f in card.vmd card.data; do
  type=$(XDG_DATA_DIRS="$share:/usr/share" gio info -a standard::content-type "$e2e_tmp/$f" | sed -n 's/.*content-type: //p')
  [ "$type" = application/x-vellumate-card ] || fail "$f is seen as $type"
done

# --- 3. the installed programs ----------------------------------------------------------
cd "$e2e_tmp" || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u VELLUMATE_BIN \
  "$root/usr/bin/vellumat" --print card.vmd --sample --output card.pdf 2>"$e2e_tmp/print.log" ||
  fail "the installed VELLUMAT did not print: $(cat "$e2e_tmp/print.log")"
pdftotext card.pdf - | grep -q Hello || fail "the installed VELLUMAT's print lacks the card's text"

start_xvfb
unset VELLUMATE_BIN

# Started from their menu entries, as a desktop starts them: VELLUMAT with a card.
PATH="$root/usr/bin:$PATH" gio launch "$share/applications/org.vellumate.Vellumat.desktop" "$e2e_tmp/card.vmd" \
  >"$e2e_tmp/launch.log" 2>&1
main=$(wait_window "Vellumate - \(card.vmd\)")
[ -n "$main" ] || fail "VELLUMAT's menu entry did not open the card (log: $(cat "$e2e_tmp/launch.log"))"
press_keys "$main" alt+f
xdotool key x
wait_no_window "Vellumate - " || fail "VELLUMAT started from its menu entry did not end with File > Exit"
PATH="$root/usr/bin:$PATH" gio launch "$share/applications/org.vellumate.Framelet.desktop" >>"$e2e_tmp/launch.log" 2>&1
cliptor=$(wait_window "^Cliptor$")
[ -n "$cliptor" ] || fail "FRAMELET's menu entry started no window titled Cliptor"
kill -TERM "$(xdotool getwindowpid "$cliptor")"
wait_no_window "^Cliptor$" || fail "FRAMELET did not end"

WIN16_TRACE=1 "$root/usr/bin/VELLUMAT" >"$e2e_tmp/run.log" 2>&1 &
pid=$!
chooser=$(wait_pid_window "$pid")
[ -n "$chooser" ] || fail "the installed VELLUMAT showed no chooser (log: $(cat "$e2e_tmp/run.log"))"
press_keys "$chooser" F1
viewer=$(wait_window "VELLUMAT.hlp - Help")
[ -n "$viewer" ] || fail "F1 in the chooser opened no help viewer (log: $(cat "$e2e_tmp/run.log"))"
grep -qF "WinHelp: VELLUMAT.hlp is $root/usr/bin/../share/vellumate/VELLUMAT.hlp" "$e2e_tmp/run.log" ||
  fail "the help file was not found in the installed share folder: $(grep WinHelp "$e2e_tmp/run.log")"
press_keys "$chooser" Return
main=$(wait_window "Vellumate - \(Untitled\)")
[ -n "$main" ] || fail "no main window after the chooser"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --window "$main" alt+h
xdotool key Down Return  # the Help index picture
timeout 20 bash -c "until [ \$(grep -c 'WinHelp: VELLUMAT.hlp is $root' '$e2e_tmp/run.log') -ge 2 ]; do :; done" ||
  fail "Help > Help index did not open the installed help file: $(grep WinHelp "$e2e_tmp/run.log")"
if [ -n "${VELLUMATE_SHOTS:-}" ]; then import -window root "$VELLUMATE_SHOTS/package-help.png"; fi
press_keys "$main" alt+f
xdotool key x
wait_exit "$pid" 20
[ "$exit_code" = 0 ] || fail "the installed VELLUMAT ended with $exit_code"
echo "e2e package: passed"
