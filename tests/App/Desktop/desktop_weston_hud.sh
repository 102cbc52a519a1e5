#!/usr/bin/env bash
# A compositor without a layer shell (weston on its headless backend, with
# XWayland and a full-screen native client): the real lumaret runs on xcb, as
# it does by default under Wayland with XWayland, and plays two slides up the
# right edge with no sound server, each refused with a notice. weston stacks a
# full-screen window above XWayland's unmanaged windows, so the notices must
# go out as desktop notifications that the desktop shows as one banner
# (normal urgency, transient, the second replacing the first; answered by a
# notification server of the test's own on a private session bus) and no X
# window of ours may stand in for them.
#   desktop_weston_hud.sh path/to/lumaret path/to/desktop_notifications
set -uo pipefail
bin=${1:?usage: desktop_weston_hud.sh path/to/lumaret path/to/desktop_notifications}
notifications=${2:?}
source "$(dirname "$0")/desktop_session.sh"
source "$(dirname "$0")/../../Support/slide_replay.sh"
require_tools weston Xwayland foot dbus-daemon xwininfo

mkdir -p "$tmp/home" "$tmp/config" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
start_session_bus

"$notifications" >"$tmp/notifications" 2>&1 &
pids+=($!)
waitfor 15 grep -q serving "$tmp/notifications" || fail "the notification server did not start"

weston --backend=headless-backend.so --xwayland --socket=wayland-weston --width=1280 \
    --height=800 --idle-time=0 >"$tmp/weston.log" 2>&1 &
pids+=($!)
x_display() { grep -o 'xserver listening on display :[0-9]*' "$tmp/weston.log" | grep -o ':[0-9]*'; }
waitfor 15 x_display || fail "weston started no XWayland: $(tail -n 5 "$tmp/weston.log")"
export WAYLAND_DISPLAY=wayland-weston XDG_SESSION_TYPE=wayland
DISPLAY=$(x_display)
export DISPLAY

# The window the display must show over.
foot --fullscreen --app-id=lumaret-fullscreen sleep 600 >/dev/null 2>&1 &
pids+=($!)

# A built-in pad; a finger up the right edge from 30% to 70% in 8 ms frames,
# twice.
replay="$tmp/replay.jsonl"
slide_replay right '"family":105' 1.5 4.5 >"$replay"

# No sound server: the slide has no volume to set.
LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1 LUMARET_TOUCH_REPLAY="$replay" \
    PULSE_SERVER="unix:$tmp/no-sound-server" "$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)
waitfor 15 grep -q "launched, 1 trackpad(s)" "$tmp/lumaret.log" || fail "lumaret did not launch"
grep -q "Qt platform xcb" "$tmp/lumaret.log" || fail "lumaret did not pick xcb under XWayland"

notices() { grep -c "summary=This output has no volume control" "$tmp/notifications"; }
two_notices() { [ "$(notices)" -ge 2 ]; }
waitfor 20 two_notices || fail "the notices went out as $(notices) desktop notification(s)"
grep -q "no layer shell: the heads-up display sends desktop notifications" "$tmp/lumaret.log" ||
    fail "lumaret did not log the notification route"
# The first makes a banner (the server's first id is 41); the others replace it.
first=$(grep -m 1 "^notify" "$tmp/notifications")
[[ "$first" == "notify replaces=0 urgency=1 transient=true "* ]] ||
    fail "the first notification is no transient banner of normal urgency: $first"
others=$(grep "^notify" "$tmp/notifications" | tail -n +2 | grep -vc "^notify replaces=41 urgency=1 transient=true ")
[ "$others" -eq 0 ] || fail "a later notification does not replace the banner: $(cat "$tmp/notifications")"
echo "ok: the notices went out as one banner of normal urgency that updates"

# An override-redirect window of ours large enough to be the box, mapped.
box_window() {
    local id info
    for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        info=$(xwininfo -id "$id")
        grep -q "Override Redirect State: yes" <<<"$info" || continue
        grep -q "Map State: IsViewable" <<<"$info" || continue
        [ "$(awk '/Width:/ { print $2 }' <<<"$info")" -gt 100 ] && return 0
    done
    return 1
}
! box_window || fail "an unmanaged X window shows the box, under the full-screen window"
echo "ok: no X window stands in for the display"
exit 0
