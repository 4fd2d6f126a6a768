#!/usr/bin/env bash
# Times the library against established systems, one section per comparison; a section whose
# system is not installed prints only Zarta's figures.
#   bench/compare.sh [BUILD_DIR [SECTION...]]   (default build and every section; a Release
#   build gives meaningful figures)
# The run starts with the processor's vector features, which decide the kernels of the products.
# Section interpreter: the interpreter's integer loop and recursive Fibonacci against PARI/GP.
# Section groebner: the Groebner bases of zarta-bench-groebner (cyclic-6 and Katsura-7 over the
# rationals, cyclic-7 and Katsura-8 modulo 32003, degree-reverse-lex) against Singular's std.
# Section orderings: Groebner bases, intersections, colons, saturations, eliminations and gcds over
# the rationals under lex, an elimination ordering and two weighted matrix orderings, whole
# zarta processes against Singular (compare-orderings.sh, scripts/orderings/problems.txt).
# Section hilbert-toric: the Hilbert-Poincare numerators and toric ideals of
# zarta-bench-hilbert-toric against Singular's hilb and 4ti2's markov (compare-hilbert-toric.sh).
# Section polynomials: in every term representation that applies, Fateman's product f*(f+1),
# f = (1+x+y+z+t)^n, n = 15 over the rationals and n = 20 modulo 32003, the sum of 10^4 short
# products in a geobucket and the normal remainder of a long polynomial by twenty polynomials
# (both modulo 32003), against Singular (CPU milliseconds; ratio = Zarta / Singular).
# The first line names the processor and its vector features (from /proc/cpuinfo).
# Section user: the problems of scripts/user/ as a user runs them (among them factor-xN-1 for
# the cyclotomic products x^N - 1 and swinnerton-dyer-K for the Swinnerton-Dyer polynomials of
# the first K primes, against PARI/GP): each NAME.zarta5 through
# zarta against NAME.sing through Singular or NAME.gp through gp, whole processes in alternating
# pairs, the medians of their CPU times and their ratio (ZARTA_COMPARE_PAIRS pairs, default 3;
# a run is stopped after ZARTA_COMPARE_TIMEOUT seconds, default 60, and shown as "> T"; only
# the problems whose names match the extended regular expression ZARTA_COMPARE_MATCH when set).
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../build}")
shift || true
sections=("$@")
[ ${#sections[@]} -eq 0 ] && sections=(interpreter groebner orderings hilbert-toric polynomials user)
cd "$(dirname "$0")"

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

# The sections, each a function named after it.
interpreter_section() {
    echo "== interpreter"
    local runner=$build/src/runner/zarta program z g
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
}

groebner_section() {
    echo "== groebner"
    local bench=$build/bench/zarta-bench-groebner zarta_ms singular_ms
    if [ ! -x "$bench" ]; then
        echo "no benchmark at $bench; skipped"
        return
    fi
    # The best of three runs of each basis, in milliseconds, from the benchmark's CSV rows (the
    # statistic taken of Singular's runs too, which suffers least from a busy machine).
    zarta_ms=$("$bench" --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null |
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
        return
    fi
    # Singular prints each ideal's name and milliseconds; the best of three runs.
    singular_ms=$(for _ in 1 2 3; do Singular -q scripts/groebner.sing; done | awk '
        { if (!($1 in best) || $2 < best[$1]) best[$1] = $2 }
        END { for (n in best) print n, best[n] }')
    printf '%-12s %10s %10s %8s\n' ideal zarta Singular ratio
    echo "$zarta_ms" | while read -r name ms; do
        s=$(echo "$singular_ms" | awk -v n="$name" '$1 == n { print $2 }')
        printf '%-12s %8.0fms %8.0fms %8.2f\n' "$name" "$ms" "$s" "$(echo "$ms / $s" | bc -l)"
    done
}

orderings_section() {
    echo "== orderings"
    local runner=$build/src/runner/zarta
    if [ ! -x "$runner" ]; then
        echo "no runner at $runner; skipped"
        return
    fi
    ./compare-orderings.sh "$runner"
}

hilbert_toric_section() {
    echo "== hilbert-toric"
    local bench=$build/bench/zarta-bench-hilbert-toric
    if [ ! -x "$bench" ]; then
        echo "no benchmark at $bench; skipped"
        return
    fi
    ./compare-hilbert-toric.sh "$bench"
}

polynomials_section() {
    echo "== polynomials"
    local bench=$build/bench/zarta-bench-poly
    if [ ! -x "$bench" ]; then
        echo "no benchmark at $bench; skipped"
        return
    fi
    # Problem, representation and CPU milliseconds of every run, from the CSV rows (name,
    # iterations, real_time, cpu_time, time_unit, ..., label, ...): the smallest of three.
    local ours filter='BM_(Fateman(QQ/./15|Fp/./20)|GeobucketSums|ReduceByTwenty)'
    ours=$("$bench" --benchmark_filter="$filter" --benchmark_repetitions=3 \
        --benchmark_format=csv 2>/dev/null | awk -F, '
        /^"BM_/ && $1 !~ /_(mean|median|stddev|cv)"/ {
            name = $1; gsub(/"/, "", name); split(name, parts, "/");
            problem = parts[1]; sub(/^BM_/, "", problem);
            label = $8; gsub(/"/, "", label);
            key = problem "|" label;
            if (!(key in best) || $4 + 0 < best[key]) best[key] = $4 + 0;
            if (!(key in order)) { order[key] = ++n; keys[n] = key }
        }
        END { for (i = 1; i <= n; ++i) printf "%s|%.3f\n", keys[i], best[keys[i]] }')
    local have_singular=0
    command -v Singular >/dev/null && have_singular=1
    # Singular's milliseconds per problem, the smallest of three runs; the reduction script
    # prints microseconds.
    declare -A singular=()
    if [ "$have_singular" = 1 ]; then
        singular[FatemanQQ]=$(best_printed_of_three Singular -q scripts/fateman15.sing)
        singular[FatemanFp]=$(best_printed_of_three Singular -q scripts/fateman20.sing)
        singular[GeobucketSums]=$(best_printed_of_three Singular -q scripts/geobucket.sing)
        local micro
        micro=$(best_printed_of_three Singular -q scripts/reduce.sing)
        singular[ReduceByTwenty]=$(echo "$micro / 1000" | bc -l)
        printf '%-15s %-26s %10s %10s %8s\n' problem representation zarta Singular ratio
    else
        printf '%-15s %-26s %10s\n' problem representation zarta
    fi
    local problem label ms s
    while IFS='|' read -r problem label ms; do
        [ -z "$problem" ] && continue
        if [ "$have_singular" = 1 ]; then
            s=${singular[$problem]}
            printf '%-15s %-26s %8.2fms %8.2fms %8.2f\n' "$problem" "$label" "$ms" "$s" \
                "$(echo "$ms / $s" | bc -l)"
        else
            printf '%-15s %-26s %8.2fms\n' "$problem" "$label" "$ms"
        fi
    done <<<"$ours"
    [ "$have_singular" = 1 ] || echo "(Singular is not installed: no comparison)"
}

# CPU seconds (user and system) of one run of the command, or "timeout" when it ran longer than
# the limit (wall time).
timed_run() {
    local limit=$1
    shift
    local times
    times=$(mktemp)
    if ! /usr/bin/time -o "$times" -f '%U %S' timeout "$limit" "$@" </dev/null >/dev/null 2>&1; then
        rm -f "$times"
        echo timeout
        return
    fi
    awk 'END { print $1 + $2 }' "$times"
    rm -f "$times"
}

# The median of the numbers given.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR % 2 == 1) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

user_section() {
    echo "== user"
    local runner=$build/src/runner/zarta pairs=${ZARTA_COMPARE_PAIRS:-3}
    local limit=${ZARTA_COMPARE_TIMEOUT:-60}
    if [ ! -x "$runner" ]; then
        echo "no runner at $runner; skipped"
        return
    fi
    printf '%-26s %10s %10s %10s %8s\n' problem zarta peer "peer time" ratio
    local script name peer z p k zs ps zm pm
    for script in scripts/user/*.zarta5; do
        name=$(basename "$script" .zarta5)
        [ -n "${ZARTA_COMPARE_MATCH:-}" ] && ! [[ $name =~ $ZARTA_COMPARE_MATCH ]] && continue
        peer=()
        if [ -f "scripts/user/$name.sing" ] && command -v Singular >/dev/null; then
            peer=(Singular -q "scripts/user/$name.sing")
        elif [ -f "scripts/user/$name.gp" ] && command -v gp >/dev/null; then
            peer=(gp -q -f "scripts/user/$name.gp")
        fi
        zs=()
        ps=()
        for ((k = 0; k < pairs; ++k)); do
            z=$(timed_run "$limit" "$runner" --no-preamble "$script")
            [ "$z" = timeout ] || zs+=("$z")
            if [ ${#peer[@]} -gt 0 ]; then
                p=$(timed_run "$limit" "${peer[@]}")
                [ "$p" = timeout ] || ps+=("$p")
            fi
            # A problem that reached the limit is not run again.
            if [ "$z" = timeout ] || [ "${p:-}" = timeout ]; then break; fi
        done
        if [ ${#zs[@]} -gt 0 ]; then zm=$(median "${zs[@]}"); else zm="> $limit"; fi
        if [ ${#peer[@]} -eq 0 ]; then
            printf '%-26s %9ss %10s\n' "$name" "$zm" "(no peer installed)"
            continue
        fi
        if [ ${#ps[@]} -gt 0 ]; then pm=$(median "${ps[@]}"); else pm="> $limit"; fi
        if [ ${#zs[@]} -gt 0 ] && [ ${#ps[@]} -gt 0 ] && [ "$(echo "$pm > 0" | bc)" = 1 ]; then
            printf '%-26s %9.3fs %10s %9.3fs %8.2f\n' "$name" "$zm" "${peer[0]}" "$pm" \
                "$(echo "$zm / $pm" | bc -l)"
        else
            [[ $zm == ">"* ]] || zm=$(printf '%.3fs' "$zm")
            [[ $pm == ">"* ]] || pm=$(printf '%.3fs' "$pm")
            printf '%-26s %10s %10s %10s %8s\n' "$name" "$zm" "${peer[0]}" "$pm" "-"
        fi
    done
}

# The processor and the vector features its flags name, which decide the product kernels that
# run.
processor_line() {
    local model features
    model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
    features=$(awk -F': ' '/^flags/ { print $2; exit }' /proc/cpuinfo 2>/dev/null | tr ' ' '\n' |
        grep -xE 'sse4_2|avx|avx2|fma|bmi2|adx|avx512[a-z_]*|vpclmulqdq|gfni' | tr '\n' ' ' || true)
    echo "processor: ${model:-unknown}; vector features: ${features:-none found}"
}

processor_line
for section in "${sections[@]}"; do
    case $section in
    interpreter | groebner | orderings | polynomials | user) "${section}_section" ;;
    hilbert-toric) hilbert_toric_section ;;
    *)
        echo "unknown section $section (interpreter, groebner, orderings, hilbert-toric, polynomials," \
            "user)" >&2
        exit 1
        ;;
    esac
done
