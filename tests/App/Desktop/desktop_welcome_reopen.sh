#!/usr/bin/env bash
# A later launch while the welcome window is open but covered by another
# window the user clicked: the panel comes forward and the welcome window after
# it, so that the welcome window, what the user has to act on, is the active
# window. Without a tray (the panel a normal window) it is also the top window
# of ours; with one, the panel under the tray icon stays above the rest, as
# it always does, and stays open.
#   desktop_welcome_reopen.sh path/to/lumaret [notray|tray]
set -uo pipefail
bin=${1:?usage: desktop_welcome_reopen.sh path/to/lumaret [notray|tray]}
mode=${2:-notray}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox xdotool xmessage xprop
[ "$mode" = tray ] && require_tools trayer
start_desktop "$mode"

# A stand-in device folder without uinput: the permission is missing, and
# the first launch shows the welcome window.
mkdir -p "$tmp/dev/input"
export LUMARET_DEVICE_ROOT="$tmp/dev" LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)
waitfor 30 welcome_window || fail "the welcome window did not show"
welcome=$(welcome_window)

# Another window over it, activated by a click, as the user would.
xmessage -name other -geometry 600x400+300+150 "another window" &
pids+=($!)
waitfor 20 xdotool search --onlyvisible --classname other || fail "the other window did not show"
other=$(xdotool search --onlyvisible --classname other | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$other")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
active_is() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(printf '0x%x' "$1")" ]; }
waitfor 10 active_is "$other" || fail "the click did not activate the other window"

# Our windows, bottom to top, as the window manager stacks them.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ','; }
ours_on_top() {
    local id top="" ours
    ours=" $(xdotool search --classname lumaret | xargs printf '0x%x ') "
    for id in $(stacking); do
        case "$ours" in
        *" $id "*) top=$id ;;
        esac
    done
    echo "$top"
}
welcome_forward() {
    active_is "$welcome" || return 1
    [ "$mode" = tray ] || [ "$(ours_on_top)" = "$(printf '0x%x' "$welcome")" ]
}

start=$(date +%s.%N)
"$bin" >"$tmp/second.log" 2>&1
grep -q "already running" "$tmp/second.log" || fail "the second launch did not hand over"
waitfor 10 panel_visible || fail "the second launch did not bring the panel"
waitfor 10 welcome_forward ||
    fail "the welcome window did not come forward (active $(xprop -root _NET_ACTIVE_WINDOW)," \
        "stacking $(stacking), welcome $(printf '0x%x' "$welcome"), panel" \
        "$(printf '0x%x' "$(panel_window)"))"
what="active"
[ "$mode" = tray ] || what="active and the top window of ours"
echo "ok ($mode): after a click elsewhere, a second launch made the welcome window $what after" \
    "$(LC_ALL=C awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s"
# The panel's own looks, within half a second, leave it where it is: the
# welcome window stays in front, and the panel stays open.
# True while `$@` holds, for at least $1 - 1 seconds (whatever each try costs).
holds_for() {
    local end=$((SECONDS + $1))
    shift
    while ((SECONDS < end)); do
        "$@" >/dev/null 2>&1 || return 1
        sleep 0.1
    done
}
holds_for 2 welcome_forward || fail "the welcome window did not stay in front"
panel_visible || fail "the panel closed"
echo "ok ($mode): past the panel's own looks the welcome window is still in front and the panel open" \
    "(stacking, bottom to top: $(stacking); the welcome window $(printf '0x%x' "$welcome")," \
    "the panel $(printf '0x%x' "$(panel_window)"))"
exit 0
