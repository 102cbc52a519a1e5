#!/usr/bin/env bash
# The welcome window on a small screen at 150 % or the scale given (1366x768,
# QT_SCALE_FACTOR=1.5, a 30 px top margin out of the work area;
# see desktop_session.sh), with every step missing: the uinput module, its
# rule and the touchpad's rule, so that its content is taller than the screen.
# The window and its frame stay on the screen, every button is inside it and
# does what it says when clicked with the real pointer, the commands box's
# last line is reached by scrolling with the wheel, and Tab with real keys
# goes round its four stops, each drawn with its focus ring. What is where
# and what has the focus is read as assistive technology reads it (at-spi2-core
# and pyatspi); the rings are judged by the screen's pixels.
#   desktop_welcome_fit.sh path/to/lumaret path/to/desktop_pixels
set -uo pipefail
bin=${1:?usage: desktop_welcome_fit.sh path/to/lumaret path/to/desktop_pixels [SCALE]}
probe=${2:?usage: desktop_welcome_fit.sh path/to/lumaret path/to/desktop_pixels [SCALE]}
app_scale=${3:-1.5}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/desktop_session.sh"
source "$here/a11y_session.sh"
require_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
require_a11y
# A top panel's 30 px stay out of the work area.
DESKTOP_TOP_MARGIN=30 DESKTOP_SCREEN=1366x768 start_desktop notray
start_session_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LUMARET_LOG_STDERR=1
screen_w=1366 screen_h=768

# No uinput node and a touchpad whose node cannot be read.
echo '{"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"node":"input/event5"}}' \
    >"$tmp/pad.jsonl"
export LUMARET_DEVICE_ROOT="$tmp/dev" LUMARET_TOUCH_REPLAY="$tmp/pad.jsonl"
launch() {
    rm -rf "$tmp/dev" "$XDG_CONFIG_HOME/lumaret"
    mkdir -p "$tmp/dev/input"
    # Only the application is scaled: the probes read the screen's own pixels.
    QT_SCALE_FACTOR=$app_scale "$bin" >>"$tmp/lumaret.log" 2>&1 &
    app=$!
    pids+=($app)
    welcome_read
}
# Whether the node of ROLE and NAME lies wholly inside the screen and inside
# the window's own area.
inside() {
    local x y w h wx wy ww wh
    read -r x y w h < <(node "$1" "$2") || return 1
    read -r wx wy ww wh < <(node filler "Welcome to Lumaret") || return 1
    ((x >= 0 && y >= 0 && x + w <= screen_w && y + h <= screen_h)) &&
        ((x >= wx && y >= wy && x + w <= wx + ww && y + h <= wy + wh))
}
click() { # ROLE NAME
    local x y w h
    read -r x y w h < <(node "$1" "$2") || fail "no $1 \"$2\" to click"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
# Whether the node of ROLE and NAME, as last seen, lies wholly above the
# buttons, where the part that scrolls shows it.
in_view() {
    local x y w h lx ly lw lh
    read -r x y w h < <(node "$1" "$2") || return 1
    read -r lx ly lw lh < <(node "push button" "Later") || return 1
    ((y + h < ly))
}
# The commands box and the button under it are in view.
box_in_view() { look && in_view text "Install commands" && in_view "push button" "Copy commands"; }
# Pixels of the focus ring's colour left of and below a control (extents in
# screen pixels): the ring is drawn 1 to 3 points outside it.
ring_pixels() { # X Y W H
    local margin left bottom
    margin=$(awk -v s="$scale" 'BEGIN { printf "%d", 4 * s + 0.999 }')
    left=$(env -u QT_SCALE_FACTOR "$probe" count '#007aff' 48 $(($1 - margin)) $(($2 + $4 / 4)) \
        "$margin" $(($4 / 2)))
    bottom=$(env -u QT_SCALE_FACTOR "$probe" count '#007aff' 48 $(($1 + $3 / 4)) $(($2 + $4)) \
        $(($3 / 2)) "$margin")
    echo $((left < bottom ? left : bottom))
}

launch
waitfor 20 frame_in_work_area "$welcome" ||
    fail "the welcome window's frame ($(frame_of "$welcome")) leaves the work area ($(work_area))"
echo "ok: the welcome window's frame ($(frame_of "$welcome")) is inside the work area ($(work_area))"
look
for button in "Later" "Open help"; do
    inside "push button" "$button" || fail "\"$button\" is not inside the screen: $(node "push button" "$button")"
done
echo "ok: the window and its frame are on the screen, and so are its buttons"

# The content is taller than the window: the wheel brings the box's end up.
# At 150 % the commands box itself starts below the fold.
if [ "$app_scale" != 1 ]; then
    in_view text "Install commands" && fail "the commands box was whole at once: nothing here scrolls"
fi
read -r x y w h < <(node filler "Welcome to Lumaret")
xdotool mousemove $((x + w / 2)) $((y + h / 4))
wheel_down() {
    box_in_view && return 0
    xdotool click 5
    return 1
}
within 30 wheel_down || fail "the wheel did not bring the commands box into view"
read -r bx by bw bh < <(node text "Install commands")
# Below the last line, still inside the box: its own white, not the buttons.
colour=$(env -u QT_SCALE_FACTOR "$probe" pixel $((bx + bw / 2)) $((by + bh - 4)))
[ "$colour" = "#ffffff" ] || fail "the box's end is not drawn where it is said to be: $colour"
echo "ok: the wheel scrolls the commands box's last line into view"

inside "push button" "Copy commands" || fail "\"Copy commands\" is not inside the window"
echo "ok: the wheel scrolls \"Copy commands\" into view"
click "push button" "Copy commands"
within 20 shows "push button" "Copied" || fail "a click on \"Copy commands\" did not copy"
echo "ok: \"Copy commands\" copies when clicked"

# Tab round the four stops with the real keyboard.
xdotool windowactivate --sync "$welcome" 2>/dev/null
stops=($'push button\tCopied' $'push button\tLater' $'push button\tOpen help' $'text\tInstall commands')
previous=""
for ((i = 1; i <= ${#stops[@]}; i++)); do
    want=${stops[i % ${#stops[@]}]}
    xdotool key Tab
    focus_is() { look && [ "$(focused)" = "$want" ]; }
    within 20 focus_is || fail "Tab put the focus on \"$(focused)\", not \"$want\""
    read -r x y w h < <(node "${want%%$'\t'*}" "${want#*$'\t'}")
    shows_ring() { (($(ring_pixels "$x" "$y" "$w" "$h") >= h / 2)); }
    within 10 shows_ring || fail "\"$want\" shows no focus ring: $(ring_pixels "$x" "$y" "$w" "$h") pixels"
    if [ -n "$previous" ]; then
        read -r px py pw ph <<<"$previous"
        (($(ring_pixels "$px" "$py" "$pw" "$ph") == 0)) || fail "the ring stayed on the last stop"
    fi
    previous="$x $y $w $h"
    echo "ok: Tab to \"${want#*$'\t'}\", drawn with its ring"
done

click "push button" "Open help"
within 20 says "help page" || fail "a click on \"Open help\" said nothing"
echo "ok: \"Open help\" says where the help page is when clicked"

# Access given: the window turns ready, and "Done" closes it.
touch "$tmp/dev/uinput" "$tmp/dev/input/event5"
within 30 shows "push button" "Done" || fail "the welcome window did not turn ready"
inside "push button" "Done" || fail "\"Done\" is not inside the screen: $(node "push button" "Done")"
click "push button" "Done"
waitfor 20 welcome_hidden || fail "a click on \"Done\" did not close the welcome window"
echo "ok: \"Done\" is on the screen and closes the window"

# A first launch again, to click "Later".
kill "$app"
wait "$app" 2>/dev/null
launch
look
inside "push button" "Later" || fail "\"Later\" is not inside the screen"
click "push button" "Later"
waitfor 20 welcome_hidden || fail "a click on \"Later\" did not close the welcome window"
echo "ok: \"Later\" is on the screen and closes the window"
# With no tray the panel opens in its place, its whole frame in the work area.
panel_in_work_area() { panel=$(panel_window) && [ -n "$panel" ] && frame_in_work_area "$panel"; }
waitfor 20 panel_in_work_area ||
    fail "after \"Later\" the panel's frame ($(frame_of "$(panel_window)")) leaves the work area ($(work_area))"
echo "ok: after \"Later\" the panel's frame ($(frame_of "$panel")) is inside the work area"

# Once more, closed with Esc.
kill "$app"
wait "$app" 2>/dev/null
launch
xdotool windowactivate --sync "$welcome" key Escape 2>/dev/null
waitfor 20 welcome_hidden || fail "Esc did not close the welcome window"
waitfor 20 panel_in_work_area ||
    fail "after Esc the panel's frame ($(frame_of "$(panel_window)")) leaves the work area ($(work_area))"
echo "ok: after Esc the panel's frame ($(frame_of "$panel")) is inside the work area"
exit 0
