#!/usr/bin/env bash
# The tray icon on a real desktop (see desktop_session.sh). Lumaret starts
# before any tray host: the log says there is no tray and the panel opens.
# A dark tray host that starts later gets the icon in light ink, and keeps it
# under a dark, a light and no preferred colour scheme (a settings portal on a
# private session bus); the foreground colour the tray then announces is used.
# A right click opens the small menu, whose Pause item pauses Lumaret; a left
# click opens the panel. A light tray host that replaces the dark one gets the
# icon in dark ink, under each scheme alike, and so does a launch with it
# there from the icon's first drawing on. A tray host of the session bus
# that starts last gets the icon there, and a click on it opens the panel.
#   desktop_tray.sh path/to/lumaret path/to/desktop_probe
set -uo pipefail
bin=${1:?usage: desktop_tray.sh path/to/lumaret path/to/desktop_probe}
probe=${2:?usage: desktop_tray.sh path/to/lumaret path/to/desktop_probe}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool dbus-daemon
start_desktop notray

# A session bus of our own with a settings portal that prefers dark.
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
    tr '\n' ' ')
[ -n "${bus_pid:-}" ] || fail "dbus-daemon did not start"
pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS=$bus_address
mkfifo "$tmp/scheme"
"$probe" portal 1 <"$tmp/scheme" >"$tmp/portal.log" 2>&1 &
pids+=($!)
exec 4>"$tmp/scheme"
waitfor 20 grep -q serving "$tmp/portal.log" || fail "the portal did not start"

# The icon's darkest and brightest luminance on screen.
ink() {
    local x y w h
    read -r x y w h < <(tray_icon) || return 1
    "$probe" ink "$x" "$y" "$w" "$h"
}
# Plain light ink on the dark tray (0x20): bright pixels and none darker than
# the tray; plain dark ink on the light tray (0xee): the opposite.
light_ink() { read -r dark bright < <(ink) && ((bright > 180 && dark > 16)); }
dark_ink() { read -r dark bright < <(ink) && ((dark < 100 && bright < 245)); }
darkest_below() { (($(ink | cut -d' ' -f1) < $1)); }
# The portal's colour-scheme values: 1 dark, 2 light, 0 no preference (the
# palette, light here, decides).
scheme_name() { case $1 in 1) echo dark ;; *) echo light ;; esac; }
# The last ink the log gives: after the tray behind the icon and the scheme.
ink_chosen_under() {
    grep "tray icon ink" "$tmp/lumaret.log" | tail -n 1 |
        grep -q "for the tray behind it (colour scheme $1)"
}
# Sets the colour scheme, waits until Lumaret has chosen the ink under it, and
# checks the ink with `check`. Each scheme given differs from the one before.
under_schemes() {
    local check=$1 scheme
    shift
    for scheme in "$@"; do
        echo "$scheme" >&4
        waitfor 15 ink_chosen_under "$(scheme_name "$scheme")" ||
            fail "no ink chosen under the colour scheme $scheme"
        waitfor 15 "$check" || fail "$check does not hold under the colour scheme $scheme: $(ink)"
    done
}

# Permission granted through the event log: no onboarding window.
export LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)

# 1. No tray at launch: the log says so and the panel opens.
waitfor 15 grep -q "no system tray" "$tmp/lumaret.log" || fail "the log does not say there is no tray"
waitfor 20 panel_visible || fail "without a tray the panel did not open at launch"
xdotool windowactivate --sync "$(panel_window)" key Escape 2>/dev/null
waitfor 20 panel_hidden || fail "Esc did not close the panel"
echo "ok: without a tray the log says so and the panel opened"

# 2. A dark tray starting later gets the icon, in light ink, under every scheme.
start_tray dark
waitfor 20 tray_icon || fail "the tray that started later holds no icon"
waitfor 15 grep -q "a system tray appeared" "$tmp/lumaret.log" || fail "the log does not say the tray appeared"
waitfor 15 ink_chosen_under dark || fail "no ink chosen for the dark tray"
waitfor 15 light_ink || fail "the icon on the dark tray is not light: $(ink)"
under_schemes light_ink 0 1 2
echo "ok: the late dark tray shows the icon in light ink under each scheme ($(ink))"

# 3. The tray announces its foreground colour (black here): it is used.
"$probe" traycolours 0 0 0 || fail "cannot set the tray's colours"
waitfor 15 darkest_below 16 || fail "the announced foreground is not used: $(ink)"
"$probe" traycolours 65535 65535 65535 || fail "cannot set the tray's colours"
waitfor 15 light_ink || fail "the changed announced foreground is not used: $(ink)"
echo "ok: the tray's announced foreground is followed"

# 4. A right click opens the menu; its second item pauses.
read -r tray_x tray_y tray_w tray_h < <(tray_icon)
icon_x=$((tray_x + tray_w / 2)) icon_y=$((tray_y + tray_h / 2))
menu_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname lumaret); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$WIDTH" -gt 64 ] && [ "$HEIGHT" -gt 40 ] && [ "$HEIGHT" -lt 200 ] && echo "$id" && return 0
    done
    return 1
}
xdotool mousemove "$icon_x" "$icon_y" click 3
waitfor 15 menu_window || fail "a right click opened no menu"
panel_hidden || fail "a right click opened the panel"
xdotool key Down Down Return
waitfor 15 grep -q "paused" "$tmp/lumaret.log" || fail "the menu's Pause item did not pause"
echo "ok: the right-click menu paused Lumaret"

# 5. A left click still opens the panel.
xdotool mousemove "$icon_x" "$icon_y" click 1
waitfor 20 panel_visible || fail "a left click did not open the panel"
xdotool windowactivate --sync "$(panel_window)" key Escape 2>/dev/null
waitfor 20 panel_hidden || fail "Esc did not close the panel"
echo "ok: a left click opened the panel"

# 6. The menu's same item now resumes.
xdotool mousemove "$icon_x" "$icon_y" click 3
waitfor 15 menu_window || fail "a right click opened no menu"
xdotool key Down Down Return
waitfor 15 grep -q "resumed" "$tmp/lumaret.log" || fail "the menu's Resume item did not resume"
echo "ok: the right-click menu resumed Lumaret"

# 7. A light tray replaces the dark one: the icon moves to it, dark ink on
#    light, under every scheme.
kill "$tray_pid"
waitfor 15 bash -c "! xdotool search --classname trayer" || fail "trayer did not stop"
start_tray light
waitfor 20 tray_icon || fail "the new tray holds no icon"
waitfor 15 ink_chosen_under light || fail "no ink chosen for the light tray"
waitfor 15 dark_ink || fail "the icon on the light tray is not dark: $(ink)"
under_schemes dark_ink 1 0 1
echo "ok: the light tray shows the icon in dark ink under each scheme ($(ink))"

# 8. Launched with that light tray there (and the scheme dark, whose guess
#    would be light ink): the icon's very first drawing is in dark ink, with
#    no light glyph or edge before the tray is read.
kill "$app"
wait "$app" 2>/dev/null
"$probe" firstink 30 >"$tmp/first.txt" 2>"$tmp/first.log" &
first=$!
pids+=($first)
"$bin" >>"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)
wait "$first" || fail "the icon was never seen drawn: $(cat "$tmp/first.log")"
read -r first_dark first_bright <"$tmp/first.txt"
((first_dark < 100 && first_bright < 245)) ||
    fail "the icon's first drawing on the light tray is not dark ink alone: darkest $first_dark, brightest $first_bright"
echo "ok: launched on the light tray, the icon's first drawing is dark ($first_dark $first_bright; $(cat "$tmp/first.log"))"

# 9. A tray host of the session bus starts late: its watcher gets the icon, by
#    the theme's symbolic name with drawn pictures, and a click on it there
#    opens the panel.
"$probe" watcher >"$tmp/watcher.log" 2>&1 &
pids+=($!)
waitfor 15 grep -q "^registered org.kde.StatusNotifierItem-$app-" "$tmp/watcher.log" ||
    fail "the late watcher got no icon: $(cat "$tmp/watcher.log")"
waitfor 15 grep -q "^icon lumaret-symbolic [1-9]" "$tmp/watcher.log" ||
    fail "the icon on the bus has no name or pictures: $(cat "$tmp/watcher.log")"
waitfor 20 panel_visible || fail "a click on the icon on the bus did not open the panel"
echo "ok: the late tray host of the session bus got the icon ($(tail -n 1 "$tmp/watcher.log"))"
exit 0
