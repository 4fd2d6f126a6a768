#!/usr/bin/env bash
# Times the library against established systems, one section per comparison; a section whose
# system is not installed prints only Zarta's figures.
#   bench/compare.sh [BUILD_DIR [SECTION]]   (default build and every section; a Release build
#   gives meaningful figures)
# Section interpreter: the interpreter's integer loop and recursive Fibonacci against PARI/GP.
# Section groebner: the Groebner bases of zarta-bench-groebner (cyclic-6 and Katsura-7 over the
# rationals, cyclic-7 and Katsura-8 modulo 32003, degree-reverse-lex) against Singular's std.
# Section polynomials: Fateman's product f*(f+1), f = (1+x+y+z+t)^n, n = 15 over the rationals
# and n = 20 modulo 32003, in the best representation, against Singular.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../build}")
only=${2:-}
cd "$(dirname "$0")"

# True when section $1 is to run: every section runs unless one was named.
want() {
    [ -z "$only" ] || [ "$only" = "$1" ]
}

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

# The smallest of three numbers a command prints (milliseconds).
best_printed_of_three() {
    local best=
    for _ in 1 2 3; do
        local t
        t=$("$@" | tail -n 1 | tr -d '[:space:]')
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}

if want interpreter; then
    echo "== interpreter"
    runner=$build/src/runner/zarta
    if [ ! -x "$runner" ]; then
        echo "no runner at $runner; skipped"
    elif ! command -v gp >/dev/null; then
        printf '%-8s %10s\n' program zarta
        for program in loop fib; do
            z=$(best_of_three "scripts/$program.zarta5" "$runner" --no-preamble --packageDir scripts)
            printf '%-8s %9.3fs\n' "$program" "$z"
        done
        echo "(gp, PARI/GP, is not installed: no comparison)"
    else
        printf '%-8s %10s %10s %8s\n' program zarta gp ratio
        for program in loop fib; do
            z=$(best_of_three "scripts/$program.zarta5" "$runner" --no-preamble --packageDir scripts)
            g=$(best_of_three "scripts/$program.gp" gp -q -f)
            printf '%-8s %9.3fs %9.3fs %8.2f\n' "$program" "$z" "$g" "$(echo "$z / $g" | bc -l)"
        done
    fi
fi

if want groebner; then
    echo "== groebner"
    groebner_bench=$build/bench/zarta-bench-groebner
    if [ ! -x "$groebner_bench" ]; then
        echo "no benchmark at $groebner_bench; skipped"
    else
        # The best of three runs of each basis, in milliseconds, from the benchmark's CSV rows
        # (the statistic taken of Singular's runs too, which suffers least from a busy machine).
        zarta_ms=$("$groebner_bench" --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null |
            awk -F, '/^"BM_GBasis/ && !/_(mean|median|stddev|cv)"/ {
                name = $1; gsub(/"|BM_GBasis\//, "", name)
                if (!(name in best)) order[++n] = name
                if (!(name in best) || $3 + 0 < best[name]) best[name] = $3 + 0
            }
            END { for (i = 1; i <= n; ++i) print order[i], best[order[i]] }')
        if ! command -v Singular >/dev/null; then
            printf '%-12s %10s\n' ideal zarta
            echo "$zarta_ms" | while read -r name ms; do printf '%-12s %8.0fms\n' "$name" "$ms"; done
            echo "(Singular is not installed: no comparison)"
        else
            # Singular prints each ideal's name and milliseconds; the best of three runs.
            singular_ms=$(for _ in 1 2 3; do Singular -q scripts/groebner.sing; done | awk '
                { if (!($1 in best) || $2 < best[$1]) best[$1] = $2 }
                END { for (n in best) print n, best[n] }')
            printf '%-12s %10s %10s %8s\n' ideal zarta Singular ratio
            echo "$zarta_ms" | while read -r name ms; do
                s=$(echo "$singular_ms" | awk -v n="$name" '$1 == n { print $2 }')
                printf '%-12s %8.0fms %8.0fms %8.2f\n' "$name" "$ms" "$s" "$(echo "$ms / $s" | bc -l)"
            done
        fi
    fi
fi

want polynomials || exit 0
echo "== polynomials"
bench=$build/bench/zarta-bench-poly
if [ ! -x "$bench" ]; then
    echo "no benchmark at $bench; skipped"
    exit 0
fi
# The fastest representation of each problem, in milliseconds, from the benchmark's CSV rows
# (name, iterations, real_time, ...).
ours=$("$bench" --benchmark_filter='BM_Fateman(QQ/1/15|Fp/[12]/20)' --benchmark_format=csv \
    2>/dev/null | awk -F, '/^"BM_Fateman/ {
        split($1, parts, "/"); problem = parts[1];
        if (!(problem in best) || $3 + 0 < best[problem]) best[problem] = $3 + 0 }
    END { printf "%.1f %.1f\n", best["\"BM_FatemanQQ"], best["\"BM_FatemanFp"] }')
read -r qq fp <<<"$ours"
if ! command -v Singular >/dev/null; then
    printf '%-26s %10s\n' problem zarta
    printf '%-26s %8.1fms\n' "Fateman n=15 over QQ" "$qq" "Fateman n=20 mod 32003" "$fp"
    echo "(Singular is not installed: no comparison)"
    exit 0
fi
sqq=$(best_printed_of_three Singular -q scripts/fateman15.sing)
sfp=$(best_printed_of_three Singular -q scripts/fateman20.sing)
printf '%-26s %10s %10s %8s\n' problem zarta Singular ratio
printf '%-26s %8.1fms %8.1fms %8.2f\n' "Fateman n=15 over QQ" "$qq" "$sqq" \
    "$(echo "$qq / $sqq" | bc -l)"
printf '%-26s %8.1fms %8.1fms %8.2f\n' "Fateman n=20 mod 32003" "$fp" "$sfp" \
    "$(echo "$fp / $sfp" | bc -l)"
