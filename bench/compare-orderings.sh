#!/usr/bin/env bash
# Times Groebner bases and ideal operations over the rationals under orderings other than
# degree-reverse-lex, zarta against Singular: every problem of scripts/orderings/problems.txt
# under lex, an elimination ordering of the first indeterminate, a weighted degree ordering
# (grading dimension 1) and a matrix ordering without grading, as whole processes (CPU seconds,
# user + system, the smallest of ZARTA_COMPARE_PAIRS runs, default 3; a run is stopped after
# ZARTA_COMPARE_TIMEOUT seconds, default 60; only the problems whose names match the extended
# regular expression ZARTA_COMPARE_MATCH when set).  Prints each problem with the sizes of both
# results (a check that both computed the same thing), the median and the largest ratio.
#   bench/compare-orderings.sh ZARTA_RUNNER
set -euo pipefail
runner=$1
cd "$(dirname "$0")"
pairs=${ZARTA_COMPARE_PAIRS:-3}
limit=${ZARTA_COMPARE_TIMEOUT:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The rows of the n-by-n matrix of an ordering, comma-separated entries, rows separated by ";".
matrix_rows() {
    local kind=$1 n=$2 i j rows=()
    case $kind in
    elim)
        rows+=("$(for ((j = 0; j < n; ++j)); do printf '%s' "$([ $j = 0 ] && echo 1 || echo 0)"; [ $j -lt $((n - 1)) ] && printf ','; done)")
        rows+=("$(for ((j = 0; j < n; ++j)); do printf '%s' "$([ $j = 0 ] && echo 0 || echo 1)"; [ $j -lt $((n - 1)) ] && printf ','; done)")
        for ((i = n - 1; i >= 2; --i)); do
            rows+=("$(for ((j = 0; j < n; ++j)); do printf '%s' "$([ $j = $i ] && echo -1 || echo 0)"; [ $j -lt $((n - 1)) ] && printf ','; done)")
        done
        ;;
    weights)
        local w=(3 1 2 1 2 3)
        rows+=("$(IFS=,; echo "${w[*]:0:$n}")")
        for ((i = n - 1; i >= 1; --i)); do
            rows+=("$(for ((j = 0; j < n; ++j)); do printf '%s' "$([ $j = $i ] && echo -1 || echo 0)"; [ $j -lt $((n - 1)) ] && printf ','; done)")
        done
        ;;
    matrix)
        local all=("2,1,3,1,2,1" "1,0,2,0,1,0" "0,3,1,1,0,0" "1,1,0,2,0,0" "0,0,1,0,1,0" "0,0,0,1,0,1")
        case $n in
        3) rows=("2,1,3" "1,0,2" "0,3,1") ;;
        4) rows=("2,1,3,1" "1,0,2,0" "0,3,1,1" "1,1,0,2") ;;
        5) rows=("2,1,3,1,2" "1,0,2,0,1" "0,3,1,1,0" "1,1,0,2,0" "0,0,1,0,1") ;;
        *) rows=("${all[@]}") ;;
        esac
        ;;
    esac
    (IFS=';'; echo "${rows[*]}")
}

# Writes $work/p.zarta5 and $work/p.sing for one problem under one ordering.
write_scripts() {
    local kind=$1 vars=$2 gens=$3 op=$4 arg=$5
    local n quoted
    n=$(echo "$vars" | tr ',' '\n' | wc -l)
    quoted=$(echo "$vars" | sed 's/[^,][^,]*/"&"/g')
    {
        if [ "$kind" = lex ]; then
            echo "Use QQ[$vars], Lex;"
        else
            local rows g=0 i=1 row
            rows=$(matrix_rows "$kind" "$n")
            [ "$kind" = weights ] && g=1
            echo "M := NewMat(ZZ, $n, $n);"
            IFS=';' read -ra rowlist <<<"$rows"
            for row in "${rowlist[@]}"; do
                echo "SetRow(Ref M, $i, [$row]);"
                i=$((i + 1))
            done
            echo "P := NewPolyRing(QQ, [$quoted], M, $g); Use P;"
        fi
        echo "I := ideal($gens);"
        case $op in
        GBasis) echo "PrintLn len(GBasis(I));" ;;
        elim) echo "PrintLn len(gens(elim([$arg], I)));" ;;
        gcd) echo "G := gens(I); PrintLn NumTerms(gcd(G[1], G[2]));" ;;
        *) echo "PrintLn len(gens($op(I, ideal($arg))));" ;;
        esac
    } >"$work/p.zarta5"
    {
        echo 'LIB "elim.lib";'
        if [ "$kind" = lex ]; then
            echo "ring r = 0, ($vars), lp;"
        else
            echo "ring r = 0, ($vars), M($(matrix_rows "$kind" "$n" | tr ';' ','));"
        fi
        echo "option(redSB);"
        echo "ideal I = $gens;"
        case $op in
        GBasis) echo "size(std(I));" ;;
        intersect) echo "size(std(intersect(I, ideal($arg))));" ;;
        colon) echo "size(std(quotient(I, ideal($arg))));" ;;
        saturate) echo "size(std(sat(I, ideal($arg))[1]));" ;;
        elim) echo "size(std(eliminate(I, $(echo "$arg" | tr ',' '*'))));" ;;
        gcd) echo "size(gcd(I[1], I[2]));" ;;
        esac
        echo "quit;"
    } >"$work/p.sing"
}

# The smallest CPU time of the runs of a command and the last line it printed, or "> limit".
cpu_best() {
    local best='' out='' k t
    for ((k = 0; k < pairs; ++k)); do
        if ! timeout "$limit" /usr/bin/time -o "$work/time" -f '%U %S' "$@" >"$work/out" 2>/dev/null; then
            echo ">$limit -"
            return
        fi
        t=$(awk 'END { print $1 + $2 }' "$work/time")
        out=$(grep -v '^$' "$work/out" | tail -n 1 | tr -d '[:space:]')
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    done
    echo "$best $out"
}

have_singular=0
command -v Singular >/dev/null && have_singular=1
printf '%-18s %-8s %9s %5s %9s %5s %7s\n' problem ordering zarta size Singular size ratio
ratios=()
while IFS='|' read -r name vars gens op arg; do
    [[ -z "$name" || $name == \#* ]] && continue
    [[ -n "${ZARTA_COMPARE_MATCH:-}" && ! $name =~ $ZARTA_COMPARE_MATCH ]] && continue
    for kind in lex elim weights matrix; do
        write_scripts "$kind" "$vars" "$gens" "$op" "$arg"
        read -r z zs < <(cpu_best "$runner" --no-preamble "$work/p.zarta5")
        if [ "$have_singular" = 0 ]; then
            printf '%-18s %-8s %8ss %5s\n' "$name" "$kind" "$z" "$zs"
            continue
        fi
        read -r s ss < <(cpu_best Singular -q "$work/p.sing")
        ratio=-
        if [[ $z != ">"* && $s != ">"* ]]; then
            # NB: CPU times are counted in hundredths; a run below one counts as one.
            ratio=$(echo "z = $z; s = $s; if (z < 0.01) z = 0.01; if (s < 0.01) s = 0.01; z / s" |
                bc -l)
            ratios+=("$ratio")
            ratio=$(printf '%.2f' "$ratio")
        elif [[ $z != ">"* ]]; then
            ratio="<1"
            ratios+=(0)
        fi
        printf '%-18s %-8s %8ss %5s %8ss %5s %7s\n' "$name" "$kind" "$z" "$zs" "$s" "$ss" "$ratio"
    done
done <scripts/orderings/problems.txt
if [ ${#ratios[@]} -gt 0 ]; then
    printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2 == 1) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%d problems with both times: median ratio %.2f, largest %.2f\n", NR, m, v[NR] }'
else
    echo "(Singular is not installed: no comparison)"
fi
