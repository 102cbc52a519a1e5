#!/usr/bin/env bash
# How long a click on the tray icon takes to show the panel, seen from
# outside: on a virtual X server with a window manager and a tray host, the
# probe clicks the icon through XTest and waits for the X server to report the
# panel's first drawing. The first opening, then further ones, each closed with
# Esc; the resident memory before, with the panel open and after closing; and
# after 50 more openings and closings.
#
#   bench/panel_open.sh [build folder] [busy]
#
# With "busy", every core runs a busy loop all the while (a loaded machine).
# Figures, not pass or fail.
set -euo pipefail
[[ -n ${BENCH_TRACE:-} ]] && set -x

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
busy=${2:-}
app=$build/App/lumaret
probe=$build/bench/lumaret_x_probe
floor=$build/bench/lumaret_floor_tray

source "$root/bench/bench_desktop.sh"
start_bench_desktop panel_open "$app" "$probe" "$floor"
export LUMARET_EVENT_LOG="$tmp/events.jsonl"
# The program's own split of each opening: making the window and page, then
# from show to its first paint.
export LUMARET_LOG_STDERR=1

# The floor's resident memory on the same desktop, for the ratios.
"$floor" &
floor_pid=$!
pids+=("$floor_pid")
sleep 2
floor_rss=$(rss_kb "$floor_pid")
kill "$floor_pid"
wait "$floor_pid" 2>/dev/null || true

"$app" 2>"$tmp/lumaret.log" &
pid=$!
pids+=("$pid")
waitfor 15 tray_icon || fail "no tray icon"
read -r x y w h < <(tray_icon)
click_x=$((x + w / 2)) click_y=$((y + h / 2))
# Close whatever the launch opened and let the start-up's deferred work finish.
sleep 3
while panel_visible; do xdotool key --window "$(panel_window)" Escape; sleep 0.3; done

if [[ $busy == busy ]]; then
    for ((core = 0; core < $(nproc); core++)); do
        (while :; do :; done) &
        pids+=($!)
    done
fi

# Closed with Escape typed as a user types it (through XTest, to the focused
# panel): an Escape sent to the window as an event of its own leaves the next
# opening unseen under openbox, which would be measured all the same.
close_panel() {
    xdotool key Escape
    waitfor 5 panel_hidden || fail "the panel did not close"
    sleep 0.3
}
open_ms() {
    "$probe" click "$click_x" "$click_y" 200 200 || fail "the panel did not show"
}

before=$(rss_kb "$pid")
first=$(open_ms)
waitfor 5 panel_visible || fail "the panel did not show"
sleep 0.5
open_rss=$(rss_kb "$pid")
close_panel
after=$(rss_kb "$pid")
later=()
for _ in 1 2 3 4 5; do
    later+=("$(open_ms)")
    sleep 0.3
    close_panel
done
for _ in $(seq 1 50); do
    open_ms >/dev/null
    close_panel
done
cycles=$(rss_kb "$pid")

echo "tray click -> panel's first drawing${busy:+ (machine busy)}"
echo "first opening: $first ms"
echo "later openings: ${later[*]} ms"
# The first six of the program's log figures after `words`.
inside() {
    grep -o "$1 [0-9.]* ms" "$tmp/lumaret.log" | awk '{print $(NF-1)}' | head -6 | tr '\n' ' '
}
echo "inside the program, first and later openings:"
echo "  window and page made: $(inside "page made in")ms"
echo "  shown to first paint: $(inside "panel painted")ms"
echo "resident memory: before $before kB, open $open_rss kB, after closing $after kB, after 50 more $cycles kB"
awk -v f="$floor_rss" -v b="$before" -v o="$open_rss" -v a="$after" -v c="$cycles" 'BEGIN {
    printf "against the floor (%d kB): before %.2fx, open %.2fx; after closing %+d kB on before, 50 more %+d kB\n",
        f, b / f, o / f, a - b, c - a }'
