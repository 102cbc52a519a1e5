#!/usr/bin/env bash
# The panel opened from the tray icon's menu on a real desktop (see
# desktop_session.sh) while every core is busy. Another application has the
# focus; "Settings…" is clicked in the menu a dozen times, and each time the
# panel is still on screen 1.5 s later, and a click into the other
# application then closes it. A click on the tray icon closes it too.
#
# The toolkit tells of the menu's own loss of activation a moment after the
# menu closed, and counts the panel as active once it has asked the window
# manager for it, before the window manager gives it: a window manager that
# answers late lets that loss fall between the two. Here openbox gives a new
# window the focus only when the window asks for it, and shares one core with
# several busy loops: a panel that closed at that loss closed in 2 to 5 of
# the 12 tries.
#   desktop_tray_menu.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_tray_menu.sh path/to/lumaret}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool xmessage xprop taskset
DESKTOP_FOCUS_NEW=no start_desktop

# Permission granted through the event log: no welcome window.
export LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)
waitfor 20 tray_icon || fail "the tray holds no icon"
read -r tray_x tray_y tray_w tray_h < <(tray_icon)
icon_x=$((tray_x + tray_w / 2)) icon_y=$((tray_y + tray_h / 2))
xmessage -geometry +100+500 "another application" >/dev/null 2>&1 &
pids+=($!)
waitfor 15 xdotool search --onlyvisible --name '^xmessage$' || fail "xmessage did not show"
elsewhere_x=130 elsewhere_y=520

# The open menu: "id x y" of our window that is wider than the icon and
# shorter than the panel.
menu_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname lumaret); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -gt 64 ] && [ "$HEIGHT" -gt 40 ] && [ "$HEIGHT" -lt 200 ]; then
            echo "$id $X $Y"
            return 0
        fi
    done
    return 1
}
# The panel's openings so far, by the log: one that closes at once may never
# be seen on screen.
openings() { grep -c "panel's window and page made" "$tmp/lumaret.log"; }
opened_since() { [ "$(openings)" -gt "$1" ]; }
# Right-clicks the tray icon and clicks the menu's first item, "Settings…",
# with the pointer, as a user does.
settings_from_menu() {
    local id x y before
    before=$(openings)
    xdotool mousemove "$icon_x" "$icon_y" click 3
    waitfor 20 menu_window || fail "try $1: a right click on the tray icon opened no menu"
    read -r id x y < <(menu_window)
    xdotool mousemove $((x + 30)) $((y + 12)) click 1
    waitfor 20 opened_since "$before" || fail "try $1: Settings… in the menu opened no panel"
}

# Every core busy with loops of the shell's own, stopped at exit, and openbox
# on the first core with several more.
wm=$(xprop -root _OPENBOX_PID | sed -n 's/.*= \([0-9][0-9]*\)$/\1/p')
[ -n "$wm" ] || fail "openbox does not name its process"
taskset -p -c 0 "$wm" >/dev/null || fail "openbox cannot be kept on one core"
for ((i = 0; i < $(nproc) + 6; i++)); do
    if ((i < 6)); then
        taskset -c 0 bash -c 'while :; do :; done' &
    else
        (while :; do :; done) &
    fi
    pids+=($!)
done

xdotool mousemove "$elsewhere_x" "$elsewhere_y" click 1
tries=12 closed=0
for ((n = 1; n <= tries; n++)); do
    settings_from_menu "$n"
    sleep 1.5
    if panel_visible; then
        # The other application takes the focus back for the next try.
        xdotool mousemove "$elsewhere_x" "$elsewhere_y" click 1
        waitfor 20 panel_hidden || fail "try $n: a click into another application did not close the panel"
    else
        closed=$((closed + 1))
        echo "try $n: the panel closed by itself"
        xdotool mousemove "$elsewhere_x" "$elsewhere_y" click 1
    fi
done
echo "figures: $closed of $tries panels opened from the menu closed by themselves within 1.5 s" \
    "(load $(cut -d' ' -f1 /proc/loadavg) on $(nproc) cores)"
((closed == 0)) || fail "$closed of $tries panels opened from the menu closed by themselves"
echo "ok: each panel opened from the menu stayed, and a click into another application closed it"

# A click on the tray icon closes the panel the menu opened, and does not open it again.
settings_from_menu last
sleep 0.5
xdotool mousemove "$icon_x" "$icon_y" click 1
waitfor 20 panel_hidden || fail "a click on the tray icon did not close the panel the menu opened"
sleep 0.6
panel_hidden || fail "the panel came back after the tray click closed it"
echo "ok: a click on the tray icon closed the panel the menu opened"
exit 0
