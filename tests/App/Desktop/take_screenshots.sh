#!/usr/bin/env bash
# Takes the screenshots in docs/ of the real application on a real X server
# (see desktop_session.sh), in the light and the dark appearance (a settings
# portal of our own on a private session bus says which): the welcome
# window, the panel's main page, an open action menu, every sub-page and the
# alert of "Restore…". Run by hand after a build, from the repository:
#   tests/App/Desktop/take_screenshots.sh build docs [INSTALLED_PROGRAM]
# INSTALLED_PROGRAM, such as /usr/local/bin/lumaret after
# `cmake --install build --prefix /usr/local`, is the program shown, so that
# the welcome window's commands name the paths a user sees.
set -uo pipefail
build=$(realpath "${1:?usage: take_screenshots.sh BUILD_FOLDER DOCS_FOLDER [INSTALLED_PROGRAM]}")
docs=$(realpath "${2:?usage: take_screenshots.sh BUILD_FOLDER DOCS_FOLDER [INSTALLED_PROGRAM]}")
bin=${3:-$build/App/lumaret}
probe=$build/tests/App/Desktop/desktop_pixels
portal=$build/tests/App/Desktop/desktop_portal
source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool xwininfo dbus-daemon
start_desktop

read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
    tr '\n' ' ')
[ -n "${bus_pid:-}" ] || fail "dbus-daemon did not start"
pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS="$bus_address" LUMARET_LOG_STDERR=1

# The window's area on the screen, without the window manager's frame.
shot_window() { # FILE WINDOW_ID
    local info x y w h
    info=$(xwininfo -id "$2") || fail "no window $2"
    x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
    w=$(awk '/Width:/ { print $2 }' <<<"$info")
    h=$(awk '/Height:/ { print $2 }' <<<"$info")
    "$probe" shot "$1" "$x" "$y" "$w" "$h" || fail "no screenshot $1"
    echo "took $(basename "$1") (${w}x${h})"
}
# A visible window of ours, other than the panel and the tray icon.

for appearance in light dark; do
    scheme=$([ "$appearance" = dark ] && echo 1 || echo 2)
    rm -rf "$XDG_CONFIG_HOME/lumaret" "$tmp/log"
    # The portal serves until its input closes.
    rm -f "$tmp/portal-in"
    mkfifo "$tmp/portal-in"
    "$portal" "$scheme" <"$tmp/portal-in" >"$tmp/portal.out" 2>&1 &
    portal_pid=$!
    exec 5>"$tmp/portal-in"
    waitfor 15 grep -q serving "$tmp/portal.out" || fail "the settings portal did not start"

    # Without the permission the welcome window shows, as on a first launch:
    # the module loaded (the node is there, but cannot be opened for writing:
    # a folder stands in, as root may write any file) and the pad unreadable.
    # Then both nodes come and the permission with them.
    rm -rf "$tmp/dev"
    mkdir -p "$tmp/dev/input" "$tmp/dev/uinput"
    echo '{"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"node":"input/event5"}}' \
        >"$tmp/pad.jsonl"
    export LUMARET_DEVICE_ROOT="$tmp/dev" LUMARET_TOUCH_REPLAY="$tmp/pad.jsonl"
    export LUMARET_EVENT_LOG="$tmp/log/events.jsonl"
    "$bin" >"$tmp/lumaret.log" 2>&1 &
    app=$!
    waitfor 15 xdotool search --onlyvisible --name '^Welcome to Lumaret$' ||
        fail "the welcome window did not show"
    sleep 0.5
    welcome=$(xdotool search --onlyvisible --name '^Welcome to Lumaret$' | head -n 1)
    shot_window "$docs/welcome-$appearance.png" "$welcome"
    mkdir -p "$tmp/log"
    rmdir "$tmp/dev/uinput"
    touch "$tmp/dev/uinput" "$tmp/dev/input/event5"
    waitfor 15 grep -q "welcome window: input access allowed" "$tmp/lumaret.log" ||
        fail "the welcome window did not turn ready"
    sleep 0.5
    xdotool windowactivate --sync "$welcome" key Return 2>/dev/null
    sleep 0.5

    waitfor 20 tray_icon || fail "the tray holds no icon"
    read -r tray_x tray_y tray_w tray_h < <(tray_icon)
    xdotool mousemove $((tray_x + tray_w / 2)) $((tray_y + tray_h / 2)) click 1
    waitfor 20 panel_visible || fail "the panel did not open"
    sleep 0.6
    panel=$(panel_window)
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    px=$X py=$Y
    xdotool mousemove $((px + 170)) $((py + 210)) # over the caption, no row lit
    sleep 0.3
    shot_window "$docs/panel-$appearance.png" "$panel"

    # The right edge's menu, open over the panel; then Brightness is chosen,
    # so that "Restore…" has something to restore.
    xdotool mousemove $((px + 230)) $((py + 250)) click 1
    waitfor 20 other_window || fail "the pop-up opened no menu"
    sleep 0.4
    menu=$(other_window)
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
    left=$((mx < px ? mx : px))
    "$probe" shot "$docs/menu-$appearance.png" "$left" "$py" $((px + 340 - left)) \
        $((my + mh + 12 - py)) || fail "no menu screenshot"
    echo "took menu-$appearance.png"
    xdotool mousemove $((mx + mw / 2)) $((my + 3 * 24 / 2 + 4)) click 1
    sleep 0.6

    for page in apps:533 area:561 feel:589 general:617 about:645; do
        name=${page%%:*} row=${page##*:}
        xdotool mousemove $((px + 100)) $((py + row)) click 1
        sleep 1
        xdotool mousemove $((px + 330)) $((py + 40))
        sleep 0.3
        shot_window "$docs/page-$name-$appearance.png" "$panel"
        xdotool key Escape
        sleep 0.8
    done

    # The alert of "Restore…" on the General page.
    xdotool mousemove $((px + 100)) $((py + 617)) click 1
    sleep 1
    xdotool mousemove $((px + 63)) $((py + 398)) click 1
    waitfor 20 other_window || fail "Restore… opened no alert"
    sleep 0.5
    shot_window "$docs/alert-$appearance.png" "$(other_window)"
    xdotool key Escape
    sleep 0.5

    kill "$app"
    exec 5>&-
    wait "$app" "$portal_pid" 2>/dev/null
    panel=""
done
exit 0
