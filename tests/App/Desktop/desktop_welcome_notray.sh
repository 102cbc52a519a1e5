#!/usr/bin/env bash
# The first launch on a desktop with no tray (see desktop_session.sh) and
# without the input permission: the welcome window shows alone; once "Later"
# closes it the panel opens, so something is left on screen. That panel is a
# normal window: it stays when another window is activated and through the
# update check's message, the window manager's close closes it, and
# launching again brings it back; open but behind a window the user clicked,
# launching again makes it the active window.
#   desktop_welcome_notray.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_welcome_notray.sh path/to/lumaret}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox xdotool xmessage xprop xwininfo
start_desktop notray

# A stand-in device folder without uinput: the permission is missing.
mkdir -p "$tmp/dev/input"
export LUMARET_DEVICE_ROOT="$tmp/dev" LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)

waitfor 30 welcome_window || fail "the welcome window did not show"
panel_hidden || fail "the panel opened under the welcome window"
xdotool windowactivate --sync "$(welcome_window)" key Escape 2>/dev/null
waitfor 20 welcome_hidden || fail "Later did not close the welcome window"
waitfor 20 panel_visible || fail "after Later nothing was left on screen"
echo "ok: with no tray, closing the welcome window opened the panel"
panel=$(panel_window)
waitfor 20 frame_in_work_area "$panel" ||
    fail "the panel's frame ($(frame_of "$panel")) is not inside the work area ($(work_area))"
echo "ok: the panel's frame ($(frame_of "$panel")) is inside the work area"

xmessage -name other "another window" &
pids+=($!)
waitfor 20 xdotool search --onlyvisible --classname other || fail "the other window did not show"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --classname other | head -n 1)"
active_other() { [ "$(xdotool getactivewindow)" != "$panel" ]; }
waitfor 10 active_other || fail "the other window was not activated"
# The panel would have closed by now were it the tray's.
waitfor 2 panel_hidden && fail "the panel closed when another window was activated"
echo "ok: the panel stays when another window is activated"

# "Check for Updates…", the second row back from the panel's foot: its
# message shows, and the panel stays through it and after its Close.
update_window() { xdotool search --onlyvisible --name '^Software Update$' | head -n 1; }
update_hidden() { [ -z "$(update_window)" ]; }
xdotool windowactivate --sync "$panel" key shift+Tab shift+Tab Return 2>/dev/null
waitfor 20 update_window || fail "Check for Updates… showed no message"
panel_visible || fail "the panel closed for the update message"
xdotool windowactivate --sync "$(update_window)" key Return 2>/dev/null
waitfor 20 update_hidden || fail "Close did not close the update message"
waitfor 2 panel_hidden && fail "the panel closed with the update message"
echo "ok: the panel stays through the update message and after its Close"

# The user clicks the other window; a second launch brings the panel forward.
other=$(xdotool search --onlyvisible --classname other | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$other")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
waitfor 10 active_other || fail "the click did not activate the other window"
active_panel() { [ "$(xdotool getactivewindow)" = "$panel" ]; }
start=$(date +%s.%N)
"$bin" >"$tmp/second.log" 2>&1
grep -q "already running" "$tmp/second.log" || fail "the second launch did not hand over"
waitfor 10 active_panel || fail "after a click elsewhere, a second launch left the panel inactive"
echo "ok: after a click elsewhere, a second launch made the panel active after" \
    "$(LC_ALL=C awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s"

xdotool windowactivate --sync "$panel" key alt+F4 2>/dev/null
waitfor 20 panel_hidden || fail "the window manager's close did not close the panel"
"$bin" >>"$tmp/lumaret.log" 2>&1
waitfor 20 panel_visible || fail "launching again did not bring the panel back"
echo "ok: closed by the window manager, it came back with the next launch"
exit 0
