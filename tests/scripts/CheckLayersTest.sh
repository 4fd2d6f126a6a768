#!/usr/bin/env bash
# Runs scripts/check-layers on small trees: a sound one passes, and each kind of fault fails with
# its message.
set -uo pipefail
checker="$1/scripts/check-layers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS TEXT: the last check's status is STATUS and its report contains TEXT.
expect() {
    if [ "$status" -ne "$2" ] || ! grep -qF -- "$3" "$work/report"; then
        echo "FAILED: $1 (status $status, report: $(cat "$work/report"))"
        failures=$((failures + 1))
    fi
}
check() {
    status=0
    bash "$checker" "$work/tree" "$@" >"$work/report" 2>&1 || status=$?
}
tree() { # tree FILE CONTENT ...: a new tree with those files
    rm -rf "$work/tree"
    while [ $# -gt 0 ]; do
        mkdir -p "$(dirname "$work/tree/$1")"
        printf '%b' "$2" >"$work/tree/$1"
        shift 2
    done
}

tree low/A.h '#include <vector>\n' mid/B.h '#include "low/A.h"\n' mid/B.cpp '#include "B.h"\n' \
    peer/C.h '#include "low/A.h"\n' Top.cpp '#include "mid/B.h"\n#include "peer/C.h"\n'
check low mid,peer
[ "$status" -eq 0 ] || { echo "FAILED: a sound tree is refused: $(cat "$work/report")"; failures=$((failures + 1)); }

tree low/A.cpp '#include "mid/B.h"\n' mid/B.h ''
check low mid
expect "an upward include" 1 'low/A.cpp: includes "mid/B.h", which is not in a layer below'

tree mid/B.cpp '#include "peer/C.h"\n' peer/C.h ''
check mid,peer
expect "a peer include" 1 'mid/B.cpp: includes "peer/C.h", which is not in a layer below'

tree mid/B.cpp '#include "Top.h"\n' Top.h ''
check mid
expect "a top-level include from a folder" 1 'includes "Top.h" of the top layer'

tree mid/B.cpp '#include "../low/A.h"\n' low/A.h ''
check low mid
expect "an include through a parent folder" 1 'through a parent folder'

tree odd/D.h ''
check low
expect "a folder that is no layer" 1 "folder 'odd' is not one of the layers"

tree low/X.h '#include "low/Y.h"\n' low/Y.h '#include "X.h"\n'
check low
expect "a cycle of headers" 1 'headers include each other in a cycle'

# Public headers in a folder of their own, included as "Pub/Name.h", belong to the folder of
# Name.cpp, or to the one named by --area.
public() { check --public "$work/tree/pub" Pub "$@"; }
tree low/A.cpp '#include "Pub/A.h"\n' mid/B.cpp '#include "Pub/A.h"\n#include "Pub/H.h"\n' \
    pub/A.h '' pub/B.h '#include "Pub/A.h"\n' pub/H.h ''
public --area H.h=low low mid
[ "$status" -eq 0 ] || { echo "FAILED: sound public headers are refused: $(cat "$work/report")"; failures=$((failures + 1)); }

tree low/A.cpp '#include "Pub/B.h"\n' mid/B.cpp '' pub/B.h ''
public low mid
expect "an upward include of a public header" 1 'low/A.cpp: includes "Pub/B.h" of '"'"'mid'"'"', which is not in a layer below'

tree low/A.cpp '' mid/B.cpp '' pub/A.h '#include "Pub/B.h"\n' pub/B.h ''
public low mid
expect "a public header including one above it" 1 'pub/A.h: includes "Pub/B.h" of '"'"'mid'"'"''

tree low/A.cpp '' pub/H.h ''
public low
expect "a public header of no folder" 1 'no folder holds H.cpp; name its folder with --area H.h=FOLDER'

tree low/A.cpp '' low/B.cpp '' pub/A.h '#include "Pub/B.h"\n' pub/B.h '#include "Pub/A.h"\n'
public low
expect "a cycle of public headers" 1 'headers include each other in a cycle'

[ "$failures" -eq 0 ] && echo "all layer checks behave"
exit $((failures > 0))
