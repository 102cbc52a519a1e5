# A desktop of its own for the desktop tests, sourced by them: a free display
# on Xvfb with a window manager (openbox) and a tray host (trayer), a private
# home and runtime folder, and helpers to wait, fail and find the tray icon
# and the panel. Everything started is stopped and the files removed on exit.

# Exits with 77 (skipped) unless every named tool is installed.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

tmp=$(mktemp -d)
pids=()
cleanup() {
    # A session that must end before the rest (its buses, say) ends first.
    if declare -F stop_session >/dev/null; then stop_session; fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- lumaret's log"
    cat "$tmp/lumaret.log" 2>/dev/null | tail -n ${LOG_LINES:-40}
    exit 1
}
# Polls `$@` every 0.05 s for up to `limit` seconds.
waitfor() {
    local limit=$1
    shift
    local tries=$((limit * 20))
    for ((t = 0; t < tries; t++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.05
    done
    return 1
}
# Runs `$@` until it succeeds, for up to LIMIT seconds; each try may be slow.
within() {
    local end=$((SECONDS + $1))
    shift
    while ((SECONDS < end)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
panel_window() { xdotool search --onlyvisible --name '^Lumaret$' | head -n 1; }
# A window of ours larger than the tray icon other than the panel ($panel, when
# set): an open menu, an alert.
other_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname lumaret); do
        [ "$id" = "${panel:-}" ] && continue
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -gt 64 ] && [ "$HEIGHT" -gt 64 ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
welcome_window() { xdotool search --onlyvisible --name '^Welcome to Lumaret$' | head -n 1; }
welcome_hidden() { [ -z "$(welcome_window)" ]; }
panel_visible() { [ -n "$(panel_window)" ]; }
panel_hidden() { [ -z "$(panel_window)" ]; }
# The window's frame, "x y width height", from the window's place and the
# frame the window manager says it drew around it.
frame_of() {
    local info x y w h l r t b
    info=$(xwininfo -id "$1") || return 1
    x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
    w=$(awk '/Width:/ { print $2 }' <<<"$info")
    h=$(awk '/Height:/ { print $2 }' <<<"$info")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    [ -n "${b:-}" ] || return 1
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Whether that frame lies wholly on the screen.
frame_on_screen() {
    local fx fy fw fh sw sh
    read -r fx fy fw fh < <(frame_of "$1") || return 1
    read -r sw sh < <(xdotool getdisplaygeometry) || return 1
    [ -n "${fh:-}" ] && [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] &&
        [ $((fx + fw)) -le "$sw" ] && [ $((fy + fh)) -le "$sh" ]
}
# Whether that frame lies wholly inside the work area (_NET_WORKAREA: the
# screen less the docks' struts and the window manager's margins).
frame_in_work_area() {
    local fx fy fw fh ax ay aw ah
    read -r fx fy fw fh < <(frame_of "$1") || return 1
    read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | sed 's/.*= //' | tr -d ',' | cut -d' ' -f1-4) ||
        return 1
    [ -n "${fh:-}" ] && [ -n "${ah:-}" ] && [ "$fx" -ge "$ax" ] && [ "$fy" -ge "$ay" ] &&
        [ $((fx + fw)) -le $((ax + aw)) ] && [ $((fy + fh)) -le $((ay + ah)) ]
}
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= //' | cut -d, -f1-4 | tr -d ' '; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }

# The tray icon: the small window of ours that the tray holds, as "x y w h".
tray_icon() {
    local id
    for id in $(xdotool search --classname lumaret); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -gt 1 ] && [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ]; then
            echo "$X $Y $WIDTH $HEIGHT"
            return 0
        fi
    done
    return 1
}

# Runs trayer with `$@` at the top right and waits for its window; its
# process id goes to tray_pid. Under a heavy load trayer now and then ends
# before it maps its window: it is started once more then, and its own words
# are shown if that fails too.
launch_trayer() {
    local attempt
    for attempt in 1 2; do
        trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
            --SetPartialStrut true --expand true "$@" >"$tmp/trayer.log" 2>&1 &
        tray_pid=$!
        pids+=($tray_pid)
        if waitfor 20 tray_window_or_exit "$tray_pid"; then
            xdotool search --classname trayer >/dev/null 2>&1 && return 0
        fi
        kill "$tray_pid" 2>/dev/null || true
    done
    echo "--- trayer's output"
    cat "$tmp/trayer.log"
    fail "trayer did not start"
}
# True once trayer's window exists or its process has ended.
tray_window_or_exit() {
    xdotool search --classname trayer >/dev/null 2>&1 || ! kill -0 "$1" 2>/dev/null
}

# Starts a tray host (trayer) at the top right; `dark` gives it a dark
# background. Its process id goes to tray_pid.
start_tray() {
    if [ "${1:-}" = dark ]; then
        launch_trayer --tint 0x202020 --transparent true --alpha 0
    else
        launch_trayer --tint 0xeeeeee --transparent true --alpha 0
    fi
}

# Starts the X server, the window manager and (unless `notray` is given) the
# tray host, and points the environment at them and at the private folders.
# The screen is 1280x800 unless DESKTOP_SCREEN gives another size (WIDTHxHEIGHT).
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# True once openbox runs or its process ($1) has ended.
wm_running_or_exit() { wm_running || ! kill -0 "$1" 2>/dev/null; }
# Starts the X server and waits until it answers; its display goes to
# `display`, its process id to xvfb_pid.
launch_xvfb() {
    # The server picks a free display itself and writes its number: tests that
    # start at the same time cannot take the same one. By default it resets
    # when its last client leaves, and a reset drops every connection not yet
    # set up: openbox, connecting just as the probe below leaves, would be
    # turned away ("Failed to open the display"). -noreset keeps it up.
    Xvfb -displayfd 3 -screen 0 "${DESKTOP_SCREEN:-1280x800}x24" -nolisten tcp -noreset \
        3>"$tmp/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    pids+=($xvfb_pid)
    waitfor 20 grep -q '[0-9]' "$tmp/display" || fail "Xvfb did not start"
    display=":$(head -n 1 "$tmp/display")"
    DISPLAY="$display" waitfor 20 xdotool getdisplaygeometry || fail "Xvfb did not start"
}
start_desktop() {
    mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/runtime"
    chmod 700 "$tmp/runtime"
    export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
    export XDG_RUNTIME_DIR="$tmp/runtime"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    export QT_QPA_PLATFORM=xcb

    # DESKTOP_TOP_MARGIN keeps that many pixels at the top out of the work
    # area, as a top panel's strut does. DESKTOP_FOCUS_NEW=no has openbox
    # give a new window the focus only when the window asks for it, as many
    # window managers do.
    local edits=()
    [ -n "${DESKTOP_TOP_MARGIN:-}" ] &&
        edits+=(-e "/<margins>/,/<\/margins>/ s|<top>[0-9]*</top>|<top>$DESKTOP_TOP_MARGIN</top>|")
    [ -n "${DESKTOP_FOCUS_NEW:-}" ] &&
        edits+=(-e "s|<focusNew>[a-z]*</focusNew>|<focusNew>$DESKTOP_FOCUS_NEW</focusNew>|")
    if ((${#edits[@]})); then
        mkdir -p "$XDG_CONFIG_HOME/openbox"
        sed "${edits[@]}" /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
    fi
    # As in a real session, programs start once the window manager runs: a
    # window mapped while openbox is still starting can be left unmapped.
    # Should openbox still find no display, the session starts over on a new
    # server, once; its own words are shown if that fails too.
    local attempt wm_pid
    for attempt in 1 2; do
        launch_xvfb
        export DISPLAY="$display"
        openbox >"$tmp/openbox.log" 2>&1 &
        wm_pid=$!
        pids+=($wm_pid)
        if waitfor 20 wm_running_or_exit "$wm_pid" && wm_running; then
            break
        fi
        kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true
        if [ "$attempt" = 2 ]; then
            echo "--- openbox's output"
            cat "$tmp/openbox.log"
            fail "openbox did not start"
        fi
    done
    if [ "${1:-}" != notray ]; then
        launch_trayer --transparent false
    fi
}

# Starts a private session bus and points the environment at it. Services it
# activates (the accessibility bus, for one) end when it ends.
start_session_bus() {
    local address pid
    { read -r address && read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    [ -n "$pid" ] || fail "the session bus did not start"
    pids+=("$pid")
    export DBUS_SESSION_BUS_ADDRESS="$address"
}
