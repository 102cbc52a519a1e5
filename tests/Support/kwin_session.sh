# A headless KWin of its own for the Wayland desktop tests, sourced by them:
# KWin on its virtual backend (no XWayland), with a session bus of the user's
# for KWin's scripting interface, and a small script of the test's that names
# each window KWin activates in KWin's log; all run as the user `as_user`
# runs as (sway_session.sh), with private folders.
source "$(dirname "${BASH_SOURCE[0]}")/sway_session.sh"

# Starts KWin and a session bus, and points the environment at them:
# WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS.
start_kwin() {
    use_private_folders
    export XDG_CURRENT_DESKTOP=KDE
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    start_user_bus
    export DBUS_SESSION_BUS_ADDRESS=$bus_address

    # The installed program carries a file capability, which a container that
    # may not grant it refuses to run (Operation not permitted); a copy runs
    # without it, as KWin does where the capability is missing.
    cp "$(command -v kwin_wayland)" "$tmp/kwin_wayland" && chmod 755 "$tmp/kwin_wayland" ||
        fail "kwin_wayland could not be copied"
    # The scripts' print() reaches KWin's log only with the category on.
    as_user_bg env QT_LOGGING_RULES="kwin_scripting.debug=true" "$tmp/kwin_wayland" --virtual \
        --socket wayland-kwin --width 1280 --height 800 --no-lockscreen \
        --no-global-shortcuts --no-kactivities >"$tmp/kwin.log" 2>&1
    kwin_listens() {
        [ -S "$XDG_RUNTIME_DIR/wayland-kwin" ] && as_user dbus-send --session --print-reply \
            --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
            string:org.kde.KWin >/dev/null 2>&1
    }
    waitfor 30 kwin_listens || fail "KWin did not start: $(tail -n 5 "$tmp/kwin.log")"
    export WAYLAND_DISPLAY=wayland-kwin

    printf '%s\n' 'function report(window) {' \
        '    print("active-window: " + (window ? window.resourceClass : ""));' \
        '}' \
        'workspace.clientActivated.connect(report);' \
        'report(workspace.activeClient);' >"$tmp/active-window.js"
    chmod 644 "$tmp/active-window.js"
    # KWin takes its name on the bus before its scripting interface is there.
    load_test_script() {
        as_user dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
            org.kde.kwin.Scripting.loadScript string:"$tmp/active-window.js" \
            string:lumaret-test-active-window | awk '/int32/ { print $2 }' >"$tmp/script-id"
        grep -q '^[0-9]' "$tmp/script-id"
    }
    waitfor 20 load_test_script || fail "KWin did not load the test's script"
    local id
    id=$(head -n 1 "$tmp/script-id")
    # The script object is /Scripting/Script<id> or /<id>, by the version.
    as_user dbus-send --session --print-reply --dest=org.kde.KWin "/Scripting/Script$id" \
        org.kde.kwin.Script.run >/dev/null 2>&1 ||
        as_user dbus-send --session --print-reply --dest=org.kde.KWin "/$id" \
            org.kde.kwin.Script.run >/dev/null 2>&1 ||
        fail "KWin did not run the test's script"
    waitfor 10 grep -q 'js: active-window:' "$tmp/kwin.log" || fail "the test's script says nothing"
}

# The class (a native window's app id) of the window KWin activated last;
# empty when none is active.
kwin_active_window() {
    grep 'js: active-window:' "$tmp/kwin.log" | tail -n 1 | sed 's/^.*active-window: *//'
}
kwin_active_is() { [ "$(kwin_active_window)" = "$1" ]; }
