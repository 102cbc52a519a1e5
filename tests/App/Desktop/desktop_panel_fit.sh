#!/usr/bin/env bash
# The panel with no tray on a laptop's screen (1366x768), at the scale given
# (QT_SCALE_FACTOR, 1 by default), on a real desktop (see desktop_session.sh)
# driven with real X keys; an accessibility client reads which control has
# the focus. The window manager's whole frame is on the screen, also when a
# second launch brings the closed panel back; the edge and corner pop-ups
# line up; the first Tab lands on the
# header's switch; Tab reaches the edge width picker on its chosen segment,
# and Right stores the next width; the alert of "Restore…" has a short title.
#   desktop_panel_fit.sh path/to/lumaret [SCALE]
set -uo pipefail
bin=${1:?usage: desktop_panel_fit.sh path/to/lumaret [SCALE]}
scale=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/desktop_session.sh"
require_tools Xvfb openbox xdotool xprop xwininfo dbus-daemon
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "skipped: the accessibility bus (at-spi2-core) or pyatspi is not installed"
    exit 77
fi
screen_w=1366 screen_h=768
DESKTOP_TOP_MARGIN=30 DESKTOP_SCREEN=${screen_w}x${screen_h} start_desktop notray
start_session_bus

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR=$scale
# The event log stands in for the virtual keyboard: no welcome window.
export LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
settings="$XDG_CONFIG_HOME/lumaret/defaults.json"
"$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)

check_frame() { # WHEN
    waitfor 20 frame_in_work_area "$panel" ||
        fail "$1, the panel's frame ($(frame_of "$panel")) is not inside the work area ($(work_area))"
    echo "ok: $1, the panel's frame ($(frame_of "$panel")) is inside the work area"
}

# The control with the focus, "role<TAB>name", as the accessibility client reads it.
focus() { /usr/bin/python3 "$here/a11y_focus.py" lumaret 2>/dev/null; }
focus_name() { focus | cut -f2; }
focus_is() { [ "$(focus_name)" = "$1" ]; }
focus_left() { [ "$(focus_name)" != "$1" ]; }
# Presses Tab until the control named $1 has the focus, at most $2 times.
tab_to() {
    local name=$1 limit=$2 before now i t
    before=$(focus)
    for ((i = 0; i < limit; i++)); do
        xdotool key Tab
        # The focus moves once the client can read it.
        for ((t = 0; t < 50; t++)); do
            now=$(focus)
            [ "$now" != "$before" ] && break
            sleep 0.1
        done
        echo "  Tab: ${now#*$'\t'}"
        [ "${now#*$'\t'}" = "$name" ] && return 0
        before=$now
    done
    return 1
}
edge_width_is() { tr -d ' \t\n' <"$settings" 2>/dev/null | grep -q "\"edgeWidth\":\"$1\""; }

# 1. At launch the panel opens as a normal window, its frame on screen.
waitfor 60 panel_visible || fail "with no tray the panel did not open at launch"
panel=$(panel_window)
check_frame "at launch"

# The edge and corner pop-ups line up down the page: one left edge, one width.
popups() {
    /usr/bin/python3 "$here/a11y_nodes.py" lumaret | awk -F'\t' '
        $1 != "label" && $1 != "filler" &&
        $2 ~ /^((Right|Left|Bottom|Top) edge|(Top|Bottom) (left|right))$/ {
            split($4, e, " ")
            print e[1] " " e[3] " " $2
        }'
}
eight_popups() { [ "$(popups | wc -l)" -eq 8 ]; }
waitfor 20 eight_popups || fail "the client does not read the eight pop-ups: $(popups)"
popups | sed 's/^/  pop-up at x, width: /'
[ "$(popups | cut -d' ' -f1,2 | sort -u | wc -l)" -eq 1 ] ||
    fail "the edge and corner pop-ups do not line up"
echo "ok: the eight pop-ups line up ($(popups | head -n 1 | cut -d' ' -f1,2))"

# 2. The first Tab in the freshly opened panel lands on the header's switch.
xdotool windowactivate --sync "$panel" 2>/dev/null
xdotool key Tab
waitfor 20 focus_is Lumaret ||
    fail "the first Tab landed on \"$(focus_name)\", not the header's switch"
[ "$(focus | cut -f1)" != frame ] || fail "the first Tab left the focus on the window"
echo "ok: the first Tab landed on the header's switch ($(focus | tr '\t' ' '))"

# 3. Tab to the Feel row and open it; Tab to the picker: its one stop is the
#    chosen segment (Medium); Right stores Wide.
tab_to Feel 40 || fail "Tab did not reach the Feel row"
xdotool key Return
waitfor 20 focus_left Feel ||
    fail "Return on the Feel row did not open the page"
tab_to Medium 20 || fail "Tab did not reach the edge width picker's chosen segment (Medium)"
xdotool key Right
waitfor 20 edge_width_is wide ||
    fail "Right on the picker did not store the wide edges: $(tr -d ' \t\n' <"$settings" 2>/dev/null)"
waitfor 20 focus_is Wide || fail "the focus did not move with the choice: \"$(focus_name)\""
echo "ok: Tab reached the picker on Medium, and Right stored wide edges"

# 4. The alert of "Restore…" (on the General page): its title is short,
#    the application's name, so the window manager's title bar holds it.
xdotool key Escape
waitfor 20 focus_left Wide ||
    fail "Esc did not go back to the main page"
tab_to General 40 || fail "Tab did not reach the General row"
xdotool key Return
waitfor 20 focus_left General ||
    fail "Return on the General row did not open the page"
tab_to "Restore…" 20 || fail "Tab did not reach Restore…"
xdotool key space
waitfor 20 other_window || fail "Restore… opened no alert"
alert=$(other_window)
title=$(xprop -id "$alert" _NET_WM_NAME | sed -n 's/.*= "\(.*\)"$/\1/p')
read -r _ _ alert_w _ < <(frame_of "$alert")
echo "alert: title \"$title\", frame ${alert_w} px wide"
[ "$title" = Lumaret ] || fail "the alert's title is \"$title\", not the application's name"
waitfor 20 frame_in_work_area "$alert" ||
    fail "the alert's frame ($(frame_of "$alert")) is not inside the work area ($(work_area))"
echo "ok: the alert's frame ($(frame_of "$alert")) is inside the work area"
xdotool key Escape
alert_gone() { ! xdotool search --onlyvisible --classname lumaret | grep -qx "$alert"; }
waitfor 20 alert_gone ||
    fail "Cancel did not close the alert"
edge_width_is wide || fail "Cancel restored the defaults"
echo "ok: the alert's title is the application's name"

# 5. Closed by the window manager, brought back by a second launch: the
#    whole frame is on screen again.
xdotool windowactivate --sync "$panel" key alt+F4 2>/dev/null
waitfor 20 panel_hidden || fail "the window manager's close did not close the panel"
timeout 10 "$bin" >>"$tmp/lumaret.log" 2>&1
waitfor 20 panel_visible || fail "the second launch did not bring the panel back"
panel=$(panel_window)
check_frame "after a second launch"
exit 0
