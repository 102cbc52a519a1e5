#!/usr/bin/env bash
# The settings panel on a real desktop (see desktop_session.sh), driven with
# xdotool. Checks that a click on the tray icon opens the panel 340 wide under
# the icon, that a click into another window closes it, that a second launch
# opens it in the first and exits, and that without the input permission
# (touchpad node and uinput missing in a stand-in device folder) the state
# says why and the welcome window shows, and that both turn ready once the
# nodes appear, after which a replayed slide presses its key. Prints the time from the click to
# the panel's first paint and the resident memory with the panel open and
# after closing it.
#   desktop_panel.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_panel.sh path/to/lumaret}

source "$(dirname "$0")/desktop_session.sh"
source "$(dirname "$0")/../../Support/slide_replay.sh"
require_tools Xvfb openbox trayer xdotool xmessage
start_desktop

# The input permission is missing: a stand-in device folder holds neither
# uinput nor the recorded touchpad's event node (as root, only a node that is
# not there cannot be opened). The pad slides along its bottom edge (tracks)
# one second after it is first read.
devices="$tmp/dev"
mkdir -p "$devices/input"
replay="$tmp/replay.jsonl"
slide_replay bottom '"node":"input/event5"' 1.0 >"$replay"
events="$tmp/events.jsonl"
export LUMARET_EVENT_LOG="$events" LUMARET_LOG_STDERR=1 LUMARET_TOUCH_REPLAY="$replay"
export LUMARET_DEVICE_ROOT="$devices"
"$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)
skips() { grep '"type":"mediaKey"' "$events" 2>/dev/null | grep '"down":true' | grep -cE '"key":"(next|previous)"'; }

# 1. Without the permission the header and the tray's tooltip say why (the
#    log names the state they show), the log names the touchpad's rule and
#    the module that makes uinput, and the welcome window shows; it turns
#    ready once the nodes appear, and a slide then presses its key, with no
#    restart.
waitfor 15 xdotool search --onlyvisible --name '^Welcome to Lumaret$' ||
    fail "the welcome window did not show"
waitfor 15 grep -q "state: Lumaret: Touchpad not readable: install the rule" "$tmp/lumaret.log" ||
    fail "the state does not say the touchpad cannot be read"
grep -q "touchpad $devices/input/event5 not readable .*70-lumaret-touchpad.rules" "$tmp/lumaret.log" ||
    fail "the log does not name the touchpad's node and its rule"
grep -q "$devices/uinput does not exist: load the uinput module (sudo modprobe uinput" "$tmp/lumaret.log" ||
    fail "the log does not say how to load the virtual keyboard's module"
grep -q "welcome window: input access allowed" "$tmp/lumaret.log" && fail "allowed too early"
echo "ok: without the permission the state says why and the welcome window shows"
: >"$devices/uinput"
: >"$devices/input/event5"
waitfor 15 grep -q "welcome window: input access allowed" "$tmp/lumaret.log" ||
    fail "the welcome window did not turn ready"
waitfor 15 grep -q "state: Lumaret: On" "$tmp/lumaret.log" || fail "the state did not turn On"
skipped() { [ "$(skips)" -gt 0 ]; }
waitfor 15 skipped ||
    fail "the replayed slide pressed no key; the event log: $(cat "$events" 2>/dev/null)"
echo "ok: once the nodes appeared the window turned ready and a slide skipped $(skips) track(s)"
onboarding=$(xdotool search --onlyvisible --name '^Welcome to Lumaret$' | head -n 1)
xdotool windowactivate --sync "$onboarding" key Return 2>/dev/null
waitfor 15 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Welcome to Lumaret\$')\" ]" ||
    fail "Done did not close the welcome window"
echo "ok: Done closed the welcome window"

# 2. A click on the tray icon opens the panel, 340 wide, under the icon.
waitfor 20 tray_icon || fail "the tray holds no icon"
read -r tray_x tray_y tray_w tray_h < <(tray_icon)
icon_x=$((tray_x + tray_w / 2)) icon_y=$((tray_y + tray_h / 2))
idle_kb=$(rss_kb "$app")
# The replayed slide may still hold the pointer where it is: click once it moves.
pointer_on_icon() {
    xdotool mousemove "$icon_x" "$icon_y"
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" -eq "$icon_x" ] && [ "$Y" -eq "$icon_y" ]
}
waitfor 10 pointer_on_icon || fail "the pointer did not reach the tray icon"
xdotool click 1
waitfor 20 panel_visible || fail "a click on the tray icon did not open the panel"
sleep 0.3 # let the panel settle on its height before reading its geometry
eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
echo "panel at ${X},${Y} ${WIDTH}x${HEIGHT}; tray at ${tray_x},${tray_y} ${tray_w}x${tray_h}"
[ "$WIDTH" -eq 340 ] || fail "the panel is $WIDTH wide"
[ "$Y" -ge $((tray_y + tray_h)) ] && [ "$Y" -le $((tray_y + tray_h + 12)) ] ||
    fail "the panel is not just under the tray"
[ "$X" -le "$icon_x" ] && [ $((X + WIDTH)) -ge "$icon_x" ] || fail "the panel is not under the icon"
open_kb=$(rss_kb "$app")
paint=$(grep -o 'panel painted [0-9.]* ms' "$tmp/lumaret.log" | tail -n 1)
echo "ok: the tray click opened the panel under the icon"

# 3. A click into another window closes it.
xmessage -geometry +100+500 "another application" >/dev/null 2>&1 &
pids+=($!)
waitfor 15 xdotool search --onlyvisible --name '^xmessage$' || fail "xmessage did not show"
xdotool mousemove 130 520 click 1
waitfor 20 panel_hidden || fail "a click into another window did not close the panel"
echo "ok: a click outside closed the panel"
sleep 0.5
closed_kb=$(rss_kb "$app")

# 4. A second launch opens the panel in the first and exits (without the
#    recording, which only a first launch plays).
timeout 10 env -u LUMARET_TOUCH_REPLAY "$bin" >/dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second launch ended with $status"
waitfor 20 panel_visible || fail "the second launch did not open the panel"
kill -0 "$app" || fail "the first instance is gone"
echo "ok: a second launch opened the panel in the first and exited"

# 5. The tray icon again closes the open panel.
xdotool mousemove "$icon_x" "$icon_y" click 1
waitfor 20 panel_hidden || fail "a click on the tray icon did not close the open panel"
sleep 0.6
panel_hidden || fail "the panel came back after the tray click closed it"
echo "ok: the tray click closed the open panel"

echo "figures: ${paint:-panel painted ? ms} after the click (first opening);" \
    "resident memory idle ${idle_kb} kB, panel open ${open_kb} kB, after closing ${closed_kb} kB"
exit 0
