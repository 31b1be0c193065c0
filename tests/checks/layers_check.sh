#!/usr/bin/env bash
# layers_check.sh - the layer's modules depend one way only.
#
# The core is a stack: kernel -> gdi -> user -> help. A folder of the core includes
# and calls only folders below it (and its own), the desktop interface
# backend/backend.h and the public API win16.h; the resource compiler (rc) sees only
# the one XPM reader it shares with GDI. No core file sees Qt, the backend, the
# drivers, the start-up (boot) or the test harness. The Qt backend (qt/) sees of the
# core only what it implements and the entry points it calls. The printer drivers
# (drivers/) build on GDI's driver interface and the dialog manager, as a driver of
# the platform does. Prints every include or call that breaks this and fails when
# there is one.
#
#   tests/checks/layers_check.sh [PLATFORM_DIR [OBJECT...]]
#
# With the core's object files (their paths end in kernel/, gdi/, user/ or help/ and
# the source's name), the calls are checked too: no object calls a function that a
# folder above its own defines, nor a function of the Qt backend by its name; and
# with the backend's objects (their paths end in qt/), the backend calls of the
# core's public API only the few calls backend_api names.
set -euo pipefail
platform=${1:-$(cd "$(dirname "$0")/../../platform" && pwd)}
shift || true
objects=("$@")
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
# The core's folders, lowest first.
stack=(kernel gdi user help)
# The public API the backend may call besides the entry points: what it asks of
# the state of windows, focus, keys, menus and colours to show them.
backend_api='IsWindow|GetActiveWindow|GetFocus|GetKeyState|GetMenu|GetSysColor'


failures=0
complain() {
  echo "$1"
  failures=$((failures + 1))
}

level() {
  local i
  for i in "${!stack[@]}"; do [ "${stack[$i]}" = "$1" ] && echo "$i" && return; done
  echo -1
}

# Includes of the core: nothing of the desktop, and no folder above the file's own.
for f in $(find kernel user gdi help rc backend -name '*.h' -o -name '*.cpp' | sort); do
  while IFS= read -r line; do
    complain "core file includes the desktop: $f: $line"
  done < <(grep -nE '^\s*#\s*include\s*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*|qt/[^>"]*|drivers/[^>"]*|testing/[^>"]*|boot/[^>"]*)[>"]' "$f" || true)
  own=${f%%/*}
  mine=$(level "$own")
  while IFS= read -r line; do
    header=$(sed -E 's/.*#\s*include\s*"([^"]*)".*/\1/' <<<"${line#*:}")
    folder=${header%%/*}
    [ "$folder" = "$header" ] && continue  # a header beside the file
    case "$own" in
      rc) grep -qE '^(gdi/xpm\.h|\.\./include/win16\.h)$' <<<"$header" ||
            complain "the resource compiler includes a header of the layer: $f: $line"
          continue ;;
      backend) grep -qE "^($plain|backend/backend\.h)\$" <<<"$header" ||
            complain "the desktop interface includes more than plain types: $f: $line"
          continue ;;
    esac
    theirs=$(level "$folder")
    [ "$theirs" -gt "$mine" ] && complain "core file includes a folder above its own ($own < $folder): $f: $line"
  done < <(grep -nE '^\s*#\s*include\s*"' "$f" || true)
done

# Calls of the core, from the objects' symbols: which folder defines each function,
# and whether an object of a lower folder calls it. One nm reads every object; awk
# weighs each call: a core object calling a folder above its own or the Qt side by
# name, and a backend object calling more of the public API than backend_api.
if [ ${#objects[@]} -gt 0 ]; then
  while IFS= read -r line; do
    complain "$line"
  done < <(
    {
      nm -C -A --defined-only "${objects[@]}" | sed -E 's/^([^:]*):[0-9a-f]+ ([TW]) /D\t\1\t/; t; d'
      nm -C -A --undefined-only "${objects[@]}" | sed -E 's/^([^:]*): +U /U\t\1\t/; t; d'
    } | awk -F'\t' -v order="${stack[*]}" -v api="^($backend_api)\\(" '
      BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) level[names[i]] = i }
      function folder(path, parts, k) { k = split(path, parts, "/"); return parts[k - 1] }
      function base(path, parts, k) { k = split(path, parts, "/"); return parts[k] }
      $1 == "D" { f = folder($2); if (f in level) def[$3] = f; next }
      { calls[++c] = $2 "\t" $3 }
      END {
        for (i = 1; i <= c; i++) {
          split(calls[i], x, "\t"); f = folder(x[1]); s = x[2]
          if (f in level) {
            if (s ~ /^platform::qt::/)
              print "core object calls the Qt backend by name instead of the installed desktop: " base(x[1]) ": " s
            else if ((s in def) && level[def[s]] > level[f])
              print "core object calls a folder above its own (" f " < " def[s] "): " base(x[1]) ": " s
          } else if (f == "qt" && (s in def) && s !~ /^platform::/ && s !~ api) {
            print "backend object calls the public API past its entry points: " base(x[1]) ": " s
          }
        }
      }' | sort -u
  )
fi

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
  echo "$failures include(s) or call(s) cross the layers the wrong way"
  exit 1
fi
echo "layers: every include${objects:+ and every call} points the one way"
