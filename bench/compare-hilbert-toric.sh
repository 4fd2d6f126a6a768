#!/usr/bin/env bash
# Times the Hilbert-Poincare numerators and toric ideals of zarta-bench-hilbert-toric, by the
# kernels and through ideals of a polynomial ring, against Singular's hilb and 4ti2's markov on
# the same problems; without those systems only Zarta's figures are printed:
# bench/compare-hilbert-toric.sh [BENCH_BINARY]  (default build/bench/zarta-bench-hilbert-toric)
set -euo pipefail
bench=$(realpath "${1:-$(dirname "$0")/../build/bench/zarta-bench-hilbert-toric}")
[ -x "$bench" ] || { echo "no benchmark at $bench" >&2; exit 1; }
have_singular=$(command -v Singular >/dev/null && echo 1 || echo 0)
have_4ti2=$(command -v 4ti2-markov >/dev/null && command -v python3 >/dev/null && echo 1 || echo 0)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds per run of one benchmark, best of three processes.
zarta_ms() {
    for _ in 1 2 3; do
        "$bench" --benchmark_filter="$1" --benchmark_min_time=0.2 --benchmark_format=csv \
            2>/dev/null | awk -F, -v f="$1" 'index($1, f) && $5 == "ms" { print $3 }'
    done | sort -g | head -1
}

# The monomial ideals as Singular ideals, timed by Singular itself (best of three runs of 20).
cat >"$work/hilbert.sing" <<'EOF'
system("--ticks-per-sec", 1000000);
proc best(ideal I)
{
    int k; int r; int t; int b = -1;
    for (r = 1; r <= 3; r++) {
        t = rtimer;
        for (k = 1; k <= 20; k++) { intvec v = hilb(I, 1); kill v; }
        t = (rtimer - t) div 20;
        if (b < 0 || t < b) { b = t; }
    }
    return (b);
}
int a; int b; int c; int d;
ring r8 = 0, (x(1..8)), dp;
ideal I = std(maxideal(6));
"MaxIdeal8Power6 " + string(best(I));
ring r16 = 0, (x(1..16)), dp;
ideal J;
for (a = 1; a <= 16; a++) { for (b = a + 1; b <= 16; b++) { for (c = b + 1; c <= 16; c++) {
    for (d = c + 1; d <= 16; d++) { J = J + x(a) * x(b) * x(c) * x(d); } } } }
J = std(J);
"SquareFree16Degree4 " + string(best(J));
ring r30 = 0, (x(1..30)), dp;
ideal E;
for (a = 1; a < 30; a++) { E = E + x(a) * x(a + 1); }
E = std(E + x(30) * x(1));
"Cycle30Edges " + string(best(E));
quit;
EOF

[ "$have_singular" = 1 ] && Singular -q "$work/hilbert.sing" >"$work/singular.txt"

# The matrices of the toric problems in 4ti2's format.
[ "$have_4ti2" = 1 ] && python3 - "$work" <<'EOF'
import itertools, sys
def independence(r, c):
    return [[1 if (a == i if i < r else b == i - r) else 0 for a in range(r) for b in range(c)]
            for i in range(r + c)]
def birkhoff(n):
    perms = list(itertools.permutations(range(n)))
    return [[1 if p[i] == j else 0 for p in perms] for i in range(n) for j in range(n)]
def no_three_way(I, J, K):
    cells = [(i, j, k) for i in range(I) for j in range(J) for k in range(K)]
    rows = [[int(c[0] == a and c[1] == b) for c in cells] for a in range(I) for b in range(J)]
    rows += [[int(c[0] == a and c[2] == b) for c in cells] for a in range(I) for b in range(K)]
    rows += [[int(c[1] == a and c[2] == b) for c in cells] for a in range(J) for b in range(K)]
    return rows
for name, rows in [("Independence4x4", independence(4, 4)), ("BirkhoffB4", birkhoff(4)),
                   ("NoThreeWay3x3x4", no_three_way(3, 3, 4))]:
    with open(f"{sys.argv[1]}/{name}.mat", "w") as f:
        f.write(f"{len(rows)} {len(rows[0])}\n")
        for r in rows:
            f.write(" ".join(map(str, r)) + "\n")
EOF

# Milliseconds of 4ti2's own total time (without starting the process), best of three.
markov_ms() {
    for _ in 1 2 3; do
        (cd "$work" && 4ti2-markov "$1" 2>&1) | awk '/4ti2 Total Time/ { print $4 * 1000 }'
    done | sort -g | head -1
}

printf '%-22s %12s %12s %12s %8s\n' problem kernel ideal other ratio
for name in MaxIdeal8Power6 SquareFree16Degree4 Cycle30Edges; do
    z=$(zarta_ms "BM_HilbertNumerator/$name")
    r=$(zarta_ms "BM_HilbertNumQuot/$name")
    if [ "$have_singular" = 1 ]; then
        us=$(awk -v n="$name" '$1 == n { print $2 }' "$work/singular.txt")
        s=$(echo "$us / 1000" | bc -l)
        printf '%-22s %10.2fms %10.2fms %10.2fms %8.2f  (Singular hilb)\n' "$name" "$z" "$r" \
            "$s" "$(echo "$r / $s" | bc -l)"
    else
        printf '%-22s %10.2fms %10.2fms\n' "$name" "$z" "$r"
    fi
done
[ "$have_singular" = 1 ] || echo "(Singular is not installed: no comparison of the numerators)"
for name in Independence4x4 BirkhoffB4 NoThreeWay3x3x4; do
    z=$(zarta_ms "BM_ToricIdeal/$name")
    r=$(zarta_ms "BM_MatSequentialToric/$name")
    if [ "$have_4ti2" = 0 ]; then
        printf '%-22s %10.2fms %10.2fms\n' "$name" "$z" "$r"
        continue
    fi
    m=$(markov_ms "$name")
    if [ "$m" = 0 ]; then # below the 10 ms resolution of 4ti2's clock
        printf '%-22s %10.2fms %10.2fms %12s %8s  (4ti2 markov)\n' "$name" "$z" "$r" "<10ms" "-"
        continue
    fi
    printf '%-22s %10.2fms %10.2fms %10.2fms %8.2f  (4ti2 markov)\n' "$name" "$z" "$r" "$m" \
        "$(echo "$r / $m" | bc -l)"
done
[ "$have_4ti2" = 1 ] || echo "(4ti2 is not installed: no comparison of the toric ideals)"
