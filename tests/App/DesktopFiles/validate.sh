#!/usr/bin/env bash
# Validates the desktop entry and the metainfo file; exits 77 (skipped) when a
# validator is not installed.
#   validate.sh lumaret.desktop com.lumaret.Lumaret.metainfo.xml
set -uo pipefail
entry=${1:?usage: validate.sh DESKTOP-ENTRY METAINFO}
metainfo=${2:?usage: validate.sh DESKTOP-ENTRY METAINFO}
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
status=0
# desktop-file-validate prints nothing for a valid entry; hints count as faults.
output=$(desktop-file-validate "$entry" 2>&1) || status=1
if [ -n "$output" ]; then
    echo "$output"
    status=1
fi
appstreamcli validate --no-net --explain "$metainfo" || status=1
# The entry the metainfo launches is the one installed.
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" || {
    echo "the metainfo does not launch $(basename "$entry")"
    status=1
}
exit $status
