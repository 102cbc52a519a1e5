#!/usr/bin/env bash
# "Add App…" on a real desktop (see desktop_session.sh), with the keyboard
# only, as real X keys (xdotool): the tray icon opens the panel, Tab and
# Return lead to the App edges page, the app picker's menu opens and its
# "Add App…" item is chosen; in the chooser, a filter is typed and Return
# adds the application whose name was typed, also where another name holds it
# and comes first in order, which the settings file must then hold.
# Esc in the chooser adds nothing.
#   desktop_add_app.sh path/to/lumaret
set -uo pipefail
bin=${1:?usage: desktop_add_app.sh path/to/lumaret}
source "$(dirname "$0")/desktop_session.sh"
require_tools Xvfb openbox trayer xdotool
start_desktop

# Applications of our own and none of the machine's.
mkdir -p "$XDG_DATA_HOME/applications" "$tmp/no-data"
export XDG_DATA_DIRS="$tmp/no-data"
printf '[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n' \
    >"$XDG_DATA_HOME/applications/org.example.Editor.desktop"
printf '[Desktop Entry]\nType=Application\nName=Mail\nExec=true\n' \
    >"$XDG_DATA_HOME/applications/org.example.Mail.desktop"
for name in UXTerm XTerm; do
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true\n' "$name" \
        >"$XDG_DATA_HOME/applications/org.example.$name.desktop"
done

settings="$XDG_CONFIG_HOME/lumaret/defaults.json"
rules() { tr -d ' \t\n' <"$settings" 2>/dev/null | grep -o '"bundleID":"[^"]*"'; }
holds() { rules | grep -q "\"$1\""; }
chooser() { xdotool search --onlyvisible --name '^Add App$' | head -n 1; }
chooser_gone() { [ -z "$(chooser)" ]; }
keys() { xdotool key --delay 40 "$@"; }

# The event log's folder exists: the permission to post events is there, so
# no welcome window comes up.
mkdir -p "$tmp/log"
export LUMARET_EVENT_LOG="$tmp/log/events.jsonl" LUMARET_LOG_STDERR=1
"$bin" >"$tmp/lumaret.log" 2>&1 &
pids+=($!)
waitfor 20 tray_icon || fail "the tray holds no icon"

# Opens the panel from the tray icon and the App edges page with the keys:
# the panel opens with the window holding the keys, and Shift+Tab goes
# back from the footer's two rows through the page rows from the last: the
# seventh stop is "App edges".
open_apps_page() {
    read -r tray_x tray_y tray_w tray_h < <(tray_icon)
    # Right after the panel closed, a click on the icon is taken for the one
    # that closed it: click again until the panel opens.
    for _ in 1 2 3 4 5; do
        xdotool mousemove $((tray_x + tray_w / 2)) $((tray_y + tray_h / 2)) click 1
        waitfor 4 panel_visible && break
    done
    panel_visible || fail "a click on the tray icon did not open the panel"
    panel=$(panel_window)
    xdotool windowactivate --sync "$panel" 2>/dev/null
    waitfor 10 main_page_settled || fail "the panel did not settle on its main page"
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return
    # The panel shrinks to the shorter page once the slide is over.
    waitfor 10 apps_page_shown || fail "Return on App edges did not show its page"
}
panel_height() { xdotool getwindowgeometry --shell "$panel" | sed -n 's/^HEIGHT=//p'; }
main_page_settled() { [ "$(panel_height)" -ge 700 ]; }
apps_page_shown() { [ "$(panel_height)" -lt 700 ]; }

# Then "Add App…": the page opens with the window holding the keys; Tab past
# Back to the picker, open its menu, and go up from the application shown
# (the first item) round to the second-last item.
choose_add_app() {
    keys Tab Tab space
    waitfor 10 other_window || fail "the app picker's menu did not open"
    keys Up Up Return
    waitfor 10 chooser || fail "Add App… opened no chooser"
}

# 1. Esc adds nothing.
open_apps_page
choose_add_app
xdotool windowactivate --sync "$(chooser)" 2>/dev/null
keys Escape
waitfor 10 chooser_gone || fail "Esc did not close the chooser"
[ -z "$(rules)" ] || fail "Esc added an application: $(rules | tr '\n' ' ')"
echo "ok: Esc in the chooser added nothing"
read -r tray_x tray_y tray_w tray_h < <(tray_icon)
xdotool mousemove $((tray_x + tray_w / 2)) $((tray_y + tray_h / 2)) click 1
waitfor 20 panel_hidden || fail "the tray icon did not close the panel"

# 2. Return adds the application typed: "UXTerm" holds "xterm" too and comes
# first by name.
open_apps_page
choose_add_app
xdotool windowactivate --sync "$(chooser)" 2>/dev/null
xdotool type --delay 40 "xterm"
keys Return
waitfor 10 chooser_gone || fail "Return did not close the chooser"
waitfor 10 holds org.example.XTerm ||
    fail "Return did not add XTerm; the rules: $(rules | tr '\n' ' ')"
for other in UXTerm Editor Mail; do
    holds "org.example.$other" && fail "Return added $other, not what was typed"
done
echo "ok: Return in the chooser added the application typed"
exit 0
