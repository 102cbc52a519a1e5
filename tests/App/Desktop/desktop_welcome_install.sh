#!/usr/bin/env bash
# The welcome window of a copy installed with `cmake --install` under a deep
# prefix whose folders hold a space and a quote (as a user's may), at the
# scale given (QT_SCALE_FACTOR), with no uinput node, on a real desktop (see
# desktop_session.sh) driven with real X keys:
# - it counts both steps from the start (the module and the virtual
#   keyboard's rule, which the copy's own rules folder does not grant);
# - its commands box shows every command whole, the wrapped `cd` line
#   included, with no scroll bar of its own;
# - Return and Space on "Copy commands" copy the commands (read from the
#   clipboard with xclip) and open no help; run as pasted, with a stand-in
#   sudo that only records, they install the shipped rule files into
#   /etc/udev/rules.d;
# - Return with the commands box focused opens help; Return on "Later"
#   closes the window;
# - once input access is there, the "Allowed" tick is centred on its line.
# What shows and what has the focus is read as assistive technology reads it
# (at-spi2-core and pyatspi); the box and the tick are also judged by pixels.
#   desktop_welcome_install.sh path/to/build path/to/desktop_pixels [SCALE]
set -uo pipefail
build=${1:?usage: desktop_welcome_install.sh path/to/build path/to/desktop_pixels [SCALE]}
probe=${2:?usage: desktop_welcome_install.sh path/to/build path/to/desktop_pixels [SCALE]}
factor=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../../.." && pwd)

source "$here/desktop_session.sh"
source "$here/a11y_session.sh"
require_tools Xvfb openbox xdotool xclip cmake dbus-daemon
require_a11y
# A rule that udev reads on this machine counts as installed: the count below
# would be one step.
for folder in /etc/udev/rules.d /run/udev/rules.d /usr/local/lib/udev/rules.d \
    /usr/lib/udev/rules.d /lib/udev/rules.d; do
    if [ -e "$folder/70-lumaret-uinput.rules" ]; then
        echo "skipped: this machine has $folder/70-lumaret-uinput.rules"
        exit 77
    fi
done

prefix="$tmp/home/Projects/the team's work/a rather long folder name/and another/lumaret install"
cmake --install "$build" --prefix "$prefix" --strip >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; fail "cmake --install failed"; }
bin="$prefix/bin/lumaret"

start_desktop notray
start_session_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LUMARET_LOG_STDERR=1 QT_SCALE_FACTOR=$factor
export LUMARET_DEVICE_ROOT="$tmp/dev"
# The pixel probes read the screen's own pixels, unscaled.
pixels() { env -u QT_SCALE_FACTOR "$probe" "$@"; }

launch() {
    rm -rf "$tmp/dev" "$XDG_CONFIG_HOME/lumaret"
    mkdir -p "$tmp/dev"
    "$bin" >>"$tmp/lumaret.log" 2>&1 &
    app=$!
    pids+=($app)
    welcome_read
    xdotool windowactivate --sync "$welcome" 2>/dev/null
}
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
copied() { [ "$(clipboard)" = "$commands" ]; }
cleared() { [ "$(clipboard)" = nothing ]; }

# 1. Both steps, counted from the start.
launch
says "Two steps, and Lumaret is ready" ||
    fail "the installed copy's welcome does not count both steps: $(grep -i 'ready' <<<"$seen")"
echo "ok: at $factor, the installed copy's welcome counts both steps up front"

# 2. Tab to "Copy commands": the box above it shows whole.
tab_to $'push button\tCopy commands' || fail "Tab did not reach \"Copy commands\" ($(focused))"
box=$(/usr/bin/python3 "$here/a11y_text.py" lumaret "Install commands")
read -r _ bx by bw bh < <(grep '^box' <<<"$box")
read -r _ bars < <(grep '^scrollbars' <<<"$box")
read -r _ lx ly lw lh < <(grep '^last' <<<"$box") || fail "the box's text is not read: $box"
# In screen pixels.
read -r bx by bw bh lx ly lw lh < <(awk -v s="$scale" '{ for (i = 1; i <= NF; i++) printf "%d ", $i * s; print "" }' \
    <<<"$bx $by $bw $bh $lx $ly $lw $lh")
read -r wx wy ww wh < <(node filler "Welcome to Lumaret")
echo "box ${bw}x${bh} at $bx,$by, its last character at $lx,$ly ${lw}x${lh}, $bars scroll bar(s) in it"
[ "$bars" = 0 ] || fail "the commands box shows a scroll bar of its own"
((lx >= bx && ly >= by && lx + lw <= bx + bw && ly + lh <= by + bh)) ||
    fail "the last command's end ($lx,$ly ${lw}x${lh}) is outside the box ($bx,$by ${bw}x${bh})"
((by >= wy && by + bh <= wy + wh)) || fail "the box ($by+$bh) is not inside the window ($wy+$wh)"
ink=$(pixels count '#000000' 110 "$lx" "$ly" "$((lw > 0 ? lw : 1))" "$lh")
((ink > 0)) || fail "nothing is drawn where the last character is said to be"
echo "ok: every command shows whole in the box ($ink dark pixels on its last character)"

# 3. Return, then Space, on "Copy commands" copy the commands and open no help.
commands=$(grep -v '^$' <<<"$(/usr/bin/python3 - "$here" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import pyatspi
from a11y_apps import applications
def find(node, depth=0):
    if node is None or depth > 60:
        return None
    if node.getRoleName() == "text" and node.name == "Install commands":
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), depth + 1)
        if found is not None:
            return found
    return None
for app in applications("lumaret"):
    box = find(app)
    if box is not None:
        print(box.queryText().getText(0, -1))
        break
EOF
)")
[ -n "$commands" ] || fail "the box's commands are not read"
for key in Return space; do
    echo -n "nothing" | xclip -selection clipboard
    # xclip takes the selection from a process of its own: on a loaded
    # machine it may take it only after the key copied the commands.
    within 10 cleared || fail "xclip did not take the clipboard"
    xdotool key "$key"
    within 10 copied || fail "$key on \"Copy commands\" did not copy the commands: $(clipboard)"
    says "help page" && fail "$key on \"Copy commands\" opened help"
    echo "ok: $key on \"Copy commands\" copies the commands and opens no help"
done

# 4. Run as pasted, with a sudo that records: the rules land where udev reads.
mkdir -p "$tmp/fakebin" "$tmp/run"
cat >"$tmp/fakebin/sudo" <<'EOF'
#!/bin/sh
# Records what would run as root, one argument a line, and runs nothing.
{
    echo "--- $(pwd)"
    for argument in "$@"; do echo "$argument"; done
} >>"$SUDO_LOG"
EOF
chmod +x "$tmp/fakebin/sudo"
(cd "$tmp/run" && PATH="$tmp/fakebin:$PATH" SUDO_LOG="$tmp/sudo.log" bash -e -c "$(clipboard)") ||
    fail "the copied commands fail as pasted: $(clipboard)"
install_log=$(awk '/^--- / { block = $0 "\n"; next } { block = block $0 "\n" } /^\/etc\/udev\/rules.d\/$/ { printf "%s", block }' "$tmp/sudo.log")
cwd=$(sed -n '1s/^--- //p' <<<"$install_log")
mapfile -t arguments < <(tail -n +2 <<<"$install_log")
[ "${arguments[0]:-}" = install ] && [ "${arguments[*]: -1}" = /etc/udev/rules.d/ ] ||
    fail "no install into /etc/udev/rules.d among: $(cat "$tmp/sudo.log")"
for rule in 70-lumaret-uinput.rules; do
    found=""
    for argument in "${arguments[@]}"; do
        [ "$(basename -- "$argument")" = "$rule" ] && found=$argument
    done
    [ -n "$found" ] || fail "$rule is not installed by: ${arguments[*]}"
    (cd "$cwd" && cmp -s "$found" "$source_root/data/udev/$rule") ||
        fail "\"$found\" (in \"$cwd\") is not the shipped $rule"
done
echo "ok: the copied commands, pasted into a shell, install the shipped rule from \"$cwd\" into /etc/udev/rules.d/"

# 5. Return with the box focused (no button) opens help; on "Later" it closes.
tab_to $'text\tInstall commands' || fail "Tab did not reach the commands box ($(focused))"
xdotool key Return
within 20 says "help page" || fail "Return with no button focused did not open help"
echo "ok: Return with no button focused opens help"
tab_to $'push button\tLater' || fail "Tab did not reach \"Later\" ($(focused))"
xdotool key Return
waitfor 20 welcome_hidden || fail "Return on \"Later\" did not close the welcome window"
echo "ok: Return on \"Later\" closes the welcome window"
kill "$app"
wait "$app" 2>/dev/null

# 6. Access given: the tick is centred on its "Allowed".
launch
touch "$tmp/dev/uinput"
within 30 shows "push button" "Done" || fail "the welcome window did not turn ready"
within 10 shows filler Allowed || within 5 shows panel Allowed || fail "no \"Allowed\" mark is read"
read -r mx my mw mh < <(node filler Allowed || node panel Allowed)
settled() { pixels rows '#2f9e44' 40 "$mx" "$my" "$mw" "$mh" >/dev/null; }
within 10 settled || fail "no tick is drawn in the mark"
read -r tick_top tick_bottom < <(pixels rows '#2f9e44' 40 "$mx" "$my" "$mw" "$mh")
read -r text_top text_bottom < <(pixels rows '#000000' 110 "$mx" "$my" "$mw" "$mh")
offset=$(awk -v a="$tick_top" -v b="$tick_bottom" -v c="$text_top" -v d="$text_bottom" \
    'BEGIN { printf "%.1f", (a + b) / 2 - (c + d) / 2 }')
echo "tick rows $tick_top-$tick_bottom, text rows $text_top-$text_bottom: the tick's centre is $offset px below the text's"
awk -v o="$offset" -v s="$scale" 'BEGIN { exit !(o <= s && o >= -s) }' ||
    fail "the tick is not centred on its line"
echo "ok: the tick is centred on its \"Allowed\""
exit 0
