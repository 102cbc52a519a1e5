#!/usr/bin/env bash
# The settings panel on a real desktop (see desktop_session.sh), driven with
# xdotool. Checks that a click on the tray icon opens the panel 340 wide under
# the icon, that a click into another window closes it, that a second launch
# opens it in the first and exits, and that without the permission to post
# events the onboarding window shows and turns ready once the permission
# appears (the event log's folder is made). Prints the time from the click to
# the panel's first paint and the resident memory with the panel open and
# after closing it.
#   desktop_panel.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_panel.sh path/to/lumaret}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool xmessage
start_desktop

# The event log lives in a folder that does not exist yet: no permission.
export LUMARET_EVENT_LOG="$tmp/later/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)

# 1. Without the permission the onboarding window shows; it turns ready
#    once the permission appears.
waitfor 15 xdotool search --onlyvisible --name '^Welcome to Lumaret$' ||
    fail "the onboarding window did not show"
grep -q "onboarding: Accessibility allowed" "$tmp/lumaret.log" && fail "allowed too early"
mkdir "$tmp/later"
waitfor 5 grep -q "onboarding: Accessibility allowed" "$tmp/lumaret.log" ||
    fail "the onboarding window did not turn ready"
onboarding=$(xdotool search --onlyvisible --name '^Welcome to Lumaret$' | head -n 1)
xdotool windowactivate --sync "$onboarding" key Return 2>/dev/null
waitfor 5 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Welcome to Lumaret\$')\" ]" ||
    fail "Done did not close the onboarding window"
echo "ok: onboarding window turned ready when the permission appeared"

# 2. A click on the tray icon opens the panel, 340 wide, under the icon.
waitfor 10 tray_icon || fail "the tray holds no icon"
read -r tray_x tray_y tray_w tray_h < <(tray_icon)
icon_x=$((tray_x + tray_w / 2)) icon_y=$((tray_y + tray_h / 2))
idle_kb=$(rss_kb "$app")
xdotool mousemove "$icon_x" "$icon_y" click 1
waitfor 5 panel_visible || fail "a click on the tray icon did not open the panel"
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
waitfor 5 xdotool search --onlyvisible --name '^xmessage$' || fail "xmessage did not show"
xdotool mousemove 130 520 click 1
waitfor 5 panel_hidden || fail "a click into another window did not close the panel"
echo "ok: a click outside closed the panel"
sleep 0.5
closed_kb=$(rss_kb "$app")

# 4. A second launch opens the panel in the first and exits.
timeout 10 "$bin" >/dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second launch ended with $status"
waitfor 5 panel_visible || fail "the second launch did not open the panel"
kill -0 "$app" || fail "the first instance is gone"
echo "ok: a second launch opened the panel in the first and exited"

# 5. The tray icon again closes the open panel.
xdotool mousemove "$icon_x" "$icon_y" click 1
waitfor 5 panel_hidden || fail "a click on the tray icon did not close the open panel"
sleep 0.6
panel_hidden || fail "the panel came back after the tray click closed it"
echo "ok: the tray click closed the open panel"

echo "figures: ${paint:-panel painted ? ms} after the click (first opening);" \
    "resident memory idle ${idle_kb} kB, panel open ${open_kb} kB, after closing ${closed_kb} kB"
exit 0
