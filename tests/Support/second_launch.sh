# A second launch of lumaret, as from a terminal, that must bring the panel
# of the one running forward; for the Wayland desktop tests, sourced after
# their session (sway_session.sh or one built on it). The test defines
# `panel_focused`, true once the panel is in front; what differs between
# desktops is said by the settings below, changed after sourcing.

# The seconds the panel may take to come forward.
front_limit=10
# What the messages say of the panel in front, and of it not.
front_said="the panel is the focused window"
behind_said="the panel did not become the focused window"
# The seconds to wait once the panel is in front: until the panel has looked
# again whether it came forward, a click elsewhere would count as the
# launch's failure.
front_settle=1
# When set, names the run in every message.
run_label=""

seconds() { date +%s.%N; }
# The seconds since $1 (a `seconds`), to the hundredth.
elapsed() { LC_ALL=C awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.2f", b - a }'; }
# The seconds the panel took to come forward since $1; a test with a better
# clock than its polls redefines it.
time_to_front() { elapsed "$1"; }
# What a failure adds of where the focus is: nothing unless redefined.
focus_now() { :; }

# Launches lumaret ($bin) again as the user, with the environment `$@` after
# $1 (what the launch is, for the messages): it must hand over to the one
# running, and the panel must come forward.
launch_again() {
    local what=$1 start
    shift
    start=$(seconds)
    as_user env "$@" "$bin" >"$tmp/second.log" 2>&1
    # Judged by what it says: a sanitizer build's exit status also counts
    # what the toolkit's Wayland platform leaves at exit.
    grep -q "already running" "$tmp/second.log" ||
        fail "${run_label:+$run_label: }the second launch did not hand over: $(cat "$tmp/second.log")"
    waitfor "$front_limit" panel_focused || fail "${run_label:+$run_label, }$what: $behind_said$(focus_now)"
    echo "ok (${run_label:+$run_label, }$what): $front_said after $(time_to_front "$start") s"
    if [ "$front_settle" != 0 ]; then sleep "$front_settle"; fi
}
