#!/usr/bin/env bash
# The panel on sway (headless, see tests/Support/sway_session.sh) with no
# tray host: the framed panel is an X window through XWayland. It floats at
# its own size (a tiled column would cut it), and after the user clicks
# another window (a click of sway's own seat), a second launch makes it the
# focused window again; so does one with an activation token that sway
# refuses. The seconds it took are printed.
#   desktop_sway_reopen.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_sway_reopen.sh path/to/lumaret}
source "$(dirname "$0")/../../Support/sway_session.sh"
source "$(dirname "$0")/../../Support/second_launch.sh"
require_tools sway swaymsg foot Xwayland python3 setpriv
start_sway
reach_or_skip bin

as_user mkdir -p "$XDG_CONFIG_HOME/lumaret"
echo '{"onboardingShown": true}' | as_user tee "$XDG_CONFIG_HOME/lumaret/defaults.json" >/dev/null
unset XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID

# "floating width height focused" of the panel's node in sway's tree (the
# window's size, without the border sway draws).
panel_node() {
    as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, floating):
    props = node.get("window_properties") or {}
    if props.get("class") == "Lumaret":
        print(int(floating), node["window_rect"]["width"], node["window_rect"]["height"], int(node["focused"]))
        sys.exit(0)
    for child in node.get("nodes", []):
        walk(child, False)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)
sys.exit(1)'
}
panel_focused() { [ "$(panel_node | cut -d' ' -f4)" = 1 ]; }
other_focused() {
    as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("focused") and node.get("app_id") == "lumaret-other":
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)'
}
# sway's focus changes, each line stamped with the time it came: the time to
# focus is read from them, not from the slower polls of the tree.
as_user swaymsg -r -m -t subscribe '["window"]' |
    while read -r line; do echo "$(seconds) $line"; done >"$tmp/log/window-events" &
pids+=($!)
# Seconds from $1 to the first focus on the panel after it.
time_to_front() {
    grep '"change": *"focus"' "$tmp/log/window-events" | grep '"class": *"Lumaret"' |
        LC_ALL=C awk -v a="$1" '$1 >= a { printf "%.2f", $1 - a; exit }'
}

as_user_bg env LUMARET_LOG_STDERR=1 LUMARET_EVENT_LOG="$tmp/log/events.jsonl" "$bin" \
    >"$tmp/lumaret.log" 2>&1
waitfor 30 grep -q "panel painted" "$tmp/lumaret.log" || fail "the panel did not open"
grep -q "Qt platform xcb" "$tmp/lumaret.log" || fail "lumaret is not on the xcb platform"
waitfor 10 panel_focused || fail "the panel did not open focused"
read -r floating width height _ < <(panel_node)
[ "$floating" = 1 ] && [ "$width" = 340 ] ||
    fail "the panel does not float at its own size (floating $floating, ${width}x${height})"
echo "ok: the panel floats at its own size, ${width}x${height}"

as_user_bg foot --app-id=lumaret-other sleep 600 >/dev/null 2>&1
waitfor 15 other_focused || fail "the other window did not get the focus"

# The other window's bottom left corner, a little inside: "x y".
other_corner() {
    as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == "lumaret-other":
        rect = node["rect"]
        print(rect["x"] + 20, rect["y"] + rect["height"] - 20)
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)'
}

# A click of the seat's own cursor on the other window, away from the panel.
click_other() {
    local x y
    read -r x y < <(other_corner) || fail "no other window in sway's tree"
    as_user swaymsg seat - cursor set "$x" "$y" >/dev/null &&
        as_user swaymsg seat - cursor press button1 >/dev/null &&
        as_user swaymsg seat - cursor release button1 >/dev/null ||
        fail "sway did not take the click"
    waitfor 10 other_focused || fail "the click did not focus the other window"
}

panel_focused && fail "the panel kept the focus from the new window"
click_other
launch_again "after a click on another window"
click_other
launch_again "with a token sway refuses" XDG_ACTIVATION_TOKEN=refused-by-sway
read -r floating width height _ < <(panel_node)
[ "$floating" = 1 ] && [ "$width" = 340 ] ||
    fail "shown anew, the panel does not float at its own size (floating $floating, ${width}x${height})"
echo "ok: shown anew, the panel still floats at its own size"
exit 0
