#!/usr/bin/env bash
# Idle cost of the application: starts the real program on a replayed pad that
# reports no finger, waits for the launch, then counts the voluntary context
# switches of every thread over a quiet interval and reads the resident memory.
#
#   bench/app_idle.sh [path/to/lumaret] [seconds]
#
# Defaults: build/App/lumaret of this checkout, 10 seconds. With no finger down
# nothing should wake: the switches that show up are the count, not a rate.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
binary=${1:-$root/build/App/lumaret}
interval=${2:-10}

if [[ ! -x $binary ]]; then
    echo "no program at $binary: build it first (ninja -C build lumaret)" >&2
    exit 1
fi

work=$(mktemp -d)
pid=
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/config" "$work/run"
chmod 700 "$work/run"
# One built-in pad and not a single frame.
echo '{"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"family":105}}' \
    >"$work/replay.jsonl"

env -u DISPLAY -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=offscreen \
    XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/run" \
    LUMARET_TOUCH_REPLAY="$work/replay.jsonl" \
    LUMARET_EVENT_LOG="$work/events.jsonl" \
    LUMARET_LOG_STDERR=1 \
    "$binary" 2>"$work/log" &
pid=$!

for _ in $(seq 1 150); do
    grep -q 'launched' "$work/log" 2>/dev/null && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended during launch:" >&2
        cat "$work/log" >&2
        exit 1
    fi
    sleep 0.1
done
if ! grep -q 'launched' "$work/log"; then
    echo "the program did not report its launch within 15 s" >&2
    exit 1
fi
# Let the launch's own one-off work (first layout, D-Bus attempts) finish.
sleep 1

# One line per thread: "tid name switches".
snapshot() {
    local task
    for task in /proc/"$pid"/task/*; do
        [[ -r $task/status ]] || continue
        printf '%s %s %s\n' "${task##*/}" \
            "$(tr ' ' '_' <"$task/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")"
    done
}

before=$(snapshot)
sleep "$interval"
after=$(snapshot)
rss=$(awk '/^VmRSS/ {print $2, $3}' /proc/"$pid"/status)
hwm=$(awk '/^VmHWM/ {print $2, $3}' /proc/"$pid"/status)

echo "lumaret idle for ${interval} s with no finger down (pid $pid)"
printf '%-8s %-20s %8s %8s %6s\n' tid thread start end woke
total=0
while read -r tid name count; do
    start=$(awk -v t="$tid" '$1 == t {print $3}' <<<"$before")
    start=${start:-0}
    woke=$((count - start))
    total=$((total + woke))
    printf '%-8s %-20s %8s %8s %6s\n' "$tid" "$name" "$start" "$count" "$woke"
done <<<"$after"
echo "voluntary context switches over ${interval} s, all threads: $total"
echo "resident memory: $rss (peak $hwm)"
