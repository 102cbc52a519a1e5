#!/usr/bin/env bash
# A flood of calls on the tray item from a peer of the session bus: on a
# virtual X server with a window manager and an X tray, a tray host of the
# session bus starts after the application, which offers its own item there;
# a peer then sends bursts of Activate calls and of property reads (GetAll) at
# once. For each burst: how long the peer waited until a read sent after it
# was answered (the main loop's deafness), and the resident memory before and
# after (and the peak so far).
#
#   bench/tray_burst.sh [build folder] [counts...]
#
# Defaults: build/ of this checkout, bursts of 300, 1000 and 10000 calls;
# BENCH_METHODS="activate" or "getall" runs one kind only.
# Figures, not pass or fail.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(300 1000 10000)
app=$build/App/lumaret
burst=$build/bench/lumaret_tray_burst
probe=$build/tests/App/Desktop/desktop_probe

source "$root/tests/App/Desktop/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool dbus-daemon
for program in "$app" "$burst" "$probe"; do
    [[ -x $program ]] || { echo "tray_burst: $program is not built" >&2; exit 1; }
done
start_desktop
start_session_bus
echo '{"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"family":105}}' \
    >"$tmp/replay.jsonl"
mkdir -p "$tmp/config/lumaret"
echo '{"onboardingShown": true}' >"$tmp/config/lumaret/defaults.json"
export LUMARET_TOUCH_REPLAY="$tmp/replay.jsonl" LUMARET_EVENT_LOG="$tmp/events.jsonl"

"$app" 2>"$tmp/lumaret.log" &
pid=$!
pids+=("$pid")
waitfor 15 tray_icon || fail "no tray icon"
"$probe" watcher >"$tmp/watcher.log" 2>&1 &
pids+=($!)
service=org.kde.StatusNotifierItem-$pid-1
waitfor 15 grep -q "^registered $service" "$tmp/watcher.log" || fail "the item was not registered"
# The host's click opened the panel: closed, and the launch's work let finish.
waitfor 15 panel_visible || true
sleep 3
while panel_visible; do xdotool key --window "$(panel_window)" Escape; sleep 0.3; done
sleep 1

hwm_kb() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }
printf 'bursts of calls on the tray item, on Xvfb with openbox, trayer and a bus tray host\n'
printf '%-9s %7s %10s %12s %14s %13s %14s\n' call count 'sent ms' 'answered ms' 'rss before kB' \
    'rss after kB' 'peak so far kB'
for method in ${BENCH_METHODS:-activate getall}; do
    for count in "${counts[@]}"; do
        before=$(rss_kb "$pid")
        read -r sent served < <("$burst" "$service" "$count" "$method") || fail "no answer after the burst"
        # The panel may be open after an odd number of toggles; closed again.
        sleep 1
        while panel_visible; do xdotool key --window "$(panel_window)" Escape; sleep 0.3; done
        sleep 1
        printf '%-9s %7s %10s %12s %14s %13s %14s\n' "$method" "$count" "$sent" "$served" "$before" \
            "$(rss_kb "$pid")" "$(hwm_kb "$pid")"
    done
done
