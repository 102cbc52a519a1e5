#!/usr/bin/env bash
# A tray host that hangs at login (see desktop_session.sh): it owns the
# watcher's name on the session bus and answers nothing. Lumaret launches all
# the same while the question is left unanswered, without a tray icon and with
# the panel open as a window, since it cannot tell whether a tray is there.
# When the hung host goes, the X tray gets the icon.
#   desktop_silent_watcher.sh path/to/lumaret path/to/desktop_probe
set -uo pipefail
bin=${1:?usage: desktop_silent_watcher.sh path/to/lumaret path/to/desktop_probe}
probe=${2:?usage: desktop_silent_watcher.sh path/to/lumaret path/to/desktop_probe}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool dbus-daemon
start_desktop
start_session_bus
"$probe" silentwatcher >"$tmp/watcher.log" 2>&1 &
watcher=$!
pids+=($watcher)
waitfor 20 grep -q watching "$tmp/watcher.log" || fail "the silent watcher did not start"

# Permission granted through the event log: no welcome window.
export LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
started=$(date +%s%N)
"$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)

# 1. The launch ends while the watcher holds the question, which nobody waits
#    for (Qt's own look for a tray, which would wait 25 s, introspects it).
#    A loaded machine launches well within 20 s.
waitfor 40 grep -q "launched" "$tmp/lumaret.log" || fail "no launch"
launch_ms=$((($(date +%s%N) - started) / 1000000))
((launch_ms < 20000)) || fail "the launch took $launch_ms ms: it waited for the silent watcher"
grep -q "^asked Get" "$tmp/watcher.log" || fail "the watcher was not asked: $(cat "$tmp/watcher.log")"
grep -q "^asked Introspect" "$tmp/watcher.log" && fail "Qt's blocking look for a tray asked the watcher"
grep -q "has not answered" "$tmp/lumaret.log" || fail "the log does not say the host is silent"
waitfor 20 panel_visible || fail "without an answer the panel did not open"
tray_icon >/dev/null && fail "a tray icon was shown before the tray host answered"
echo "ok: launched in $launch_ms ms while the silent tray host held the question"

# 2. The hung host goes: the X tray gets the icon.
kill "$watcher"
waitfor 20 tray_icon || fail "the X tray holds no icon after the silent host went"
echo "ok: the X tray got the icon once the silent host went"
exit 0
