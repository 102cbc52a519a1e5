#!/usr/bin/env bash
# What the log says when tray hosts and compositors come and go (see
# desktop_session.sh), lines that are rate-limited.
# 1. A tray host of the session bus comes, goes, and one that refuses the icon
#    comes: each line is written at once, the refusal last.
# 2. A compositor starts, then flips 300 times and is running: a few lines at
#    once and, within a few seconds, the count and "composites now" last.
# 3. Within the same minute it flips 298 times more and is running: within a
#    few seconds again, the counts of both kinds and "composites now" last.
# 4. The compositor stops. A Lumaret started afresh sees it start and flip
#    300 times (301 changes, ending running), and is asked to quit (SIGTERM) before
#    the quiet spell's line is due: its last word, written as it ends, is
#    "composites now" with the count, and every change is accounted for.
# Each part prints the lines it saw.
#   desktop_log_limits.sh path/to/lumaret path/to/desktop_probe
set -uo pipefail
bin=${1:?usage: desktop_log_limits.sh path/to/lumaret path/to/desktop_probe}
probe=${2:?usage: desktop_log_limits.sh path/to/lumaret path/to/desktop_probe}

source "$(dirname "$0")/desktop_session.sh"
source "$(dirname "$0")/../../Support/slide_replay.sh"
require_tools Xvfb openbox trayer xdotool dbus-daemon
start_desktop
start_session_bus

mkfifo "$tmp/flips"
"$probe" compositor <"$tmp/flips" >"$tmp/compositor.log" 2>&1 &
pids+=($!)
exec 4>"$tmp/flips"
waitfor 20 grep -q ready "$tmp/compositor.log" || fail "the compositor's stand-in did not start"

# Permission granted through the event log: no welcome window. A slide at
# 1 s shows the heads-up display, which follows the compositor from then on;
# the volume cannot be set, there is no sound server.
slide_replay right '"family":105' 1 >"$tmp/replay.jsonl"
export LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
export LUMARET_TOUCH_REPLAY="$tmp/replay.jsonl" PULSE_SERVER="unix:$tmp/no-sound-server"
# Starts Lumaret, its log in lumaret.log, its process id in lumaret, and
# waits until it follows the compositor (with none running).
start_lumaret() {
    "$bin" >"$tmp/lumaret.log" 2>&1 &
    lumaret=$!
    pids+=($lumaret)
    waitfor 40 grep -q "launched" "$tmp/lumaret.log" || fail "no launch"
    waitfor 20 grep -q "the screen does not composite" "$tmp/lumaret.log" ||
        fail "the heads-up display did not read whether the screen composites"
}
start_lumaret
waitfor 20 tray_icon || fail "the X tray holds no icon"

tray_lines() { grep -E "tray host|tray icon is registered" "$tmp/lumaret.log"; }
has_line() { grep -q "$1" "$tmp/lumaret.log"; }

# 1. A host comes, goes, and one that refuses comes.
"$probe" watcher >"$tmp/watcher.log" 2>&1 &
watcher=$!
pids+=($watcher)
waitfor 15 has_line "tray icon is registered" || fail "no line says the icon is registered"
kill "$watcher"
waitfor 15 has_line "went away" || fail "no line says the host went away"
"$probe" refusingwatcher >"$tmp/refusing.log" 2>&1 &
pids+=($!)
waitfor 15 grep -q "^refused" "$tmp/refusing.log" || fail "the refusing host was not asked"
waitfor 5 has_line "did not take the tray icon" || fail "the refusal is not in the log: $(tray_lines)"
tray_lines | sed 's/^/  /'
[ "$(tray_lines | wc -l)" -eq 5 ] || fail "not the five lines of the hosts' coming and going"
tray_lines | tail -n 1 | grep -q "did not take the tray icon" || fail "the refusal is not the last word"
echo "ok: the tray hosts' coming and going is written whole, the refusal last"

# 2. A compositor starts, then flips 300 times and ends running.
compositing_lines() { grep -E "the screen (composites now|no longer composites)" "$tmp/lumaret.log"; }
# The newest line held back of a kind comes last, with the count of the others.
last_word_composites() {
    compositing_lines | tail -n 1 | grep -q "composites now ([0-9]* more since the last line like it)"
}
echo 1 >&4
waitfor 15 has_line "the screen composites now" || fail "the compositor's start went unnoticed"
echo 300 >&4
waitfor 20 grep -q "flipped 300" "$tmp/compositor.log" || fail "the compositor did not flip"
waitfor 10 last_word_composites ||
    fail "the log's last word is not that the screen composites: $(compositing_lines | tail -n 3)"
compositing_lines | sed 's/^/  /'
[ "$(compositing_lines | wc -l)" -le 10 ] || fail "too many lines for a flood of changes"
echo "ok: after 300 changes the log's last word is that the screen composites, with the count"

# 3. A second flood within the minute, ending as the first did: both kinds
#    were held back, and the newest state is again the last word.
seen=$(compositing_lines | wc -l)
second_flood_told() {
    [ "$(compositing_lines | wc -l)" -ge $((seen + 2)) ] && last_word_composites
}
echo 298 >&4
waitfor 20 grep -q "flipped 298" "$tmp/compositor.log" || fail "the compositor did not flip again"
waitfor 10 second_flood_told ||
    fail "the second flood's newest state is not the last word: $(compositing_lines | tail -n 3)"
compositing_lines | tail -n +$((seen + 1)) | sed 's/^/  /'
echo "ok: a second flood within the minute has its newest state written within seconds"

# 4. Lumaret quits with the newest state held back. Its X events are all
#    handled once its processor time stops growing.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
idle() {
    local before
    before=$(cpu_ticks "$1") && sleep 0.3 && [ "$(cpu_ticks "$1")" = "$before" ]
}
gone() { ! kill -0 "$1" 2>/dev/null; }
kill -TERM "$lumaret"
waitfor 10 gone "$lumaret" || fail "Lumaret did not quit"
wait "$lumaret"
status=$?
[ "$status" -eq 0 ] || fail "Lumaret quit with status $status after the tray hosts came and went"
mv "$tmp/lumaret.log" "$tmp/lumaret-first.log"
stopped() { [ "$(grep -c "^flipped 1$" "$tmp/compositor.log")" -eq 2 ]; }
echo 1 >&4
waitfor 20 stopped || fail "the compositor did not stop"
start_lumaret
echo 301 >&4
waitfor 20 grep -q "flipped 301" "$tmp/compositor.log" || fail "the compositor did not flip"
# The first lines of each kind come at once, the rest is held back.
flood_lines_written() { [ "$(compositing_lines | wc -l)" -ge 6 ]; }
waitfor 10 flood_lines_written || fail "no lines of the flood"
waitfor 10 idle "$lumaret" || fail "Lumaret stays busy after the flood"
seen=$(compositing_lines | wc -l)
# On a machine so loaded that the quiet spell's line came before the quit,
# the quit has nothing left to write; its last word must still be true.
if [ "$seen" -eq 6 ]; then
    compositing_lines | tail -n 1 | grep -q "no longer composites$" ||
        fail "not the stale word one expects before the quit: $(compositing_lines | tail -n 1)"
else
    echo "note: $seen lines before the quit: the held-back line came first on this loaded machine"
fi
kill -TERM "$lumaret"
waitfor 10 gone "$lumaret" || fail "Lumaret did not quit"
wait "$lumaret"
status=$?
compositing_lines | sed 's/^/  /'
[ "$status" -eq 0 ] || fail "Lumaret quit with status $status"
last_word_composites ||
    fail "the log's last word at the quit is not that the screen composites"
# Each line stands for itself and the count it gives.
accounted() {
    local sum=0 line count
    while IFS= read -r line; do
        count=$(sed -n 's/.*(\([0-9]*\) more since the last line like it)$/\1/p' <<<"$line")
        sum=$((sum + 1 + ${count:-0}))
    done < <(compositing_lines | grep "$1")
    echo "$sum"
}
[ "$(accounted "composites now")" -eq 151 ] && [ "$(accounted "no longer composites")" -eq 150 ] ||
    fail "not every change is accounted for: $(accounted "composites now") started, $(accounted "no longer composites") stopped"
echo "ok: at the quit the log's last word is that the screen composites, with the count"
exit 0
