#!/usr/bin/env bash
# Docks that come after Lumaret's framed windows opened, on a laptop's screen
# (1366x768) with no tray, at the scale given (QT_SCALE_FACTOR, 1 by
# default; see desktop_session.sh): a dock reserving 48 px at the top, then
# one reserving 64 px on the right. The panel's whole frame, as the window
# manager reports it, goes inside the new work area (_NET_WORKAREA), and back
# under the screen's top when the top dock goes; moved by the user, it stays
# where it is unless a dock covers its title bar, and then moves just below
# the dock. The welcome window's frame follows the work area too. A peer that
# rewrites the panel's frame as fast as it can for 2 s leaves it placed by the
# last frame, and the running copy still answers a later launch.
#   desktop_dock.sh path/to/lumaret path/to/desktop_probe [SCALE]
set -uo pipefail
bin=${1:?usage: desktop_dock.sh path/to/lumaret path/to/desktop_probe [SCALE]}
probe=${2:?usage: desktop_dock.sh path/to/lumaret path/to/desktop_probe [SCALE]}
scale=${3:-1}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox xdotool xprop xwininfo
DESKTOP_SCREEN=1366x768 start_desktop notray
export QT_SCALE_FACTOR=$scale LUMARET_LOG_STDERR=1

# Maps a dock along EDGE that reserves SIZE pixels; undock EDGE takes it away.
declare -A docks
dock() { # EDGE SIZE
    "$probe" dock "$1" "$2" >"$tmp/dock-$1.out" 2>&1 &
    docks[$1]=$!
    pids+=($!)
    waitfor 20 grep -q docked "$tmp/dock-$1.out" ||
        fail "the $1 dock did not map: $(cat "$tmp/dock-$1.out")"
}
undock() { # EDGE
    kill "${docks[$1]}"
    wait "${docks[$1]}" 2>/dev/null
}
work_area_is() { [ "$(work_area)" = "$1" ]; }
# Runs COMMAND (which changes the work area to AREA), then waits for the frame
# of WINDOW to lie inside it.
follows() { # WINDOW AREA WHAT COMMAND...
    local window=$1 area=$2 what=$3 before
    shift 3
    before=$(frame_of "$window")
    "$@"
    waitfor 20 work_area_is "$area" || fail "the work area is $(work_area), not $area"
    waitfor 20 frame_in_work_area "$window" ||
        fail "$what: the frame ($(frame_of "$window")) is not inside the work area ($(work_area))"
    echo "ok: $what: the frame went from ($before) to ($(frame_of "$window")), inside the work area"
}
frame_at() { # WINDOW X Y
    local x y
    read -r x y _ < <(frame_of "$1") || return 1
    [ "$x" = "$2" ] && [ "$y" = "$3" ]
}
frame_top_is() { # WINDOW Y
    local y
    read -r _ y _ < <(frame_of "$1") || return 1
    [ "$y" = "$2" ]
}

# 1. The welcome window: the permission missing (no uinput in the device
#    folder), it shows at the first launch; docks come and go.
mkdir -p "$tmp/dev/input"
LUMARET_DEVICE_ROOT="$tmp/dev" "$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)
waitfor 60 welcome_window || fail "the welcome window did not show"
welcome=$(welcome_window)
waitfor 20 frame_in_work_area "$welcome" || fail "the welcome window's frame is not inside the work area"
follows "$welcome" 0,48,1366,720 "the welcome window under a 48 px dock at the top" dock top 48
follows "$welcome" 0,48,1302,720 "the welcome window with a 64 px dock on the right too" \
    dock right 64
undock top
undock right
kill "$app"
wait "$app" 2>/dev/null
waitfor 20 work_area_is 0,0,1366,768 || fail "the work area is $(work_area)"

# 2. The panel (the event log stands in for the virtual keyboard).
LUMARET_EVENT_LOG="$tmp/events.jsonl" "$bin" >>"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)
waitfor 60 panel_visible || fail "with no tray the panel did not open at launch"
panel=$(panel_window)
waitfor 20 frame_in_work_area "$panel" || fail "the panel's frame is not inside the work area"
read -r _ y0 _ < <(frame_of "$panel")
echo "panel's frame at launch: $(frame_of "$panel")"

follows "$panel" 0,48,1366,720 "a 48 px dock at the top" dock top 48
follows "$panel" 0,48,1302,720 "and a 64 px dock on the right" dock right 64
# By its own rule: the whole frame 8 px in from the area's corner (at 100 %,
# where points are pixels).
read -r x y w _ < <(frame_of "$panel")
if [ "$scale" = 1 ] && { [ $((x + w)) -ne $((1302 - 8)) ] || [ "$y" -ne $((48 + 8)) ]; }; then
    fail "the panel's frame ($(frame_of "$panel")) is not 8 px in from the work area's corner"
fi
follows "$panel" 0,0,1302,768 "the top dock gone" undock top
waitfor 20 frame_top_is "$panel" "$y0" ||
    fail "the panel's frame ($(frame_of "$panel")) did not go back to the top ($y0)"
echo "ok: the panel went back to the top of the screen"

# Dragged by its title bar with the real pointer, by DX and DY.
drag() { # DX DY
    local x y
    read -r x y _ < <(frame_of "$panel")
    x=$((x + 100)) y=$((y + 6))
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove $((x + $1 * step / 4)) $((y + $2 * step / 4))
        sleep 0.1
    done
    xdotool mouseup 1
}
moved() { # X Y
    local x y
    read -r x y _ < <(frame_of "$panel") || return 1
    [ "$x" -eq "$1" ] && [ "$y" -eq "$2" ]
}

# Moved by the user, in reach of a new top dock: it stays.
read -r x y _ < <(frame_of "$panel")
drag -600 200
waitfor 20 moved $((x - 600)) $((y + 200)) || fail "the drag left the panel at $(frame_of "$panel")"
read -r mx my _ < <(frame_of "$panel")
dock top 48
waitfor 20 work_area_is 0,48,1302,720 || fail "the work area is $(work_area)"
# Given time to move it, were it to.
sleep 1
frame_at "$panel" "$mx" "$my" || fail "the panel the user moved left its place: $(frame_of "$panel")"
echo "ok: the panel the user moved stays at ($mx, $my) when a dock comes that leaves it in reach"
undock top
waitfor 20 work_area_is 0,0,1302,768 || fail "the work area is $(work_area)"
# Dragged to the top, then a dock covers its title bar: just below the dock.
drag 0 $((-my))
waitfor 20 moved "$mx" 0 || fail "the drag left the panel at $(frame_of "$panel")"
dock top 48
# Just below: a frame of whole points may take a pixel more at 150 %.
under_dock() { read -r x y _ < <(frame_of "$panel") && ((y >= 48 && y <= 49)); }
waitfor 20 under_dock ||
    fail "the panel whose title bar the dock covers is at ($(frame_of "$panel")), not under it"
read -r x _ < <(frame_of "$panel")
[ "$x" = "$mx" ] || fail "the panel moved sideways: $(frame_of "$panel")"
echo "ok: the panel the user moved under the dock's place went just below the dock"
undock top
undock right

# 3. A peer rewrites the panel's frame as fast as the X server takes it, for
#    2 s: the running copy keeps up, answers a later launch, and the panel
#    ends placed by the frame the peer left (the window manager's own). Last:
#    openbox itself takes minutes to catch up with such a flood.
waitfor 20 work_area_is 0,0,1366,768 || fail "the work area is $(work_area)"
"$bin" >>"$tmp/lumaret.log" 2>&1 || fail "a later launch before the flood was not answered"
waitfor 20 frame_top_is "$panel" "$y0" || fail "the panel did not come back to the top"
rss=$(rss_kb "$app")
changes=$("$probe" flood "$panel" 2) || fail "the flood did not run"
flooded=$SECONDS
within 120 "$bin" || fail "no later launch was answered within 120 s after the flood"
echo "ok: $changes changes of the frame in 2 s; a later launch answered $((SECONDS - flooded)) s after," \
    "resident memory $rss kB before, $(rss_kb "$app") kB after"
waitfor 20 frame_top_is "$panel" "$y0" ||
    fail "after the flood the panel's frame is at ($(frame_of "$panel")), not at its top ($y0)"
echo "ok: after the flood the panel's frame ($(frame_of "$panel")) is placed by the last frame"
exit 0
