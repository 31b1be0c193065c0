#!/usr/bin/env bash
# format_check.sh - every C++ file of the project is as clang-format makes it with
# the project's .clang-format. Names each file that is not and fails.
#
#   tests/checks/format_check.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
format=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "clang-format is not installed" >&2
  exit 1
fi
bad=0
while IFS= read -r f; do
  if ! "$format" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=$((bad + 1))
  fi
done < <(find . \( -path ./build -o -path './.git' -o -path './.*' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
if [ "$bad" -gt 0 ]; then
  echo "$bad file(s) differ from the project's format: clang-format -i them"
  exit 1
fi
echo "format: every file as clang-format makes it"
