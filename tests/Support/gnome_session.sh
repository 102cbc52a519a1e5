# A headless GNOME Shell of its own for the GNOME desktop tests, sourced by
# them: GNOME Shell as a Wayland compositor on one virtual monitor, XWayland
# for X programs, a session bus of its own and a stand-in for the system bus
# (so that nothing of the machine's, its login manager say, is asked), all
# run as the user `as_user` runs as (sway_session.sh), with private folders.
source "$(dirname "${BASH_SOURCE[0]}")/sway_session.sh"

gnome_width=1366
gnome_height=768

# Starts GNOME Shell and points the environment at it: WAYLAND_DISPLAY,
# DISPLAY and XAUTHORITY (XWayland's), DBUS_SESSION_BUS_ADDRESS.
start_gnome_shell() {
    use_private_folders
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_QPA_PLATFORM
    # XWayland's socket goes into /tmp/.X11-unix, which only root may make.
    if [ ! -d /tmp/.X11-unix ] && [ "$(id -u)" -eq 0 ]; then
        mkdir -m 1777 /tmp/.X11-unix
    fi
    if ! as_user test -w /tmp/.X11-unix; then
        echo "skipped: /tmp/.X11-unix is missing or closed to $(as_user id -un), so GNOME Shell runs no XWayland"
        exit 77
    fi
    # The Shell warns once per user that it cannot lock the screen; the
    # banner would sit where the tests look.
    as_user mkdir -p "$XDG_DATA_HOME/gnome-shell"
    as_user touch "$XDG_DATA_HOME/gnome-shell/lock-warning-shown"

    start_user_bus
    export DBUS_SYSTEM_BUS_ADDRESS=$bus_address
    start_user_bus
    export DBUS_SESSION_BUS_ADDRESS=$bus_address
    as_user_bg gnome-shell --headless --wayland --wayland-display=wayland-gnome \
        --virtual-monitor "${gnome_width}x${gnome_height}" >"$tmp/gnome-shell.log" 2>&1
    gnome_shell_pid=${pids[-1]}
    gnome_started() {
        grep -q "GNOME Shell started" "$tmp/gnome-shell.log" && return 0
        end_hung_children
        return 1
    }
    waitfor 90 gnome_started || fail "GNOME Shell did not start: $(tail -n 30 "$tmp/gnome-shell.log")"
    [ ! -s "$tmp/hung-children.log" ] || cat "$tmp/hung-children.log"
    export WAYLAND_DISPLAY=wayland-gnome DISPLAY XAUTHORITY
    DISPLAY=$(grep -o 'Using public X11 display :[0-9]*' "$tmp/gnome-shell.log" | grep -o ':[0-9]*')
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
    [ -n "$DISPLAY" ] && [ -n "$XAUTHORITY" ] || fail "GNOME Shell runs no XWayland"
}

# As it starts, the Shell starts the input method's daemon, running script in
# the forked child before the daemon's program takes over; on a busy machine
# that child can hang for good, and the Shell waits on it. A child still the
# Shell after 5 s is such a one: ended, it lets the Shell go on as when the
# daemon cannot start. Each is noted in hung-children.log.
end_hung_children() {
    local child age
    for child in $(pgrep -x -P "$gnome_shell_pid" gnome-shell); do
        age=$(ps -o etimes= -p "$child") || continue
        if [ "$age" -ge 5 ]; then
            kill -9 "$child" 2>/dev/null &&
                echo "note: a child of GNOME Shell hung before it ran its program: ended" \
                    >>"$tmp/hung-children.log"
        fi
    done
}

# Starts GNOME Shell for a test of lumaret ($bin) with the Shell's probe
# ($probe_bin), both made runnable by the user (`probe` runs the probe), and
# closes the overview the Shell starts in.
start_gnome_shell_for_test() {
    start_gnome_shell
    reach_or_fail bin lumaret
    reach_or_fail probe_bin "the probe"
    waitfor 15 probe leave-overview || fail "the Shell's overview did not close"
}
probe() { as_user "$probe_bin" "$@"; }

# Ends GNOME Shell while its buses are still there: without them it ends
# before it takes XWayland's socket and lock files away. The cleanup calls it.
stop_session() {
    [ -n "${gnome_shell_pid:-}" ] || return 0
    kill "$gnome_shell_pid" 2>/dev/null || return 0
    shell_ended() { ! kill -0 "$gnome_shell_pid" 2>/dev/null; }
    waitfor 10 shell_ended || kill -9 "$gnome_shell_pid" 2>/dev/null
    wait "$gnome_shell_pid" 2>/dev/null
    gnome_shell_pid=""
}
