# Writes a touch recording for LUMARET_TOUCH_REPLAY to standard output, sourced
# by the desktop tests: one built-in pad (157.8 x 97.8 mm), and one finger
# sliding from 30% to 70% along an edge in 8 ms frames at each start time.
#   slide_replay EDGE DEVICE_EXTRA START...
# EDGE: right or left (up the edge), bottom or top (left to right along it).
# DEVICE_EXTRA: more members of the device line, such as "\"family\":105".
slide_replay() {
    local edge=$1 extra=$2
    shift 2
    awk -v edge="$edge" -v extra="$extra" -v starts="$*" 'BEGIN {
        printf "{\"device\":{\"id\":1,\"builtIn\":true,\"widthMM\":157.8,\"heightMM\":97.8,%s}}\n", extra
        n = split(starts, at, " ")
        for (s = 1; s <= n; s++) {
            t = at[s]
            for (i = 0; i <= 41; i++) {
                state = i == 0 ? 3 : i == 41 ? 5 : 4
                along = 0.3 + 0.4 * (i > 40 ? 40 : i) / 40
                if (edge == "right" || edge == "left") { x = edge == "right" ? 0.98 : 0.02; y = along }
                else { x = along; y = edge == "top" ? 0.98 : 0.02 }
                printf "{\"t\":%.3f,\"device\":1,\"touches\":[{\"id\":%d,\"state\":%d,\"x\":%.4f,\"y\":%.4f}]}\n", t, s, state, x, y
                t += 0.008
            }
            printf "{\"t\":%.3f,\"device\":1,\"touches\":[]}\n", t
        }
    }'
}
