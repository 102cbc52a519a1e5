#!/usr/bin/env bash
# Per-application edges follow the window in front on a Wayland compositor
# (headless sway, see tests/Support/sway_session.sh): the real lumaret plays
# a recorded touchpad slid up along its right edge three times, with a rule
# (right edge scrolls) for a native window (foot with its own app id) and one
# for an X11 window under XWayland (xmessage, whose class an entry names), and
# another rule (right edge skips tracks) for a second native window.
# Slide one: the first native window is in front, the slide scrolls. Slide
# two: the focus moved to the second native window, the slide skips a track.
# Slide three: the X11 window is in front, the slide scrolls again.
#   desktop_sway_front.sh path/to/lumaret path/to/write_app_rules
set -uo pipefail
bin=${1:?usage: desktop_sway_front.sh path/to/lumaret path/to/write_app_rules}
write_rules=${2:?usage: desktop_sway_front.sh path/to/lumaret path/to/write_app_rules}
source "$(dirname "$0")/../../Support/sway_session.sh"
source "$(dirname "$0")/../../Support/slide_replay.sh"
require_tools sway swaymsg foot Xwayland xmessage setpriv
start_sway
# lumaret runs as the user sway runs as; a build that user cannot reach is
# installed where it can.
reach_or_skip bin

# Seconds after the launch at which the replay slides; the focus moves
# between them.
slides=(3 6.5 10)

as_user mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME/lumaret"
entry() { as_user tee "$XDG_DATA_HOME/applications/$1.desktop" >/dev/null; }
printf '[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n' | entry org.example.Notes
printf '[Desktop Entry]\nType=Application\nName=Plain\nExec=plain\n' | entry org.example.Plain
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\nStartupWMClass=Xmessage\n' |
    entry org.example.Viewer
# Written by the test's own user, who reaches the build, and handed over.
"$write_rules" "$XDG_CONFIG_HOME/lumaret/defaults.json" \
    org.example.Notes=right:scroll org.example.Plain=right:tracks \
    org.example.Viewer=right:scroll ||
    fail "the rules could not be written"
chown "$(as_user id -u):$(as_user id -g)" "$XDG_CONFIG_HOME/lumaret/defaults.json" ||
    fail "the rules could not be handed to $(as_user id -un)"

as_user_bg foot --app-id=org.example.Plain sleep 600 >/dev/null 2>&1
as_user_bg xmessage -name viewer "an X11 window" >/dev/null 2>&1
as_user_bg foot --app-id=org.example.Notes sleep 600 >/dev/null 2>&1
for window in org.example.Plain Xmessage org.example.Notes; do
    waitfor 15 sway_has_window "$window" || fail "no $window window on sway"
done
sway_focus org.example.Notes || fail "sway did not focus the notes window"

# A built-in pad; a finger up the right edge from 30% to 70% in 8 ms frames.
replay="$tmp/log/replay.jsonl"
slide_replay right '"family":105' "${slides[@]}" | as_user tee "$replay" >/dev/null

events="$tmp/log/events.jsonl"
scrolls() { grep -c '"type":"scroll"' "$events" 2>/dev/null || true; }
skips() {
    grep '"type":"mediaKey"' "$events" 2>/dev/null | grep '"down":true' |
        grep -cE '"key":"(next|previous)"' || true
}
more_scrolls_than() { [ "$(scrolls)" -gt "$1" ]; }
more_skips_than() { [ "$(skips)" -gt "$1" ]; }

as_user_bg env QT_QPA_PLATFORM=offscreen LUMARET_EVENT_LOG="$events" LUMARET_LOG_STDERR=1 \
    LUMARET_TOUCH_REPLAY="$replay" "$bin" >"$tmp/lumaret.log" 2>&1
waitfor 15 grep -q "launched, 1 trackpad(s)" "$tmp/lumaret.log" || fail "lumaret did not launch"

# 1. A native window with a rule is in front: the slide scrolls.
waitfor 15 more_scrolls_than 0 || fail "the slide with the notes window in front did not scroll"
[ "$(skips)" -eq 0 ] || fail "the slide with the notes window in front skipped a track"
echo "ok: the native window's rule made the slide scroll"

# 2. The focus moves to the other native window: its rule counts.
sleep 1 # the rest of the slide
scrolled=$(scrolls)
sway_focus org.example.Plain || fail "sway did not focus the plain window"
waitfor 15 more_skips_than 0 || fail "the slide with the plain window in front skipped no track"
[ "$(scrolls)" -eq "$scrolled" ] || fail "the slide with the plain window in front scrolled"
echo "ok: the focus moved, and the other window's rule made the slide skip a track"

# 3. The focus moves to the X11 window with a rule: the slide scrolls again.
sleep 1
skipped=$(skips)
sway_focus Xmessage || fail "sway did not focus the X11 window"
waitfor 15 more_scrolls_than "$scrolled" || fail "the slide with the X11 window in front did not scroll"
sleep 1
[ "$(skips)" -eq "$skipped" ] || fail "the slide with the X11 window in front skipped a track"
echo "ok: the X11 window's rule made the slide scroll"
exit 0
