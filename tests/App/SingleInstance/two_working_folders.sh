#!/usr/bin/env bash
# Two launches of the real program from two working folders, with no runtime
# folder and a TMPDIR that names nothing: the lock is in /tmp, and the second
# launch finds the first and leaves. Runs with a /tmp of its own (a mount
# namespace of its own: root and unshare), so that no other Lumaret of this
# user is found there; skipped where it cannot have one.
#   two_working_folders.sh path/to/lumaret
set -uo pipefail
bin=$(realpath "${1:?usage: two_working_folders.sh path/to/lumaret}")

if [ -z "${LUMARET_OWN_TMP:-}" ]; then
    if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null; then
        echo "skipped: a /tmp of its own needs root and unshare"
        exit 77
    fi
    LUMARET_OWN_TMP=1 exec unshare --mount --propagation private "$0" "$@"
fi
mount -t tmpfs lumaret-test /tmp 2>/dev/null || {
    echo "skipped: cannot mount a /tmp of its own"
    exit 77
}

tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in "$tmp"/*.log; do
        echo "--- $log"
        tail -n 20 "$log"
    done
    exit 1
}
waitfor() {
    local tries=$(($1 * 20))
    shift
    for ((t = 0; t < tries; t++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

mkdir -p "$tmp/home" "$tmp/config" "$tmp/devices" "$tmp/one" "$tmp/two"
# Becomes Lumaret run from the folder $1 of $tmp, started through `$@` after
# it: run it in a subshell of its own (or in the background).
launch() {
    local where=$1
    shift
    cd "$tmp/$where" && exec "$@" env -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY \
        -u DBUS_SESSION_BUS_ADDRESS -u XDG_CACHE_HOME HOME="$tmp/home" \
        XDG_CONFIG_HOME="$tmp/config" TMPDIR=/nonexistent QT_QPA_PLATFORM=offscreen \
        LUMARET_DEVICE_ROOT="$tmp/devices" LUMARET_LOG_STDERR=1 "$bin"
}

launch one >"$tmp/first.log" 2>&1 &
pids+=($!)
waitfor 30 grep -q "launched, " "$tmp/first.log" || fail "the first launch did not start"
lock_folder="/tmp/lumaret-$(id -u)"
[ -S "$lock_folder/lumaret.socket" ] || fail "no socket in $lock_folder"

# The second, from another folder, hands over to the first and leaves.
(launch two timeout 30) >"$tmp/second.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "the second launch ended with status $status"
grep -q "already running" "$tmp/second.log" || fail "the second launch did not hand over"
grep -q "launched, " "$tmp/second.log" && fail "the second launch ran a second Lumaret"
waitfor 10 grep -q "a later launch asked for the panel" "$tmp/first.log" ||
    fail "the first launch was not asked for its panel"
kill -0 "${pids[0]}" || fail "the first launch ended"
beside=$(find "$tmp/one" "$tmp/two" -mindepth 1)
[ -z "$beside" ] || fail "a lock beside a working folder: $beside"
echo "ok: from two working folders, with TMPDIR=/nonexistent, the second launch found the first" \
    "through $lock_folder"
exit 0
