# The desktop the start-up and panel benchmarks run on, sourced by them: the
# desktop tests' session (Xvfb, openbox, trayer; see
# tests/App/Desktop/desktop_session.sh), a replayed pad that reports no
# finger, and a returning user: the application ran once before, so its
# settings are stored and the welcome window was shown (a first launch also
# writes the settings, which no later launch does).
#   start_bench_desktop name application other-program...
#   (exits when a program is not built)
source "$(dirname "${BASH_SOURCE[0]}")/../tests/App/Desktop/desktop_session.sh"

start_bench_desktop() {
    local name=$1 program
    shift
    require_tools Xvfb openbox trayer xdotool
    for program in "$@"; do
        [[ -x $program ]] || { echo "$name: $program is not built" >&2; exit 1; }
    done
    start_desktop
    echo '{"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"family":105}}' \
        >"$tmp/replay.jsonl"
    export LUMARET_TOUCH_REPLAY="$tmp/replay.jsonl"
    mkdir -p "$tmp/config/lumaret"
    echo '{"onboardingShown": true}' >"$tmp/config/lumaret/defaults.json"
    local app=$1 pid
    "$app" 2>/dev/null &
    pid=$!
    pids+=("$pid")
    waitfor 15 tray_icon || fail "$name: the application's earlier launch showed no tray icon"
    sleep 1
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    grep -q '"settings"' "$tmp/config/lumaret/defaults.json" ||
        fail "$name: the earlier launch stored no settings"
}
