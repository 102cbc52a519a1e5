#!/usr/bin/env bash
# The heads-up display on GNOME Shell (headless, with XWayland; see
# tests/Support/gnome_session.sh) over a full-screen native client that has
# the focus. The real lumaret plays a slide up the left edge every three
# seconds on a computer with no backlight, which is refused with a notice.
# GNOME keeps an unmanaged X window above a full-screen one, so the box is an
# X window through XWayland: the toolkit's own on xcb (the default with
# XWayland), one of its own X connection on Qt's Wayland platform. On both,
# the Shell's screenshot shows the lit box at the top centre, then not, and
# the full-screen client keeps the focus throughout. With the X screen's
# Xft.dpi at 192 (what GNOME's settings daemon sets at scale 2) the box is
# twice as large on both.
#   desktop_gnome_hud.sh path/to/lumaret path/to/gnome_shell_probe
set -uo pipefail
bin=${1:?usage: desktop_gnome_hud.sh path/to/lumaret path/to/gnome_shell_probe}
probe_bin=${2:?}
source "$(dirname "$0")/../../Support/gnome_session.sh"
source "$(dirname "$0")/../../Support/slide_replay.sh"
require_tools gnome-shell Xwayland foot dbus-daemon setpriv xrdb

start_gnome_shell_for_test

# Slides from six seconds on; no backlight under this sysfs root, no display
# answers over DDC/CI.
replay="$tmp/runtime/replay.jsonl"
slide_replay left '"family":105' $(seq 6 3 150) >"$replay"
mkdir -p "$tmp/sysfs"
chmod 755 "$tmp/sysfs"
chmod 644 "$replay"

shot="$tmp/log/screen.png"
# The area the box must light: a band across the top centre, room for the
# box at scale 2.
band_x=$((gnome_width / 2 - 400)) band_w=800 band_h=200
seen=""
# The box is lit and centred: "count x y width height" of the band's bright pixels.
box_lit() {
    probe shot "$shot" || return 1
    read -r count x y width height < <(probe lit "$shot" "$band_x" 0 "$band_w" "$band_h")
    seen="$count bright pixels at ${x},${y} ${width}x${height}"
    local centre=$((x + width / 2))
    [ "$count" -gt 4000 ] && [ "$width" -gt 200 ] &&
        [ "$centre" -ge $((gnome_width / 2 - 8)) ] && [ "$centre" -le $((gnome_width / 2 + 8)) ]
}
box_gone() {
    probe shot "$shot" || return 1
    read -r count _ < <(probe lit "$shot" "$band_x" 0 "$band_w" "$band_h")
    seen="$count bright pixels"
    [ "$count" -lt 100 ]
}
focused() { probe focus | grep -qx lumaret-fullscreen; }

# One run of lumaret on the Qt platform $1 ("" for its own choice), which
# must log the route $2, at the X screen's scale $3: its box's width goes to
# box_width.
check_platform() {
    local platform=$1 route=$2 scale=$3 app foot
    as_user xrdb -merge <<<"Xft.dpi: $((96 * scale))" || fail "xrdb did not set Xft.dpi"
    as_user_bg env ${platform:+QT_QPA_PLATFORM=$platform} LUMARET_LOG_STDERR=1 \
        LUMARET_EVENT_LOG="$tmp/log/events.jsonl" LUMARET_TOUCH_REPLAY="$replay" \
        LUMARET_SYSFS_ROOT="$tmp/sysfs" "$bin" >"$tmp/lumaret.log" 2>&1
    app=${pids[-1]}
    waitfor 30 grep -q "launched, 1 trackpad(s)" "$tmp/lumaret.log" || fail "lumaret did not launch"
    grep -q "Qt platform ${platform:-xcb}" "$tmp/lumaret.log" ||
        fail "lumaret is not on the ${platform:-xcb} platform"
    # With no tray the panel opens at launch; the full-screen client, started
    # after it, takes the focus from it.
    waitfor 30 grep -q "panel painted" "$tmp/lumaret.log" || fail "the panel did not open"
    as_user_bg foot --fullscreen --app-id=lumaret-fullscreen sleep 600 >/dev/null 2>&1
    foot=${pids[-1]}
    waitfor 30 focused || fail "the full-screen client did not get the focus"

    waitfor 30 box_lit || fail "${platform:-xcb}: no box at the top centre ($seen)"
    echo "ok (${platform:-xcb}, scale $scale): the box shows at the top centre over the full-screen client: $seen"
    box_width=$width
    focused || fail "${platform:-xcb}: the box took the focus"
    grep -q "notice noBrightnessControl" "$tmp/lumaret.log" || fail "the slide showed no notice"
    grep -q "$route" "$tmp/lumaret.log" || fail "lumaret did not log the route \"$route\""
    waitfor 10 box_gone || fail "${platform:-xcb}: the box did not go ($seen)"
    focused || fail "${platform:-xcb}: the focus left the full-screen client"
    echo "ok (${platform:-xcb}): the box went, the full-screen client kept the focus"

    kill "$app" "$foot"
    wait "$app" "$foot" 2>/dev/null
}

xcb_route="heads-up display on an X window of ours through XWayland"
wayland_route="heads-up display on an X window of its own through XWayland"
check_platform "" "$xcb_route" 1
xcb_width=$box_width
check_platform wayland "$wayland_route" 1
wayland_width=$box_width
check_platform "" "$xcb_route" 2
xcb_doubled=$box_width
check_platform wayland "$wayland_route" 2
wayland_doubled=$box_width
# Twice as wide, within the fade's soft edge; the same on both routes.
for pair in "xcb $xcb_width $xcb_doubled" "wayland $wayland_width $wayland_doubled"; do
    read -r name single doubled <<<"$pair"
    [ $((doubled - 2 * single)) -ge -6 ] && [ $((doubled - 2 * single)) -le 6 ] ||
        fail "$name: the box is $single wide at scale 1 and $doubled at 2"
done
[ $((wayland_doubled - xcb_doubled)) -ge -6 ] && [ $((wayland_doubled - xcb_doubled)) -le 6 ] ||
    fail "at scale 2 the box is $xcb_doubled wide on xcb and $wayland_doubled on wayland"
echo "ok: at scale 2 the box is twice as wide on both routes ($xcb_doubled, $wayland_doubled)"
exit 0
