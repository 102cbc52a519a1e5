#!/usr/bin/env bash
# The first launch on a desktop with no tray (see desktop_session.sh) and
# without the input permission: the welcome window shows alone; once "Later"
# closes it the panel opens, so something is left on screen.
#   desktop_welcome_notray.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_welcome_notray.sh path/to/lumaret}

source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox xdotool
start_desktop notray

# A stand-in device folder without uinput: the permission is missing.
mkdir -p "$tmp/dev/input"
export LUMARET_DEVICE_ROOT="$tmp/dev" LUMARET_EVENT_LOG="$tmp/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)
welcome_window() { xdotool search --onlyvisible --name '^Welcome to Lumaret$' | head -n 1; }
welcome_hidden() { [ -z "$(welcome_window)" ]; }

waitfor 30 welcome_window || fail "the welcome window did not show"
panel_hidden || fail "the panel opened under the welcome window"
xdotool windowactivate --sync "$(welcome_window)" key Escape 2>/dev/null
waitfor 20 welcome_hidden || fail "Later did not close the welcome window"
waitfor 20 panel_visible || fail "after Later nothing was left on screen"
echo "ok: with no tray, closing the welcome window opened the panel"
exit 0
