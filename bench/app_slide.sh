#!/usr/bin/env bash
# The cost of a slide on a desktop: starts the real program on a virtual X
# server (Xvfb, with openbox when it is installed) and a private sound server
# with a null sink, plays a recording in which a finger slides along the right
# edge at 125 frames a second for 10 s (the right edge steps the volume), and
# pushes the pointer through XTest all the while, as the finger on a real pad
# would.
#
#   bench/app_slide.sh [path/to/lumaret]
#
# Prints, per thread of the program and for the X server, the CPU used per
# second of slide (from /proc/<pid>/task/*/schedstat), the X server's CPU over
# as long a time with the program idle and the pointer pushed alike (its extra
# cost is the difference), and the warps and key presses of the slide (from
# the effect log). Beside each thread's CPU, its heap allocations over the same
# time, in all, per second and per frame of the slide (125 a second; work
# that runs on a timer rather than per frame shows in both), counted in the
# running program by the allocation counter built beside it
# (build/bench/lumaret_allocation_counter.so, loaded with LD_PRELOAD into the
# program alone). With LUMARET_ALLOC_TRACE=PREFIX set, the backtrace of every
# allocation counted goes to PREFIX.held and PREFIX.free, for
# bench/allocations/stacks.py to sum up. The slide runs twice: with the
# default settings (the pointer held) and, for comparison, with the pointer
# hold switched off. Figures, not pass or fail. Needs Xvfb, xdotool and
# pulseaudio; takes about a minute.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
binary=${1:-$root/build/App/lumaret}

for tool in Xvfb xdotool pulseaudio python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "app_slide: $tool is not installed" >&2
        exit 1
    fi
done
if [[ ! -x $binary ]]; then
    echo "no program at $binary: build it first (ninja -C build lumaret)" >&2
    exit 1
fi

counter=${LUMARET_ALLOC_COUNTER:-$(dirname "$binary")/../bench/lumaret_allocation_counter.so}
if [[ ! -f $counter ]]; then
    echo "app_slide: no allocation counter at $counter: allocations are not counted" >&2
    counter=
fi
trace_prefix=${LUMARET_ALLOC_TRACE:-}
counts() {
    python3 "$root/bench/allocations/counts.py" "$@"
}

slide_start=8 # seconds into the recording
frame_rate=125 # frames a second in the recording
slide_seconds=10
measure_skip=1 # seconds of the slide left out at either end
idle_seconds=4

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    XDG_RUNTIME_DIR="$work/run" pulseaudio --kill 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run"
chmod 700 "$work/run"

# The virtual desktop.
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
export DISPLAY=$display
for _ in $(seq 1 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.05
done
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    pids+=("$!")
fi
# A tray to hold the icon: without one the program opens its panel at launch,
# which would be measured along with the slide.
if command -v trayer >/dev/null; then
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
    pids+=("$!")
    for _ in $(seq 1 100); do
        xdotool search --classname trayer >/dev/null 2>&1 && break
        sleep 0.05
    done
fi

# The sound server, so that the volume slide has a volume to step.
XDG_RUNTIME_DIR="$work/run" pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=bench" \
    >/dev/null 2>&1

# One pad; after a quiet start, a finger lands on the right edge and slides up
# and down it, a step every 8 ms, then lifts.
cat >"$work/recording.py" <<'PY'
import sys
path, start, length = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
frames = int(length / 0.008)
with open(path, "w") as out:
    out.write('{"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"family":105}}\n')
    def frame(t, state, y):
        out.write('{"t":%.4f,"device":1,"touches":[{"id":1,"state":%d,"x":0.98,"y":%.4f}]}\n'
                  % (t, state, y))
    frame(start, 3, 0.3)
    y, step = 0.3, 0.004
    for i in range(1, frames + 1):
        y += step
        if y > 0.8 or y < 0.2:
            step = -step
        frame(start + i * 0.008, 4, y)
    frame(start + (frames + 1) * 0.008, 5, y)
    out.write('{"t":%.4f,"device":1,"touches":[]}\n' % (start + (frames + 2) * 0.008))
PY
python3 "$work/recording.py" "$work/replay.jsonl" "$slide_start" "$slide_seconds"

# Settings with the pointer hold off: a record that names only that.
cat >"$work/hold_off.py" <<'PY'
import base64, json, sys
record = base64.b64encode(json.dumps({"holdPointer": False}).encode()).decode()
json.dump({"onboardingShown": True, "settings": {"$data": record}}, open(sys.argv[1], "w"))
PY

percent() { # nanoseconds, seconds
    awk -v ns="$1" -v s="$2" 'BEGIN { printf "%.2f", ns / (s * 1e9) * 100 }'
}
# Nanoseconds on a CPU so far, of one task.
cpu_ns() {
    awk '{print $1}' "$1/schedstat" 2>/dev/null || echo 0
}
server_ns() {
    cpu_ns /proc/"$xvfb"
}
# Pushes the pointer up and down a few pixels every 8 ms for `seconds`.
push_pointer() {
    local moves=$(($1 * 125 / 2)) args=()
    for _ in $(seq 1 "$moves"); do
        args+=(mousemove_relative -- 0 4 sleep 0.008 mousemove_relative -- 0 -4 sleep 0.008)
    done
    xdotool "${args[@]}" >/dev/null 2>&1 &
    pids+=("$!")
}

# One run of the program: "held" (the default settings) or "free" (the
# pointer hold off).
slide() {
    local mode=$1 run=$work/$1 title="pointer held" app launch
    mkdir -p "$run/config/lumaret"
    if [[ $mode == free ]]; then
        title="pointer hold off"
        python3 "$work/hold_off.py" "$run/config/lumaret/defaults.json"
    fi
    local counting=()
    if [[ -n $counter ]]; then
        counting=(LD_PRELOAD="$counter" LUMARET_ALLOC_COUNTS="$run/allocations")
        [[ -n $trace_prefix ]] && counting+=(LUMARET_ALLOC_TRACE="$trace_prefix.$mode")
    fi
    env XDG_CONFIG_HOME="$run/config" \
        XDG_RUNTIME_DIR="$work/run" \
        LUMARET_TOUCH_REPLAY="$work/replay.jsonl" \
        LUMARET_EVENT_LOG="$run/events.jsonl" \
        LUMARET_LOG_STDERR=1 \
        "${counting[@]}" \
        "$binary" 2>"$run/log" &
    app=$!
    pids+=("$app")
    launch=$(date +%s.%N)
    for _ in $(seq 1 150); do
        grep -q 'launched' "$run/log" 2>/dev/null && break
        if ! kill -0 "$app" 2>/dev/null; then
            echo "the program ended during launch:" >&2
            cat "$run/log" >&2
            exit 1
        fi
        sleep 0.1
    done
    if ! grep -q 'launched' "$run/log"; then
        echo "the program did not report its launch within 15 s" >&2
        exit 1
    fi

    # "tid name nanoseconds", one line per thread of the program.
    threads() {
        local task
        for task in /proc/"$app"/task/*; do
            [[ -r $task/schedstat ]] || continue
            printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" "$(cpu_ns "$task")"
        done
    }
    # Sleeps until `seconds` after the program was started; the recording's
    # clock starts a little later, with the pad.
    sleep_until() {
        local left
        left=$(awk -v at="$1" -v launch="$launch" -v now="$(date +%s.%N)" \
            'BEGIN { d = launch + at - now; print (d > 0 ? d : 0) }')
        sleep "$left"
    }

    # The X server with the pointer pushed and the program idle.
    sleep 1
    push_pointer "$idle_seconds"
    sleep 0.2
    local idle_start idle_ns idle_window=$((idle_seconds - 1))
    idle_start=$(server_ns)
    sleep "$idle_window"
    idle_ns=$(($(server_ns) - idle_start))

    # The slide, measured well inside it.
    sleep_until "$slide_start"
    push_pointer "$slide_seconds"
    sleep_until $((slide_start + measure_skip))
    local before after server_before server_used window=$((slide_seconds - 2 * measure_skip))
    local allocations_before="" allocations_after="" counted=0
    [[ -n $counter && -s $run/allocations ]] && counted=1
    if ((counted)); then
        [[ -n $trace_prefix ]] && counts trace on "$run/allocations"
        allocations_before=$(counts snapshot "$run/allocations")
    fi
    before=$(threads)
    server_before=$(server_ns)
    sleep "$window"
    after=$(threads)
    server_used=$(($(server_ns) - server_before))
    if ((counted)); then
        allocations_after=$(counts snapshot "$run/allocations")
        [[ -n $trace_prefix ]] && counts trace off "$run/allocations"
    fi
    sleep_until $((slide_start + slide_seconds + 2))

    echo "lumaret: a ${slide_seconds} s slide along the right edge at 125 Hz under Xvfb, $title (pid $app)"
    local frames=$((window * frame_rate))
    printf '%-8s %-20s %10s %12s %11s %10s\n' tid thread "cpu %" allocations "per second" "per frame"
    local total=0 total_allocations=0 tid name ns start used made
    while read -r tid name ns; do
        start=$(awk -v t="$tid" '$1 == t {print $3}' <<<"$before")
        used=$((ns - ${start:-0}))
        total=$((total + used))
        made=$(($(awk -v t="$tid" '$1 == t {print $2}' <<<"$allocations_after") + 0 -
            $(awk -v t="$tid" '$1 == t {print $2}' <<<"$allocations_before") + 0))
        total_allocations=$((total_allocations + made))
        if ((counted)); then
            printf '%-8s %-20s %10s %12s %11s %10s\n' "$tid" "$name" "$(percent "$used" "$window")" \
                "$made" "$(awk -v n="$made" -v w="$window" 'BEGIN { printf "%.1f", n / w }')" \
                "$(awk -v n="$made" -v f="$frames" 'BEGIN { printf "%.2f", n / f }')"
        else
            printf '%-8s %-20s %10s %12s %11s %10s\n' "$tid" "$name" "$(percent "$used" "$window")" - - -
        fi
    done <<<"$after"
    echo "program, all threads: $(percent "$total" "$window") % of a core"
    if ((counted)); then
        echo "heap allocations over the $window s ($frames frames): $total_allocations," \
            "$(awk -v n="$total_allocations" -v f="$frames" 'BEGIN { printf "%.2f", n / f }') a frame"
    fi
    echo "X server during the slide: $(percent "$server_used" "$window") %;" \
        "with the program idle: $(percent "$idle_ns" "$idle_window") %;" \
        "extra: $(awk -v a="$server_used" -v w="$window" -v b="$idle_ns" -v iw="$idle_window" \
            'BEGIN { printf "%.2f", (a / w - b / iw) / 1e9 * 100 }') %"
    local warps keys
    warps=$(grep -c '"type":"warp"' "$run/events.jsonl" || true)
    keys=$(grep '"type":"mediaKey"' "$run/events.jsonl" | grep -c '"down":true' || true)
    echo "warps during the slide: $warps; key presses: $keys"

    kill -TERM "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
}

slide held
echo
slide free
