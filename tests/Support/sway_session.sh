# A headless sway of its own for the Wayland desktop tests, sourced by them:
# sway on the headless backend with the pixman renderer and no input devices,
# XWayland for X programs, private home, data, settings and runtime folders,
# and helpers to start programs in it and move the focus. The helpers to
# skip, wait and fail, and the cleanup of everything started, are the X
# desktop tests' (desktop_session.sh).
#
# sway refuses to run as root. Run as root (as in CI), sway and every program
# started through `as_user` run as the unprivileged user nobody instead.
source "$(dirname "${BASH_SOURCE[0]}")/../App/Desktop/desktop_session.sh"

as_user_prefix=()
as_user() { "${as_user_prefix[@]}" "$@"; }
# The same in the background. The process id kept in `pids` is the program's
# own (setpriv and env replace themselves with it), so the cleanup ends it; a
# background function would leave only a subshell's id, and the program running.
as_user_bg() {
    "${as_user_prefix[@]}" "$@" &
    pids+=($!)
}

# Prints a path of the build's program $1 that `as_user` can run: the program
# itself where that user reaches it, else the same program in a copy of the
# build installed into the session's folder (a checkout in a home folder
# closed to others, say). Prints nothing when there is no such copy; then
# $tmp/build-copy.log says why.
reachable_program() {
    local program=$1 build copy
    if as_user test -x "$program"; then
        echo "$program"
        return
    fi
    build=$(dirname "$program")
    while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
    if [ ! -f "$build/CMakeCache.txt" ]; then
        echo "no build folder holds $program" >"$tmp/build-copy.log"
        return
    fi
    cmake --install "$build" --prefix "$tmp/build-copy" >"$tmp/build-copy.log" 2>&1 || return 0
    copy="$tmp/build-copy/bin/$(basename "$program")"
    if as_user test -x "$copy"; then
        echo "$copy"
    else
        echo "$copy is missing or closed to $(as_user id -un)" >>"$tmp/build-copy.log"
    fi
}

# Replaces the program's path in the variable named $1 with one `as_user` can
# run (reachable_program); without one the test fails, naming the program
# as $2.
reach_or_fail() {
    local path
    path=$(reachable_program "${!1}")
    [ -n "$path" ] || fail "$2 cannot run as $(as_user id -un): $(cat "$tmp/build-copy.log")"
    printf -v "$1" '%s' "$path"
}
# The same, but without one the test is skipped.
reach_or_skip() {
    local path
    path=$(reachable_program "${!1}")
    [ -n "$path" ] || {
        echo "skipped: the user sway runs as ($(as_user id -un)) cannot reach the build," \
            "and no copy of it could be installed: $(tail -n 3 "$tmp/build-copy.log")"
        exit 77
    }
    printf -v "$1" '%s' "$path"
}

# True once sway shows a window with that app_id (native) or class (X11).
sway_has_window() { as_user swaymsg -t get_tree | grep -qE "\"(app_id|class)\": \"$1\""; }
# Focuses the window with that app_id (native) or class (X11).
sway_focus() {
    as_user swaymsg "[app_id=\"^$1\$\"] focus" >/dev/null 2>&1 ||
        as_user swaymsg "[class=\"^$1\$\"] focus" >/dev/null 2>&1
}

# Makes the private folders, owned by the user `as_user` runs as, and points
# the environment at them.
use_private_folders() {
    local folder
    if [ "$(id -u)" -eq 0 ]; then
        as_user_prefix=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
        chmod 755 "$tmp"
    fi
    for folder in home config data runtime log; do
        mkdir -p "$tmp/$folder"
        [ "$(id -u)" -eq 0 ] && chown 65534:65534 "$tmp/$folder"
    done
    chmod 700 "$tmp/runtime"
    export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
    export XDG_RUNTIME_DIR="$tmp/runtime"
}

# Starts a bus as the user; its address goes to `bus_address`.
start_user_bus() {
    local pid
    { read -r bus_address && read -r pid; } < <(as_user dbus-daemon --session --fork \
        --print-address=1 --print-pid=1)
    [ -n "$pid" ] || fail "a bus did not start"
    pids+=("$pid")
}

# Starts sway (and, through it, XWayland) and points the environment at it
# and at the private folders: WAYLAND_DISPLAY, DISPLAY, SWAYSOCK.
start_sway() {
    use_private_folders
    export XDG_CURRENT_DESKTOP=sway
    unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM
    # No session bus. Said outright: left unset beside XWayland's display,
    # libdbus forks to run dbus-launch and make one, and under the sanitizer
    # build such a fork of a many-threaded program can hang in the child.
    export DBUS_SESSION_BUS_ADDRESS=disabled:

    printf '%s\n' 'xwayland enable' 'output HEADLESS-1 resolution 1280x720' >"$tmp/sway.conf"
    chmod 644 "$tmp/sway.conf"
    as_user_bg env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$tmp/sway.conf" >"$tmp/sway.log" 2>&1
    sway_socket() { ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1; }
    sway_listens() { [ -n "$(sway_socket)" ]; }
    waitfor 15 sway_listens || fail "sway did not start: $(tail -n 5 "$tmp/sway.log")"
    SWAYSOCK=$(sway_socket)
    local wayland
    wayland=$(ls "$XDG_RUNTIME_DIR" | grep -E '^wayland-[0-9]+$' | head -n 1)
    [ -n "$wayland" ] || fail "sway made no Wayland socket"
    export SWAYSOCK WAYLAND_DISPLAY="$wayland"

    # XWayland's display is known only to the programs sway starts.
    as_user swaymsg exec "printenv DISPLAY > $tmp/runtime/x-display" >/dev/null ||
        fail "sway did not take a command"
    waitfor 10 grep -q ':' "$tmp/runtime/x-display" || fail "sway runs no XWayland"
    export DISPLAY
    DISPLAY=$(head -n 1 "$tmp/runtime/x-display")
}
