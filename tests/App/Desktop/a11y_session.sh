# What lumaret's windows show, read as assistive technology reads them (the
# accessibility bus of at-spi2-core, through pyatspi), for the desktop tests
# that drive the welcome window; sourced after desktop_session.sh.

# Exits with 77 (skipped) unless the accessibility bus and pyatspi are installed.
require_a11y() {
    if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
        echo "skipped: the accessibility bus (at-spi2-core) or pyatspi is not installed"
        exit 77
    fi
}

a11y_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# What a client of the accessibility bus sees now, kept in `seen`: one line
# per node that shows (role, name, focused 1 or 0, extents).
seen=""
look() { seen=$(/usr/bin/python3 "$a11y_scripts/a11y_nodes.py" lumaret); }
# In what was last seen, the extents "x y w h" in screen pixels (the points
# times `scale`) of the first node of ROLE and NAME.
node() {
    awk -F'\t' -v role="$1" -v name="$2" -v s="${scale:-1}" '
        $1 == role && $2 == name {
            split($4, e, " ")
            printf "%d %d %d %d\n", e[1] * s, e[2] * s, e[3] * s, e[4] * s
            found = 1
            exit
        }
        END { exit !found }' <<<"$seen"
}
# Looks, and finds the node of ROLE and NAME.
shows() { look && node "$1" "$2"; }
# Looks, and finds TEXT anywhere in what shows.
says() { look && grep -qF "$1" <<<"$seen"; }
# "role<TAB>name" of the control with the keyboard focus, as last seen.
focused() { awk -F'\t' '$3 == 1 && $1 != "filler" { print $1 "\t" $2; exit }' <<<"$seen"; }
# Tab until the control of "role<TAB>name" has the focus (at most 8 times).
tab_to() {
    local i
    for ((i = 0; i < 8; i++)); do
        look
        [ "$(focused)" = "$1" ] && return 0
        xdotool key Tab
        sleep 0.3
    done
    look
    [ "$(focused)" = "$1" ]
}

# Waits for the welcome window (its id goes to `welcome`) and for a client to
# read its buttons, and sets `scale`, logical points to the screen's pixels,
# from the window's two widths.
welcome_read() {
    local logical
    waitfor 30 welcome_window || fail "the welcome window did not show"
    welcome=$(welcome_window)
    within 30 shows "push button" "Later" || fail "no client reads the welcome window's buttons"
    scale=1
    logical=$(node filler "Welcome to Lumaret" | awk '{ print $3 }')
    eval "$(xdotool getwindowgeometry --shell "$welcome")"
    scale=$(awk -v p="$WIDTH" -v l="$logical" 'BEGIN { printf "%.4f", p / l }')
}
