#!/usr/bin/env bash
# How the settings panel looks on a real desktop (see desktop_session.sh):
# with the desktop's settings portal saying dark, the pop-up buttons Qt draws
# are dark too, and turn light when the portal says light, with the panel
# open; at 150 % scale the panel's footer stays in view, so a click on
# "Quit Lumaret" at the panel's foot ends the application.
#   desktop_look.sh path/to/lumaret path/to/desktop_pixels path/to/desktop_portal
set -uo pipefail
bin=${1:?usage: desktop_look.sh lumaret desktop_pixels desktop_portal}
probe=${2:?} portal=${3:?}
source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool dbus-daemon
start_desktop

# A private session bus with a settings portal that says dark.
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
    tr '\n' ' ')
[ -n "${bus_pid:-}" ] || fail "dbus-daemon did not start"
pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS="$bus_address"
mkfifo "$tmp/portal-in"
"$portal" 1 <"$tmp/portal-in" >"$tmp/portal.out" 2>&1 &
pids+=($!)
exec 5>"$tmp/portal-in"
waitfor 15 grep -q serving "$tmp/portal.out" || fail "the settings portal did not start"

mkdir -p "$tmp/log"
export LUMARET_EVENT_LOG="$tmp/log/events.jsonl" LUMARET_LOG_STDERR=1

open_panel() {
    waitfor 20 tray_icon || fail "the tray holds no icon"
    # Started before the tray took its icon, it opens the panel itself.
    sleep 1
    if panel_visible; then
        sleep 1
        eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
        return
    fi
    read -r tray_x tray_y tray_w tray_h < <(tray_icon)
    xdotool mousemove $((tray_x + tray_w / 2)) $((tray_y + tray_h / 2)) click 1
    waitfor 20 panel_visible || fail "a click on the tray icon did not open the panel"
    sleep 1 # let the panel settle on its height
    eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
}
# The brightest channel of the colour at a point of the screen, 0 to 255.
brightness() {
    local colour
    colour=$("$probe" pixel "$1" "$2") || fail "no pixel at $1,$2"
    printf '%d %d %d\n' "0x${colour:1:2}" "0x${colour:3:2}" "0x${colour:5:2}" |
        awk '{ m = $1; if ($2 > m) m = $2; if ($3 > m) m = $3; print m }'
}

# 1. Dark: the face of the right edge's pop-up, beside its title.
"$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)
open_panel
face_x=$((X + 270)) face_y=$((Y + 250))
# A loaded machine may take a moment to paint.
dark_now() { [ "$(brightness "$face_x" "$face_y")" -lt 100 ]; }
waitfor 15 dark_now ||
    fail "the pop-up stays light in the dark appearance ($(brightness "$face_x" "$face_y"))"
echo "ok: the pop-up is dark in the dark appearance"

# 2. The desktop turns light with the panel open: so does the pop-up.
echo "color-scheme 2" >&5
light_now() { [ "$(brightness "$face_x" "$face_y")" -gt 200 ]; }
waitfor 15 light_now || fail "the pop-up did not turn light with the desktop"
echo "ok: the pop-up followed the desktop to light"
kill "$app"
wait "$app" 2>/dev/null

# 3. At 150 %: the panel fits the screen and its foot is "Quit Lumaret".
QT_SCALE_FACTOR=1.5 "$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)
open_panel
read -r _ screen_h < <(xdotool getdisplaygeometry)
echo "panel at ${X},${Y} ${WIDTH}x${HEIGHT} on a screen $screen_h tall, at 150 %"
[ $((Y + HEIGHT)) -le "$screen_h" ] || fail "the panel reaches below the screen"
# The quit row's middle: 12 pt of inset and half of its 24 pt above the foot.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 36)) click 1
waitfor 15 bash -c "! kill -0 $app 2>/dev/null" ||
    fail "a click at the panel's foot did not reach \"Quit Lumaret\""
echo "ok: \"Quit Lumaret\" stays at the foot of the panel at 150 %"
exit 0
