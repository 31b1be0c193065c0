#!/usr/bin/env bash
# layers_check.sh - the layer's modules depend one way only.
#
# The core (kernel, USER, GDI, help, the resource compiler) sees no Qt header and
# nothing of the backend, the drivers or the test harness: it knows the desktop only
# through backend/backend.h. The Qt backend (qt/) sees of the core only what it
# implements and the entry points it calls. The printer drivers (drivers/) build on
# GDI's driver interface and the dialog manager, as a driver of the platform does.
# Prints every include that breaks this and fails when there is one.
#
#   tests/checks/layers_check.sh [PLATFORM_DIR]
set -euo pipefail
platform=${1:-$(cd "$(dirname "$0")/../../platform" && pwd)}
cd "$platform"

# Headers of the core anyone may include: plain types and the public API.
plain='win16\.h|gdi/pixels\.h|gdi/region\.h'
# What the backend may include of the core: the interface it implements and the
# named entry points it calls (window and menu records, GDI's object readers, the
# help engine the viewer shows).
backend_allowed="backend/backend\.h|user/entry\.h|gdi/objects\.h|help/help\.h|$plain"
# What a printer driver may include of the core besides (the names of its output
# files typed in its dialogs are the program's characters, made the system's there).
driver_allowed="$backend_allowed|gdi/printer\.h|gdi/dc\.h|user/dialog\.h|kernel/module\.h|kernel/session\.h|kernel/filename\.h"

failures=0
complain() {
  echo "$1"
  failures=$((failures + 1))
}

# check FOLDER PATTERN-OF-FORBIDDEN-INCLUDES
for f in $(find kernel user gdi help rc backend -name '*.h' -o -name '*.cpp' | sort); do
  while IFS= read -r line; do
    complain "core file includes the desktop: $f: $line"
  done < <(grep -nE '^\s*#\s*include\s*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*|qt/[^>"]*|drivers/[^>"]*|testing/[^>"]*)[>"]' "$f" || true)
done

# check_side FOLDER ALLOWED WHAT OWN: OWN are the folders of the side's own headers
# (the drivers draw with the backend's painter; the backend knows no driver).
check_side() {
  local folder=$1 allowed=$2 what=$3 own=$4
  for f in $(find "$folder" -name '*.h' -o -name '*.cpp' | sort); do
    while IFS= read -r line; do
      header=$(sed -E 's/.*#\s*include\s*"([^"]*)".*/\1/' <<<"${line#*:}")
      grep -qE "^($own)/" <<<"$header" && continue
      grep -qE "^($allowed)\$" <<<"$header" || complain "$what includes a header that is none of its entry points: $f: $line"
    done < <(grep -nE '^\s*#\s*include\s*"' "$f" || true)
  done
}
check_side qt "$backend_allowed" "backend file" "qt"
check_side drivers "$driver_allowed" "printer driver" "qt|drivers"

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) cross the layers the wrong way"
  exit 1
fi
echo "layers: every include points the one way"
