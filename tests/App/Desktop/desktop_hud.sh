#!/usr/bin/env bash
# The heads-up display on a real X server (see desktop_session.sh), with and
# without a compositing manager. A recorded trackpad slides up the right edge
# every two seconds; with no sound server the volume cannot be set, so each
# slide shows the notice. Without a compositor the box is opaque and its
# window cut to its rounded shape: the corners and the margin show the
# desktop, never black. Then picom and after it xcompmgr start while the
# application runs; under each, with the settings panel closed and open, the
# box fades in: its _NET_WM_WINDOW_OPACITY passes between clear and opaque and
# ends opaque, and the screen shows the box's light face.
#   desktop_hud.sh path/to/lumaret path/to/desktop_pixels
set -uo pipefail
bin=${1:?usage: desktop_hud.sh path/to/lumaret path/to/desktop_pixels}
probe=${2:?}
source "$(dirname "$0")/desktop_session.sh"
source "$(dirname "$0")/../../Support/slide_replay.sh"
require_tools Xvfb openbox trayer xdotool xprop xwininfo xsetroot picom xcompmgr
start_desktop
desktop='#204080'
xsetroot -solid "$desktop"

# One slide up the right edge every two seconds, from one second on.
replay="$tmp/replay.jsonl"
slide_replay right '"family":105' $(seq 1 2 119) >"$replay"

mkdir -p "$tmp/log"
# A sound server that is not there: the volume cannot be set.
export PULSE_SERVER="unix:$tmp/no-sound-server"
export LUMARET_EVENT_LOG="$tmp/log/events.jsonl" LUMARET_LOG_STDERR=1 LUMARET_TOUCH_REPLAY="$replay"
"$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)
waitfor 15 grep -q "launched, 1 trackpad(s)" "$tmp/lumaret.log" || fail "lumaret did not launch"

# The display's window: ours, wide and low (the panel is tall, the tray icon small).
hud_window() {
    local id
    for id in $(xdotool search --classname lumaret); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -gt 200 ] && [ "$HEIGHT" -lt 200 ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
waitfor 15 hud_window || fail "no slide showed the heads-up display"
hud=$(hud_window)
eval "$(xdotool getwindowgeometry --shell "$hud")"
# Kept apart: the helpers that find the tray icon set X and Y.
hud_x=$X hud_y=$Y
echo "the heads-up display at ${X},${Y} ${WIDTH}x${HEIGHT}"
# Points of the screen: the window's margin, the box's corner outside its
# rounded edge, and its face beside the top edge past the corner's curve.
margin=(2 2) corner=(13 13) face=(52 15)
at() { echo $((hud_x + $1)) $((hud_y + $2)); }
colours() {
    # shellcheck disable=SC2046
    "$probe" pixel $(at "${margin[@]}") $(at "${corner[@]}") $(at "${face[@]}") | tr '\n' ' '
}
brightest() {
    printf '%d %d %d\n' "0x${1:1:2}" "0x${1:3:2}" "0x${1:5:2}" |
        awk '{ m = $1; if ($2 > m) m = $2; if ($3 > m) m = $3; print m }'
}
viewable() { xwininfo -id "$hud" | grep -q IsViewable; }

# 1. No compositor: the box shows opaque, cut to its shape.
seen=""
cut_to_shape() {
    viewable || return 1
    read -r m c f < <(colours)
    seen="$m $c $f"
    [ "$m" = "$desktop" ] && [ "$c" = "$desktop" ] && [ "$(brightest "$f")" -gt 200 ]
}
waitfor 10 cut_to_shape ||
    fail "without a compositor the box is not opaque and cut to shape (margin, corner, face: $seen)"
echo "ok: without a compositor the box is opaque, its corners and margin show the desktop"

# Waits for a showing of the box that fades in to opaque and lights the screen.
faded_in() {
    awk '{ v = $3 } v > 0 && v < 4294967295 { mid = 1 } mid && v == 4294967295 { done = 1 }
        END { exit !done }' "$1"
}
face_lit() {
    viewable || return 1
    read -r _ _ f < <(colours)
    seen=$f
    [ "$(brightest "$f")" -gt 200 ]
}
check_fade() {
    local spy="$tmp/spy.$2"
    xprop -id "$hud" -spy _NET_WM_WINDOW_OPACITY >"$spy" 2>/dev/null &
    local spy_pid=$!
    pids+=($spy_pid)
    waitfor 10 faded_in "$spy" ||
        fail "$1: the window's opacity did not fade in: $(awk '{ printf "%s ", $3 }' "$spy" | tail -c 400)"
    waitfor 10 face_lit || fail "$1: the box does not show on the screen ($seen)"
    kill "$spy_pid"
    echo "ok: $1, the box fades in and shows"
}
compositing_changes() { grep -cE "the screen (composites now|no longer composites)" "$tmp/lumaret.log"; }
changed_to() { [ "$(compositing_changes)" -ge "$1" ]; }

# 2. picom starts: the application follows, and the box fades in.
picom --backend xrender --config /dev/null >"$tmp/picom.log" 2>&1 &
compositor=$!
pids+=($compositor)
waitfor 10 changed_to 1 || fail "the start of picom went unnoticed"
check_fade "under picom with the panel closed" picom-closed

# 3. The same with the panel open.
waitfor 20 tray_icon || fail "the tray holds no icon"
read -r tray_x tray_y tray_w tray_h < <(tray_icon)
xdotool mousemove $((tray_x + tray_w / 2)) $((tray_y + tray_h / 2)) click 1
waitfor 20 panel_visible || fail "a click on the tray icon did not open the panel"
check_fade "under picom with the panel open" picom-open

# 4. picom gives way to xcompmgr, the panel still open, then closed.
kill "$compositor"
waitfor 10 changed_to 2 || fail "the end of picom went unnoticed"
xcompmgr >"$tmp/xcompmgr.log" 2>&1 &
pids+=($!)
waitfor 10 changed_to 3 || fail "the start of xcompmgr went unnoticed"
check_fade "under xcompmgr with the panel open" xcompmgr-open
xdotool mousemove 200 600 click 1
waitfor 10 panel_hidden || fail "a click outside did not close the panel"
check_fade "under xcompmgr with the panel closed" xcompmgr-closed
exit 0
