#!/usr/bin/env bash
# The virtual keyboard's node going and coming back while Lumaret runs (see
# desktop_session.sh), in a stand-in device folder (LUMARET_DEVICE_ROOT), with
# no touch in between: its removal revokes input access, and the log and the
# tray's tooltip say the uinput module is to be loaded; its return grants
# access again and makes the virtual keyboard again. Prints how long each
# took to be seen.
#   desktop_uinput.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_uinput.sh path/to/lumaret}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool
start_desktop

devices="$tmp/dev"
mkdir -p "$devices/input"
: >"$devices/uinput"
export LUMARET_DEVICE_ROOT="$devices" LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)
grants() { grep -c "input access granted" "$tmp/lumaret.log"; }
granted_twice() { [ "$(grants)" -ge 2 ]; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

waitfor 30 grep -q "input access granted" "$tmp/lumaret.log" || fail "access was not granted at launch"

rm "$devices/uinput"
start=$(now)
waitfor 15 grep -q "input access revoked" "$tmp/lumaret.log" || fail "the node's removal went unseen"
revoked=$(since "$start")
grep -q "$devices/uinput does not exist: load the uinput module" "$tmp/lumaret.log" ||
    fail "the log does not say to load the module"
waitfor 15 grep -q "state: Lumaret: .*Virtual keyboard missing: load the uinput module" \
    "$tmp/lumaret.log" || fail "the tooltip does not say the module is missing"
echo "ok: the node's removal revoked access (seen after ${revoked} s)"

: >"$devices/uinput"
start=$(now)
waitfor 15 granted_twice || fail "the node's return did not grant access again"
granted=$(since "$start")
grep -q "$devices/uinput writable: virtual keyboard made again" "$tmp/lumaret.log" ||
    fail "the virtual keyboard was not made again"
echo "ok: the node's return granted access again (seen after ${granted} s)"
echo "figures: removal seen after ${revoked} s, return after ${granted} s"
exit 0
