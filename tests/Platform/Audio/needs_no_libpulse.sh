#!/usr/bin/env bash
# The programs given map no libpulse (nor what it brings) at start: the audio
# output opens it when it first connects.
#   needs_no_libpulse.sh PROGRAM...
set -uo pipefail
status=0
for program in "$@"; do
    libraries=$(ldd "$program") || { echo "FAIL: ldd could not read $program"; exit 1; }
    if grep -E '^\s*(libpulse|libsndfile)' <<<"$libraries"; then
        echo "FAIL: $program loads libpulse at start"
        status=1
    fi
done
exit $status
