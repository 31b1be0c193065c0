#!/usr/bin/env bash
# layers_check_test.sh - layers_check.sh fails on each kind of back edge: a core
# file that includes a folder above its own, one that includes the desktop, an
# object of a lower folder that calls a function of a higher one, an object that
# calls the Qt backend by name, and a backend object that calls more of the public
# API than it may.
#
#   tests/checks/layers_check_test.sh PLATFORM_DIR CORE_OBJECT...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
platform=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

bash "$here/layers_check.sh" "$platform" "$@" >"$tmp/clean.log" || fail "the tree as it is fails: $(cat "$tmp/clean.log")"

# expect_refused NAME PATTERN-OF-THE-COMPLAINT: the check, run on $tmp/platform and
# the objects in $tmp/objects, fails with a line that names the back edge.
expect_refused() {
  if bash "$here/layers_check.sh" "$tmp/platform" "${objects[@]}" >"$tmp/$1.log" 2>&1; then
    fail "$1: the check passed"
  elif ! grep -qE "$2" "$tmp/$1.log"; then
    fail "$1: the check failed without naming the edge: $(cat "$tmp/$1.log")"
  fi
}
fresh_tree() {
  rm -rf "$tmp/platform"
  cp -r "$platform" "$tmp/platform"
}
objects=("$@")

fresh_tree
sed -i '0,/^#include "/s//#include "user\/window.h"\n#include "/' "$tmp/platform/gdi/dc.cpp"
expect_refused gdi-includes-user 'includes a folder above its own \(gdi < user\): gdi/dc.cpp'

fresh_tree
sed -i '0,/^#include "/s//#include "help\/help.h"\n#include "/' "$tmp/platform/kernel/profile.cpp"
expect_refused kernel-includes-help 'includes a folder above its own \(kernel < help\): kernel/profile.cpp'

fresh_tree
sed -i '0,/^#include "/s//#include "drivers\/driver.h"\n#include "/' "$tmp/platform/user/window.cpp"
expect_refused user-includes-a-driver 'core file includes the desktop: user/window.cpp'

# with_object FOLDER SOURCE: the real tree, and the real objects plus one compiled
# from SOURCE as if it were a file of FOLDER.
with_object() {
  fresh_tree
  mkdir -p "$tmp/objects/$1"
  echo "$2" | c++ -x c++ -c - -o "$tmp/objects/$1/injected.cpp.o"
  objects=("${real_objects[@]}" "$tmp/objects/$1/injected.cpp.o")
}
real_objects=("$@")

# A GDI object that calls USER's GetSystemMetrics.
with_object gdi 'short GetSystemMetrics(short); int screenWidthThroughUser() { return GetSystemMetrics(0); }'
expect_refused gdi-calls-user 'calls a folder above its own \(gdi < user\): injected.cpp.o: GetSystemMetrics\(short\)'

# A USER object that calls the Qt backend by name, past the installed desktop.
with_object user 'namespace platform::qt { int screenWidth(); } int widthPastTheDesktop() { return platform::qt::screenWidth(); }'
expect_refused user-calls-qt 'calls the Qt backend by name instead of the installed desktop: injected.cpp.o: platform::qt::screenWidth\(\)'

# A backend object that moves a window itself through the public API.
with_object qt 'unsigned short SetFocus(unsigned short); void focusFromTheBackend() { SetFocus(1); }'
expect_refused qt-calls-the-api 'backend object calls the public API past its entry points: injected.cpp.o: SetFocus\(unsigned short\)'

[ "$failures" -eq 0 ] || exit 1
echo "layers check: 6 passed, 0 failed"
