#!/usr/bin/env bash
# A second launch brings the panel forward on GNOME Shell (headless, with
# XWayland; see tests/Support/gnome_session.sh), which has no tray: the panel
# is a framed window, and launching again is the only way back to it. On the
# toolkit's xcb platform (the default with XWayland) and on its Wayland
# platform: the user clicks another window (a real click, through the Shell's
# remote-desktop pointer), then launches again, as from a terminal; then
# clicks it again and launches with an activation token that the Shell
# refuses. Each time the panel must become the focused window; the seconds it
# took are printed.
#   desktop_gnome_reopen.sh path/to/lumaret path/to/gnome_shell_probe
set -uo pipefail
bin=${1:?usage: desktop_gnome_reopen.sh path/to/lumaret path/to/gnome_shell_probe}
probe_bin=${2:?}
source "$(dirname "$0")/../../Support/gnome_session.sh"
source "$(dirname "$0")/../../Support/second_launch.sh"
require_tools gnome-shell Xwayland foot dbus-daemon setpriv

start_gnome_shell_for_test
# The clicks go to a bottom corner from wherever the pointer is: a pointer
# that starts at the top left would open the overview on the way.
as_user gsettings set org.gnome.desktop.interface enable-hot-corners false ||
    fail "the hot corner could not be switched off"

# Past the welcome window; posting counts as allowed with the event log.
as_user mkdir -p "$XDG_CONFIG_HOME/lumaret"
echo '{"onboardingShown": true}' | as_user tee "$XDG_CONFIG_HOME/lumaret/defaults.json" >/dev/null
unset XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID

focus_is() { probe focus | grep -qix "$1"; }
other_focused() { focus_is lumaret-other; }
panel_focused() { focus_is lumaret; }

# The user clicks the other window, which covers all but the top bar, at a
# bottom corner away from the panel: the toolkit places it at the top right on
# xcb; the Shell places the Wayland window itself, at the left.
click_other() {
    probe click-corner "$corner" || fail "$run_label: the click did not reach the Shell"
    waitfor 10 other_focused || fail "$run_label: the click did not focus the other window" \
        "(focus: $(probe focus))"
}

# A second launch's failure says where the focus is.
focus_now() { echo " (focus: $(probe focus))"; }

# One run of lumaret on the Qt platform $1 ("" for its own choice).
check_platform() {
    local platform=$1 app
    run_label=${platform:-xcb}
    corner=left
    [ "$run_label" = wayland ] && corner=right
    as_user_bg env ${platform:+QT_QPA_PLATFORM=$platform} LUMARET_LOG_STDERR=1 \
        LUMARET_EVENT_LOG="$tmp/log/events.jsonl" "$bin" >"$tmp/lumaret.log" 2>&1
    app=${pids[-1]}
    waitfor 30 grep -q "panel painted" "$tmp/lumaret.log" || fail "$run_label: the panel did not open"
    grep -q "Qt platform $run_label" "$tmp/lumaret.log" ||
        fail "lumaret is not on the $run_label platform"
    waitfor 10 panel_focused || fail "$run_label: the panel did not open focused (focus: $(probe focus))"
    as_user_bg foot --maximized --app-id=lumaret-other sleep 600 >/dev/null 2>&1
    waitfor 30 other_focused || fail "$run_label: the other window did not get the focus"

    click_other
    launch_again "after a click on another window"
    click_other
    launch_again "with a token the Shell refuses" XDG_ACTIVATION_TOKEN=refused-by-the-shell
    kill "$app" "${pids[-1]}"
    wait "$app" "${pids[-1]}" 2>/dev/null
}

check_platform ""
check_platform wayland
exit 0
