#!/usr/bin/env bash
# Start-up and idle cost of the application beside the floor, a bare Qt tray
# application built in the same tree: on a virtual X server with a window
# manager and a tray host, each program is started five times and measured
# from its start to the tray's first drawing of its icon (seen from outside,
# through the X server's DAMAGE reports), then left idle with a replayed pad
# that reports no finger: its threads, its resident memory and the times its
# threads woke over the quiet interval.
#
#   bench/app_idle.sh [build folder] [seconds idle]
#
# Defaults: build/ of this checkout, 20 seconds. Figures, not pass or fail.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
interval=${2:-20}
rounds=5
app=$build/App/lumaret
floor=$build/bench/lumaret_floor_tray
probe=$build/bench/lumaret_x_probe

source "$root/bench/bench_desktop.sh"
# No event log: the program runs as on a desktop whose input permission is
# not granted yet, the case that used to wake it.
start_bench_desktop app_idle "$app" "$floor" "$probe"
read -r screen_width _ < <(xdotool getdisplaygeometry)

# Voluntary context switches of all the process's threads together.
wakeups() {
    local total=0 task count
    for task in /proc/"$1"/task/*; do
        count=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null || echo 0)
        total=$((total + count))
    done
    echo "$total"
}

# One round: "start_ms rss_kb threads wakeups".
measure() {
    local program=$1 out pid before after
    out=$("$probe" start $((screen_width - 300)) 0 300 24 -- "$program" 2>>"$tmp/lumaret.log") ||
        fail "$(basename "$program") showed no tray icon within 10 s"
    pid=$(sed -n 2p <<<"$out")
    pids+=("$pid")
    # Let the launch's own one-off work finish before the quiet interval.
    sleep 3
    before=$(wakeups "$pid")
    sleep "$interval"
    after=$(wakeups "$pid")
    echo "$(head -n 1 <<<"$out") $(rss_kb "$pid") $(ls /proc/"$pid"/task | wc -l) $((after - before))"
    # The thread names, once, for the record.
    [[ $program == "$app" && ! -s $tmp/threads ]] && cat /proc/"$pid"/task/*/comm | sort | uniq -c >"$tmp/threads"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    sleep 0.5
}

printf 'idle for %s s after launch, %s rounds, on Xvfb with openbox and trayer\n' "$interval" "$rounds"
printf '%-10s %6s %16s %12s %8s %14s\n' program round 'start->tray ms' 'rss idle kB' threads 'wake-ups/idle'
for ((round = 1; round <= rounds; round++)); do
    for program in "$floor" "$app"; do
        read -r ms rss threads woke < <(measure "$program")
        name=$(basename "$program" | sed 's/lumaret_floor_tray/floor/')
        printf '%-10s %6s %16s %12s %8s %14s\n' "$name" "$round" "$ms" "$rss" "$threads" "$woke"
        echo "$name $ms $rss" >>"$tmp/figures"
    done
done
# The medians of the rounds, side by side.
median() { awk -v p="$1" -v c="$2" '$1 == p { print $c }' "$tmp/figures" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
awk -v as="$(median lumaret 2)" -v fs="$(median floor 2)" -v ar="$(median lumaret 3)" -v fr="$(median floor 3)" \
    'BEGIN { printf "medians: start->tray %.1f ms (floor %.1f ms), idle memory %.1f MB = %.2fx the floor (%.1f MB)\n", as, fs, ar / 1024, ar / fr, fr / 1024 }'
echo "lumaret's threads when idle:"
cat "$tmp/threads"
