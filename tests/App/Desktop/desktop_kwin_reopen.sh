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
require_tools kwin_wayland dbus-daemon dbus-send weston-flower setpriv
start_kwin
bin=$(reachable_program "$bin")
[ -n "$bin" ] || fail "lumaret cannot run as $(as_user id -un): $(cat "$tmp/build-copy.log")"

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

# Judged by what it says: a sanitizer build's exit status also counts what the
# toolkit's Wayland platform leaves at exit.
seconds() { date +%s.%N; }
elapsed() { LC_ALL=C awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.2f", b - a }'; }
launch_again() {
    local what=$1 start
    shift
    start=$(seconds)
    as_user env "$@" "$bin" >"$tmp/second.log" 2>&1
    grep -q "already running" "$tmp/second.log" ||
        fail "the second launch did not hand over: $(cat "$tmp/second.log")"
    waitfor 15 kwin_active_is lumaret ||
        fail "$what: after a second launch the panel is not the active window" \
            "(active: $(kwin_active_window))"
    echo "ok ($what): a second launch made the panel the active window again after" \
        "$(elapsed "$start") s"
}
launch_again "no token"

as_user_bg weston-flower >/dev/null 2>&1
waitfor 15 kwin_active_is org.freedesktop.weston.flower ||
    fail "another window did not become the active one (active: $(kwin_active_window))"
launch_again "a token KWin refuses" XDG_ACTIVATION_TOKEN=refused-by-kwin
exit 0
