#!/usr/bin/env bash
# dev.sh - set up, build, start and test Vellumate on a Debian 12 machine.
#
#   scripts/dev.sh run [PROGRAM [ARGS...]]  install what is missing, build both programs,
#                         start PROGRAM (VELLUMAT, the default, or FRAMELET) with ARGS
#   scripts/dev.sh test   install what is missing, build with sanitizers, run every test
#   scripts/dev.sh package  install what is missing, make the Debian package (Release)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

run_packages="build-essential cmake pkg-config qt6-base-dev libcups2-dev libfontconfig-dev libxcb1-dev zlib1g-dev fonts-dejavu-core"
# Making and checking the Debian package.
package_packages="dpkg-dev lintian desktop-file-utils appstream libxml2-utils shared-mime-info libglib2.0-bin"
test_packages="$run_packages libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev xvfb openbox x11-xkb-utils xdotool xclip poppler-utils imagemagick x11-utils cups printer-driver-cups-pdf fonts-urw-base35 procps time python3-xlib dbus at-spi2-core python3-pyatspi"
# A model Wayland session for the end-to-end tests (tests/e2e/wayland.sh).
test_packages="$test_packages sway xwayland swaybg grim pipewire pipewire-bin xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk qt6-wayland python3-gi"

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  # Another install on the machine may hold dpkg's lock for a while: wait for it.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
}

test_packages="$test_packages $package_packages"

jobs=$(nproc 2>/dev/null || echo 2)

case "${1:-}" in
  run)
    install_missing $run_packages
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELLUMATE_TESTS=OFF -DVELLUMATE_BENCH=OFF >/dev/null
    cmake --build build/release -j "$jobs" --target VELLUMAT FRAMELET help_files
    program=${2:-VELLUMAT}
    case "$program" in
      VELLUMAT|FRAMELET) ;;
      *) echo "usage: scripts/dev.sh run [VELLUMAT|FRAMELET] [ARGS...]" >&2; exit 2 ;;
    esac
    shift $(( $# > 1 ? 2 : 1 ))
    exec "build/release/bin/$program" "$@"
    ;;
  package)
    install_missing $run_packages dpkg-dev
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELLUMATE_TESTS=OFF -DVELLUMATE_BENCH=OFF >/dev/null
    cmake --build build/release -j "$jobs"
    cd build/release
    cpack -G DEB
    ;;
  test)
    install_missing $test_packages
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVELLUMATE_SANITIZE=ON -DVELLUMATE_FUZZ=ON >/dev/null
    cmake --build build/test -j "$jobs"
    cd build/test
    ctest --output-on-failure -j "$jobs" --timeout 300
    ;;
  *)
    echo "usage: scripts/dev.sh run [VELLUMAT|FRAMELET] [ARGS...] | test | package" >&2
    exit 2
    ;;
esac
