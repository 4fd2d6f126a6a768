#!/usr/bin/env bash
# Times the interpreter's integer loop and recursive Fibonacci against PARI/GP's, when gp is
# installed: bench/compare.sh [ZARTA_RUNNER]  (default build/src/runner/zarta); and, when
# Singular is installed, the Groebner bases of zarta-bench-groebner (ZARTA_GROEBNER_BENCH,
# default build/bench/zarta-bench-groebner) against Singular's std on the same ideals.
set -euo pipefail
runner=$(realpath "${1:-$(dirname "$0")/../build/src/runner/zarta}")
groebner_bench=$(realpath "${ZARTA_GROEBNER_BENCH:-$(dirname "$0")/../build/bench/zarta-bench-groebner}")
cd "$(dirname "$0")"
# Groebner bases: the median of three benchmark runs against the best of three of Singular's,
# both in milliseconds, and their ratio.
if command -v Singular >/dev/null && [ -x "$groebner_bench" ]; then
    zarta_ms=$("$groebner_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null | awk -F, '/_median"/ {
            name = $1; gsub(/"|BM_GBasis\/|_median/, "", name); print name, $3 }')
    singular_ms=$(for _ in 1 2 3; do Singular -q scripts/groebner.sing; done |
        awk '{ if (!($1 in best) || $2 < best[$1]) best[$1] = $2 } END { for (n in best) print n, best[n] }')
    printf '%-12s %10s %10s %8s\n' ideal zarta Singular ratio
    echo "$zarta_ms" | while read -r name ms; do
        s=$(echo "$singular_ms" | awk -v n="$name" '$1 == n { print $2 }')
        printf '%-12s %8.0fms %8.0fms %8.2f\n' "$name" "$ms" "$s" "$(echo "$ms / $s" | bc -l)"
    done
else
    echo "Singular or $groebner_bench is missing; no Groebner comparison" >&2
fi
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
