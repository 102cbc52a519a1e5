#!/usr/bin/env bash
# A second launch on KWin (headless, see tests/Support/kwin_session.sh) with
# Qt's Wayland platform and no tray: the panel, left behind another window,
# becomes the active window again although the second launch, started as from
# a terminal, has no activation token to hand over; and again with a token
# that KWin refuses (not one it handed out). The seconds it took are printed.
#   desktop_kwin_reopen.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_kwin_reopen.sh path/to/lumaret}
source "$(dirname "$0")/../../Support/kwin_session.sh"
source "$(dirname "$0")/../../Support/second_launch.sh"
require_tools kwin_wayland dbus-daemon dbus-send weston-flower setpriv
start_kwin
reach_or_fail bin lumaret

# Past the welcome window; posting counts as allowed with the event log.
as_user mkdir -p "$XDG_CONFIG_HOME/lumaret"
echo '{"onboardingShown": true}' | as_user tee "$XDG_CONFIG_HOME/lumaret/defaults.json" >/dev/null
export QT_QPA_PLATFORM=wayland LUMARET_LOG_STDERR=1 LUMARET_EVENT_LOG="$tmp/log/events.jsonl"
unset XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID
as_user_bg "$bin" >"$tmp/lumaret.log" 2>&1
waitfor 30 kwin_active_is lumaret ||
    fail "with no tray the panel did not open as the active window (active: $(kwin_active_window))"
grep -q "Qt platform wayland" "$tmp/lumaret.log" || fail "lumaret did not run on Qt's Wayland platform"
echo "ok: the panel opened as the active window"

as_user_bg weston-flower >/dev/null 2>&1
waitfor 15 kwin_active_is org.freedesktop.weston.flower ||
    fail "another window did not become the active one (active: $(kwin_active_window))"

# On KWin the panel in front is its active window.
panel_focused() { kwin_active_is lumaret; }
focus_now() { echo " (active: $(kwin_active_window))"; }
front_limit=15 front_settle=0
front_said="a second launch made the panel the active window again"
behind_said="after a second launch the panel is not the active window"
launch_again "no token"

as_user_bg weston-flower >/dev/null 2>&1
waitfor 15 kwin_active_is org.freedesktop.weston.flower ||
    fail "another window did not become the active one (active: $(kwin_active_window))"
launch_again "a token KWin refuses" XDG_ACTIVATION_TOKEN=refused-by-kwin
exit 0
