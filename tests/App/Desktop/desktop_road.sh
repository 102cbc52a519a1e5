#!/usr/bin/env bash
# The whole road from the settings panel to an action's effect, on a real
# desktop (see desktop_session.sh): the real lumaret plays a recorded
# trackpad whose top edge is slid along twice, once soon after the launch and
# once late. The first slide does nothing, the top edge being off. Between the
# two, real clicks open the panel from the tray icon, open the top edge's
# pop-up and choose "Skip tracks"; the settings file must then say so, and the
# second slide must skip a track in the event log.
#   desktop_road.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_road.sh path/to/lumaret}
source "$(dirname "$0")/desktop_session.sh"
source "$(dirname "$0")/../../Support/slide_replay.sh"
require_tools Xvfb openbox trayer xdotool
start_desktop

# Seconds after the launch at which the replay slides along the top edge. The
# choice has to be made before the second: the clicks take a few seconds.
early=0.6 late=12
# Where the top edge's pop-up button sits in the panel's main page, from the
# panel's top left corner: the fourth row of the edges section.
popup_x=230 popup_y=340

# A built-in pad; a finger from 30% to 70% of the width along its far edge,
# in 8 ms frames, at each of the two times.
replay="$tmp/replay.jsonl"
slide_replay top '"family":105' "$early" "$late" >"$replay"

settings="$XDG_CONFIG_HOME/lumaret/defaults.json"
# The settings file without its layout whitespace: the record is a JSON object in it.
settings_json() {
    tr -d ' \t\n' <"$settings" 2>/dev/null
}
top_is_tracks() { settings_json | grep -q '"top","tracks"'; }
skips() { grep '"type":"mediaKey"' "$events" 2>/dev/null | grep '"down":true' | grep -cE '"key":"(next|previous)"'; }
skipped() { [ "$(skips)" -gt 0 ]; }
seconds_since() { awk -v from="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.1f", now - from }'; }

# The event log's folder exists: the permission to post events is there.
mkdir -p "$tmp/log"
events="$tmp/log/events.jsonl"
export LUMARET_EVENT_LOG="$events" LUMARET_LOG_STDERR=1 LUMARET_TOUCH_REPLAY="$replay"
"$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)
waitfor 15 grep -q "launched, 1 trackpad(s)" "$tmp/lumaret.log" || fail "lumaret did not launch"
launched=$(date +%s.%N)

# 1. The first slide, on an edge that is off, does nothing.
sleep 2
skipped && fail "a slide along the top edge skipped a track while it was off"
top_is_tracks && fail "the top edge skips tracks before it was chosen"
echo "ok: the top edge did nothing while it was off"

# 2. The tray icon opens the panel; the top edge's pop-up opens its menu.
waitfor 20 tray_icon || fail "the tray holds no icon"
read -r tray_x tray_y tray_w tray_h < <(tray_icon)
xdotool mousemove $((tray_x + tray_w / 2)) $((tray_y + tray_h / 2)) click 1
waitfor 20 panel_visible || fail "a click on the tray icon did not open the panel"
sleep 0.3 # let the panel settle on its height
panel=$(panel_window)
eval "$(xdotool getwindowgeometry --shell "$panel")"
panel_x=$X panel_y=$Y
xdotool mousemove $((panel_x + popup_x)) $((panel_y + popup_y)) click 1
waitfor 20 other_window || fail "a click on the top edge's pop-up opened no menu"
eval "$(xdotool getwindowgeometry --shell "$(other_window)")"
echo "menu at ${X},${Y} ${WIDTH}x${HEIGHT}"

# 3. Its fourth of five items, above the separator, is "Skip tracks".
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 7 / 10)) click 1
waitfor 15 top_is_tracks ||
    fail "choosing Skip tracks did not reach the settings file: $(settings_json)"
chosen=$(seconds_since "$launched")
echo "ok: the top edge's choice is in the settings file, ${chosen} s after the launch"
awk -v chosen="$chosen" -v late="$late" 'BEGIN { exit !(chosen < late - 1) }' ||
    fail "the choice took until ${chosen} s, too close to the replayed slide at ${late} s"
skipped && fail "a track was skipped before the second slide"

# 4. The second slide along the top edge skips a track.
waitfor $((late + 10)) skipped || fail "the slide along the top edge skipped no track; the event log: $(cat "$events" 2>/dev/null)"
echo "ok: the replayed slide along the top edge skipped $(skips) track(s)," \
    "$(seconds_since "$launched") s after the launch"
exit 0
