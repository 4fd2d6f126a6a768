#!/usr/bin/env bash
# Times the interpreter's integer loop and recursive Fibonacci against PARI/GP's, when gp is
# installed: bench/compare.sh [ZARTA_RUNNER]  (default build/src/runner/zarta)
set -euo pipefail
runner=$(realpath "${1:-$(dirname "$0")/../build/src/runner/zarta}")
cd "$(dirname "$0")"
[ -x "$runner" ] || { echo "no runner at $runner" >&2; exit 1; }
if ! command -v gp >/dev/null; then
    echo "gp (PARI/GP) is not installed; nothing to compare with" >&2
    exit 1
fi
# Seconds of wall time of the command reading standard input from input, best of three runs.
best_of_three() {
    local input=$1
    shift
    local best=
    for _ in 1 2 3; do
        local start end t
        start=$(date +%s.%N)
        "$@" <"$input" >/dev/null
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    done
    echo "$best"
}
printf '%-8s %10s %10s %8s\n' program zarta gp ratio
for program in loop fib; do
    z=$(best_of_three "scripts/$program.zarta5" "$runner" --no-preamble --packageDir scripts)
    g=$(best_of_three "scripts/$program.gp" gp -q -f)
    printf '%-8s %9.3fs %9.3fs %8.2f\n' "$program" "$z" "$g" "$(echo "$z / $g" | bc -l)"
done
