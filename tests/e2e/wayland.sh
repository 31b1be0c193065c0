# wayland.sh - sourced by the end-to-end tests of a Wayland session: a model of one
# that runs headless, as the unprivileged user the test runs as.
#
#   start_wayland_session  starts sway ($wayland_outputs headless outputs, 1 if
#                          unset, side by side, each of which X clients see as
#                          1280x1024, at the scale $wayland_scale, 1 if unset;
#                          pixman renderer; Xwayland) with a wallpaper of coloured
#                          blocks drawn natively by swaybg ($wall, a PNG), and
#                          PipeWire; exports WAYLAND_DISPLAY, DISPLAY (Xwayland) and
#                          the session's variables, and hands them to D-Bus
#                          activation, so the desktop portal and its backends start
#                          into the session
#   stop_wayland_session   ends sway, its Xwayland and PipeWire
# Call it inside a D-Bus session of its own (dbus-run-session). Every wait is for a
# condition, bounded.

# Source tests/e2e/xvfb.sh first, for its helpers and its private folders.
wayland_tmp=$e2e_tmp
export HOME=$e2e_tmp/home
mkdir -p -m 0700 "$HOME"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
# The gtk backend needs no accessibility bus.
export NO_AT_BRIDGE=1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

session_pids=()

# start_service NAME COMMAND...: runs COMMAND, the service that owns NAME on the
# session bus, and waits until it does.
start_service() {
  local name=$1
  shift
  "$@" >>"$wayland_tmp/services.log" 2>&1 &
  session_pids+=($!)
  timeout 20 bash -c 'until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetNameOwner "$1" >/dev/null 2>&1; do sleep 0.05; done' _ "$name" ||
    { echo "$name did not start: $(cat "$wayland_tmp/services.log")"; return 1; }
}

stop_wayland_session() {
  local p
  for p in "${session_pids[@]}" ${sway_pid:-}; do kill "$p" 2>/dev/null; done
  for p in "${session_pids[@]}" ${sway_pid:-}; do timeout 10 tail --pid="$p" -f /dev/null; done
  sway_pid="" session_pids=()
  # The portal's document store is a FUSE file system in the runtime folder.
  fusermount -u -z "$XDG_RUNTIME_DIR/doc" 2>/dev/null
  return 0
}

# Eight by eight blocks of 160 x 128 pixels, each of its own colour.
make_wallpaper() {
  wall=$wayland_tmp/wall.png
  local draw=() i j
  for i in 0 1 2 3 4 5 6 7; do
    for j in 0 1 2 3 4 5 6 7; do
      draw+=(-fill "rgb($((i * 32 + 10)),$((j * 32 + 5)),$(((i + j) * 15 + 3)))"
        -draw "rectangle $((i * 160)),$((j * 128)) $((i * 160 + 159)),$((j * 128 + 127))")
    done
  done
  convert -size 1280x1024 xc:white "${draw[@]}" -depth 8 "PNG24:$wall" || return 1
}

start_wayland_session() {
  make_wallpaper || { echo "could not make the wallpaper"; return 1; }
  rm -f "$wayland_tmp/session.env"
  local scale=${wayland_scale:-1} n
  for n in $(seq 1 "${wayland_outputs:-1}"); do
    echo "output HEADLESS-$n resolution $((1280 * scale))x$((1024 * scale)) position $(((n - 1) * 1280)) 0" \
      "scale $scale bg $wall stretch"
  done >"$wayland_tmp/sway.conf"
  cat >>"$wayland_tmp/sway.conf" <<CONF
xwayland force
exec env >$wayland_tmp/session.env
CONF
  WLR_HEADLESS_OUTPUTS=${wayland_outputs:-1} sway -c "$wayland_tmp/sway.conf" >"$wayland_tmp/sway.log" 2>&1 &
  sway_pid=$!
  timeout 20 bash -c 'until grep -q "^DISPLAY=" "$1" 2>/dev/null; do kill -0 "$2" || exit 1; sleep 0.05; done' \
    _ "$wayland_tmp/session.env" "$sway_pid" || { echo "sway did not start"; cat "$wayland_tmp/sway.log"; return 1; }
  export WAYLAND_DISPLAY=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$wayland_tmp/session.env")
  export DISPLAY=$(sed -n 's/^DISPLAY=//p' "$wayland_tmp/session.env")
  export SWAYSOCK=$(sed -n 's/^SWAYSOCK=//p' "$wayland_tmp/session.env")
  timeout 20 bash -c 'until xprop -root >/dev/null 2>&1; do sleep 0.05; done' ||
    { echo "Xwayland takes no clients"; cat "$wayland_tmp/sway.log"; return 1; }
  dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR HOME SWAYSOCK NO_AT_BRIDGE || return 1
  # PipeWire, which the portal and its wlr backend need, stays off D-Bus: starting,
  # it would ask for the portal, which starting waits for PipeWire; and without a
  # bus it would look for one through X. It serves once it answers pw-cli.
  env -u DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/no-bus" pipewire \
    >"$wayland_tmp/pipewire.log" 2>&1 &
  session_pids+=($!)
  timeout 20 bash -c 'until timeout 5 pw-cli info 0 >/dev/null 2>&1; do sleep 0.05; done' ||
    { echo "PipeWire did not start"; cat "$wayland_tmp/pipewire.log"; return 1; }
  # The portal and its backends, started here rather than by D-Bus, so that each
  # is known to serve before the next needs it.
  start_service org.freedesktop.impl.portal.desktop.wlr /usr/libexec/xdg-desktop-portal-wlr &&
    start_service org.freedesktop.impl.portal.desktop.gtk /usr/libexec/xdg-desktop-portal-gtk &&
    start_service org.freedesktop.portal.Desktop /usr/libexec/xdg-desktop-portal
}

