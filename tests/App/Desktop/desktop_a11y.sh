#!/usr/bin/env bash
# The settings panel read by an accessibility client on a real desktop (see
# desktop_session.sh): the application starts without the permission to post
# events, the panel is opened from the tray icon and a client of the
# accessibility bus reads the panel's whole tree again and again, as a screen
# reader does. Then the permission appears (the event log's folder is made).
# The panel must drop its permission strip and the application must live on
# while the tree is read; under AddressSanitizer any use of a freed widget by
# the accessibility bridge ends the application with a report.
#   desktop_a11y.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_a11y.sh path/to/lumaret}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool dbus-daemon
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "skipped: the accessibility bus (at-spi2-core) or pyatspi is not installed"
    exit 77
fi
start_desktop
start_session_bus

# The bridge to the accessibility bus, as a running screen reader turns it on.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The event log lives in a folder that does not exist yet: no permission.
export LUMARET_EVENT_LOG="$tmp/later/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
app=$!
pids+=($app)

waitfor 30 xdotool search --onlyvisible --name '^Welcome to Lumaret$' ||
    fail "the onboarding window did not show"
onboarding=$(xdotool search --onlyvisible --name '^Welcome to Lumaret$' | head -n 1)
xdotool windowactivate --sync "$onboarding" key Escape 2>/dev/null
waitfor 20 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Welcome to Lumaret\$')\" ]" ||
    fail "Later did not close the onboarding window"

waitfor 20 tray_icon || fail "the tray holds no icon"
read -r tray_x tray_y tray_w tray_h < <(tray_icon)
xdotool mousemove $((tray_x + tray_w / 2)) $((tray_y + tray_h / 2)) click 1
waitfor 20 panel_visible || fail "a click on the tray icon did not open the panel"

seen="$tmp/seen" stop="$tmp/stop-walking"
/usr/bin/python3 "$here/a11y_walker.py" lumaret "$stop" "$seen" >"$tmp/walker.log" 2>&1 &
walker=$!
pids+=($walker)
# Each wait ends early when lumaret is gone.
alive() { kill -0 "$app" 2>/dev/null || fail "lumaret died while the client read its panel"; }
strip_shown() { grep -q $'^push button\tAllow$' "$seen"; }
strip_gone() { [ -s "$seen" ] && ! strip_shown; }
until_or_dead() {
    local limit=$1
    shift
    for ((t = 0; t < limit * 10; t++)); do
        alive
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
until_or_dead 30 strip_shown || fail "the client did not read the permission strip's Allow button"
echo "ok: the client reads the panel, the permission strip included"

# The permission appears while the tree is being read.
mkdir "$tmp/later"
until_or_dead 15 strip_gone || fail "the permission strip stayed after the permission appeared"
# Some more readings of the changed panel.
until_or_dead 2 false
touch "$stop"
waitfor 20 bash -c "! kill -0 $walker" || fail "the client did not stop"
cat "$tmp/walker.log"
alive
panel_visible || fail "the panel closed"
echo "ok: the permission strip went while the client read the panel, and lumaret lives"
exit 0
