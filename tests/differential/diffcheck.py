#!/usr/bin/env python3
"""Differential checks of zarta against independent references.

Generates small random programs, runs each with `zarta --no-preamble` and with an independent
reference (exact arithmetic in Python for sums, products, powers and exact quotients;
Singular for quotient rings, gcds, remainders, factorizations, Groebner bases, intersections,
colons, saturations, eliminations and Hilbert numerators; PARI/GP for determinants and ranks),
and compares the normalised results. Every mismatch, error on one side only, crash or timeout is
written as a case directory below the output directory, with both programs and both outputs.

Usage:
  tests/differential/diffcheck.py [--zarta build/src/runner/zarta] [--jobs 4] [--count 200]
      [--seed N] [--kinds arith,qring,gcd,divide,remainder,factor,ideal,matrix,hilbert,nf]
      [--out /tmp/diffcheck-cases] [--timeout 30] [--memory KB]
  With a sanitizer build: ASAN_OPTIONS=detect_leaks=1 tests/differential/diffcheck.py
      --zarta build-sanitize-address,undefined/src/runner/zarta --memory 0

What each kind compares (rings over ZZ, QQ and ZZ/(p) for small and large p, in Lex, DegLex,
DegRevLex and a weighted matrix ordering, 1 to 6 indeterminates; coefficients of one size class
around 2^31, 2^62, 2^63, 2^64, 2^128, p - 1, or mixed with huge ones and big denominators):
  arith      A*B, A^e, A+B, A-B against exact products in Python: term counts around 256, 512 and
             2^16 pairs, dense univariate boxes, exponents near 2^15 and 2^16 (an "Exponent is too
             large" error counts as right only when a degree really passes 32748); the printed
             terms must also come in decreasing order of the ring's ordering
  qring      A*B, A^e, A+B in a quotient ring, against Singular's reduce in its qring
  gcd        gcd up to units (over ZZ with the gcd of the contents), against Singular
  divide     (A*B)/B = A, IsDivisible(A*B, B) true and IsDivisible(A*B + 1, B) false
  remainder  NR(A, [B]) against Singular's reduce by one polynomial
  factor     factor over ZZ and QQ: the factors times the remaining factor give the input, the
             factors are primitive, and their multiset (up to sign) is Singular's factorize
  ideal      GBasis of an ideal, intersect, colon, saturate and elim, against Singular's reduced
             bases (std, intersect, quotient, iterated quotient, eliminate) as sets of monic
             polynomials
  nf         NF(F, I), IsElem of a combination of the generators and of F, against reduce
  matrix     det and rank of integer and rational matrices (also rank-deficient), against PARI/GP
  hilbert    HilbertNumQuot of homogeneous ideals against Singular's first Hilbert series

Singular (`Singular`) and PARI/GP (`gp`) must be on PATH for the kinds that use them. This
tool is not part of the test suite.
"""

import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile
from fractions import Fraction
from math import gcd

if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

# ---------------------------------------------------------------------------------------------
# Polynomials as {exponent tuple: Fraction}.

VARS = ["x", "y", "z", "t", "u", "v"]


def padd(a, b, s=1):
    r = dict(a)
    for k, c in b.items():
        v = r.get(k, 0) + s * c
        if v:
            r[k] = v
        else:
            r.pop(k, None)
    return r


def pmul(a, b):
    r = {}
    for ka, ca in a.items():
        for kb, cb in b.items():
            k = tuple(i + j for i, j in zip(ka, kb))
            v = r.get(k, 0) + ca * cb
            if v:
                r[k] = v
            else:
                r.pop(k, None)
    return r


def ppow(a, e, n):
    r = {(0,) * n: Fraction(1)}
    b = a
    while e:
        if e & 1:
            r = pmul(r, b)
        e >>= 1
        if e:
            b = pmul(b, b)
    return r


def reduce_mod(p, m):
    """Coefficients taken modulo m (None: unchanged)."""
    if m is None:
        return {k: Fraction(c) for k, c in p.items() if c}
    r = {}
    for k, c in p.items():
        c = Fraction(c)
        v = (c.numerator * pow(c.denominator, -1, m)) % m
        if v:
            r[k] = Fraction(v)
    return r


def normalise_unit(p, m):
    """p up to a unit: monic over a field of characteristic m, primitive with a positive
    greatest term over the rationals."""
    if not p:
        return p
    top = max(p)
    if m is not None:
        inv = pow(int(p[top]), -1, m)
        return {k: Fraction(int(c) * inv % m) for k, c in p.items()}
    den = 1
    for c in p.values():
        den = den * c.denominator // gcd(den, c.denominator)
    nums = [int(c * den) for c in p.values()]
    g = 0
    for v in nums:
        g = gcd(g, v)
    s = 1 if p[top] > 0 else -1
    return {k: c * den / g * s for k, c in p.items()}


def normalise_sign(p):
    return {k: -c for k, c in p.items()} if p and p[max(p)] < 0 else p


def key_of(p):
    return tuple(sorted(p.items()))


# ---------------------------------------------------------------------------------------------
# Reading the printed polynomials of both systems: sums of products of numbers, names with
# powers, and parenthesised constants, e.g. "x^3 -9*x^2*y +(-1/3)*y" or "-3/2*x^2*y+1/8".

TOKEN = re.compile(r"\s*(?:(\d+)|([A-Za-z_][A-Za-z_0-9]*)|(.))")


class ParseError(Exception):
    pass


def parse_poly(text, names):
    toks = []
    for m in TOKEN.finditer(text.strip()):
        if m.group(1):
            toks.append(("n", int(m.group(1))))
        elif m.group(2):
            toks.append(("v", m.group(2)))
        elif m.group(3) and not m.group(3).isspace():
            toks.append(("o", m.group(3)))
    n = len(names)
    idx = {nm: i for i, nm in enumerate(names)}
    pos = [0]

    def peek():
        return toks[pos[0]] if pos[0] < len(toks) else (None, None)

    def take():
        t = peek()
        pos[0] += 1
        return t

    def expr():
        total = {}
        sign = 1
        t = peek()
        if t == ("o", "+"):
            take()
        elif t == ("o", "-"):
            take()
            sign = -1
        while True:
            for k, v in term().items():
                w = total.get(k, 0) + sign * v
                if w:
                    total[k] = w
                else:
                    total.pop(k, None)
            t = peek()
            if t == ("o", "+"):
                take()
                sign = 1
            elif t == ("o", "-"):
                take()
                sign = -1
            else:
                return total

    def term():
        val = factor()
        while True:
            t = peek()
            if t == ("o", "*"):
                take()
                val = pmul(val, factor())
            elif t == ("o", "/"):
                take()
                d = factor()
                if len(d) != 1 or (0,) * n not in d:
                    raise ParseError("division by a non-constant in " + text[:80])
                c = d[(0,) * n]
                val = {k: v / c for k, v in val.items()}
            else:
                return val

    def factor():
        kind, v = take()
        if kind == "n":
            return {(0,) * n: Fraction(v)} if v else {}
        if kind == "v":
            if v not in idx:
                raise ParseError("unknown name %s in %s" % (v, text[:80]))
            e = 1
            if peek() == ("o", "^"):
                take()
                k2, e = take()
                if k2 != "n":
                    raise ParseError("bad exponent in " + text[:80])
            ex = [0] * n
            ex[idx[v]] = e
            return {tuple(ex): Fraction(1)}
        if (kind, v) == ("o", "("):
            r = expr()
            if take() != ("o", ")"):
                raise ParseError("missing ) in " + text[:80])
            return r
        if (kind, v) == ("o", "-"):
            return {k: -c for k, c in factor().items()}
        raise ParseError("unexpected %r in %s" % (v, text[:80]))

    r = expr()
    if pos[0] != len(toks):
        raise ParseError("trailing text in " + text[:80])
    return r


def split_list(text):
    """The entries of "[a, b, c]" or "a,b,c" (polynomials here hold no commas)."""
    t = text.strip()
    if t.startswith("[") and t.endswith("]"):
        t = t[1:-1]
    return [s.strip() for s in t.split(",") if s.strip()]


# ---------------------------------------------------------------------------------------------
# Writing polynomials for both systems.

def coeff_text(c, zarta):
    if c.denominator == 1:
        return str(c.numerator)
    return "(%d/%d)" % (c.numerator, c.denominator) if zarta else "%d/%d" % (c.numerator, c.denominator)


def poly_text(p, names, zarta=True):
    if not p:
        return "0"
    parts = []
    for k, c in p.items():
        mono = "*".join(
            names[i] if e == 1 else "%s^%d" % (names[i], e) for i, e in enumerate(k) if e
        )
        cs = coeff_text(c, zarta)
        if zarta and c.denominator != 1:
            s = cs + ("*" + mono if mono else "")
        else:
            s = cs + ("*" + mono if mono else "")
        parts.append("(" + s + ")")
    return "+".join(parts)


# ---------------------------------------------------------------------------------------------
# Random inputs across the thresholds of the fast paths.

PRIMES = [2, 3, 7, 101, 32003, 46337, 1000003, 67108859, 2147483647]
# sums, products and powers also over moduli that are composite or pass 2^31
MODULI = PRIMES + [4, 6, 65536, 2147483659, 4294967311, 2**61 - 1, 2**64, 2**89 - 1]


def rand_coeff(rng, field):
    kind = rng.random()
    if field == "QQ" and rng.random() < 0.3:
        num = rand_int(rng)
        den = rng.choice([2, 3, 7, 2**31 - 1, 2**64 + 13, 10**30 + 7, rng.randrange(2, 10**40)])
        return Fraction(num, den) or Fraction(1)
    if kind < 0.5:
        v = rng.randint(-9, 9) or 1
        return Fraction(v)
    return Fraction(rand_int(rng) or 1)


def rand_int(rng):
    base = rng.choice([2**31, 2**62, 2**63, 2**64, 2**128, 10**60, 2**31 - 1, 3**200, 5])
    v = base + rng.randint(-2, 2)
    return v if rng.random() < 0.5 else -v


def rand_exp(rng, profile):
    if profile == "small":
        return rng.randint(0, 4)
    if profile == "medium":
        return rng.randint(0, 40)
    if profile == "e15":
        return rng.choice([0, 1, 2**14, 2**15 - 2, 2**15 - 1, 2**15, 16383, 32748, 32749])
    if profile == "e16":
        return rng.choice([0, 1, 2**15, 2**16 - 2, 2**16 - 1, 32767, 32768, 40000, 65000])
    if profile == "e31":
        # beyond the exponent bound of the rings: a clear error is expected
        return rng.choice([0, 1, 2**30, 2**31 - 2, 2**30 - 1, 2**16])
    raise ValueError(profile)


COEFF_PROFILES = ["mixed", "mixed", "ones", "near31", "near62", "near63", "near64", "near128", "modmax"]


def profiled_coeff(rng, field, cprof, m):
    """Coefficients of one size class and mostly of one sign, so that sums of many products
    reach the bounds of machine words and of lazily reduced residues."""
    if cprof == "mixed":
        return rand_coeff(rng, field)
    if cprof == "ones":
        return Fraction(1)
    if cprof == "modmax":
        if m is None:
            return Fraction(2**63 - rng.randint(1, 3))
        return Fraction(m - rng.randint(1, 2) if rng.random() < 0.9 else rng.randrange(m))
    base = {"near31": 2**31, "near62": 2**62, "near63": 2**63, "near64": 2**64, "near128": 2**128}[cprof]
    v = base + rng.randint(-3, 1)
    if rng.random() < 0.1:
        v = -v
    if field == "QQ" and rng.random() < 0.2:
        return Fraction(v, rng.choice([3, 2**31 - 1, 2**64 + 13]))
    return Fraction(v)


def rand_poly(rng, n, terms, field, profile="small", dense_univ=False, cprof="mixed", m=None):
    p = {}
    tries = 0
    while len(p) < terms and tries < terms * 20:
        tries += 1
        if dense_univ:
            k = (len(p),) + (0,) * (n - 1)
        else:
            k = tuple(rand_exp(rng, profile) for _ in range(n))
        c = profiled_coeff(rng, field, cprof, m)
        if c:
            p[k] = c
    return p


def rand_order(rng, n):
    o = rng.choice(["Lex", "DegLex", "DegRevLex", "Weights"])
    w = [rng.randint(1, 5) for _ in range(n)] if o == "Weights" else None
    return o, w


def order_matrix(n, w):
    rows = [list(w)]
    for i in range(n - 1, 0, -1):
        r = [0] * n
        r[i] = -1
        rows.append(r)
    return rows


def rand_field(rng, allow_zz=True, primes=PRIMES):
    c = rng.random()
    if c < 0.3 and allow_zz:
        return "ZZ", None
    if c < 0.6:
        return "QQ", None
    return "ZZ/(%d)" % rng.choice(primes), None


def field_char(field):
    m = re.match(r"ZZ/\((\d+)\)", field)
    return int(m.group(1)) if m else None


# Ring set-ups in both languages.

def zarta_ring(field, names, order, w):
    if order == "Weights":
        rows = order_matrix(len(names), w)
        m = "M := NewMat(ZZ, %d, %d);\n" % (len(rows), len(names))
        for i, r in enumerate(rows):
            m += "SetRow(Ref M, %d, %s);\n" % (i + 1, r)
        k = "QQ" if field == "QQ" else "ZZ" if field == "ZZ" else None
        kdef = "K ::= %s;\n" % field if k is None else "K := %s;\n" % k
        return kdef + m + "R := NewPolyRing(K, %s, M, 1);\nUse R;\n" % (
            "[" + ", ".join('"%s"' % v for v in names) + "]"
        )
    suffix = "" if order == "DegRevLex" else ", " + order
    return "Use R ::= %s[%s]%s;\n" % (field, ",".join(names), suffix)


def singular_ring(field, names, order, w):
    ch = field_char(field)
    c = "0" if ch is None else str(ch)
    if order == "Weights":
        rows = order_matrix(len(names), w)
        o = "M(" + ",".join(str(v) for r in rows for v in r) + ")"
    else:
        o = {"Lex": "lp", "DegLex": "Dp", "DegRevLex": "dp"}[order]
    if len(names) == 1 and order != "Weights":
        o = "lp"
    return "ring r = %s,(%s),%s; short=0;\n" % (c, ",".join(names), o)


# ---------------------------------------------------------------------------------------------
# Cases: each gives the zarta program, the reference (a Singular or GP program, or a value
# computed here) and a comparison of the two outputs.

def order_degree(p, order, w):
    """The largest entry of the order vectors of p's power products (and of its exponents)."""
    best = 0
    for k in p:
        best = max(best, max(k) if k else 0)
        if order in ("DegLex", "DegRevLex"):
            best = max(best, sum(k))
        elif order == "Weights":
            best = max(best, sum(a * b for a, b in zip(k, w)))
    return best


class Case:
    def __init__(self, kind, desc):
        self.max_degree = None  # where known: the exponent bound is an error only above it
        self.kind = kind
        self.desc = desc
        self.zarta = ""
        self.ref_lang = None  # "singular", "gp" or None (expected lines computed here)
        self.ref_prog = ""
        self.expected = None
        self.compare = None  # function(zarta_lines, ref_lines) -> None or message


def order_key(order, w, n):
    """The sort key of exponent vectors under the ring's ordering (greater is greater)."""
    if order == "Lex":
        return lambda k: k
    if order == "DegLex":
        return lambda k: (sum(k),) + k
    if order == "DegRevLex" or (order is None and n == 1):
        return lambda k: (sum(k),) + tuple(-e for e in reversed(k))
    rows = order_matrix(n, w)
    return lambda k: tuple(sum(a * b for a, b in zip(r, k)) for r in rows)


def poly_compare(names, m, up_to_unit=False, order=None, w=None):
    key = order_key(order, w, len(names)) if order else None

    def cmp(zl, rl):
        if len(zl) != len(rl):
            return "line counts differ: %d vs %d" % (len(zl), len(rl))
        for i, (a, b) in enumerate(zip(zl, rl)):
            printed = parse_poly(strip_parens(a), names)
            if key is not None:
                # zarta prints the terms from the greatest down, and each power product once
                ks = [key(k) for k in printed]
                if any(ks[j] <= ks[j + 1] for j in range(len(ks) - 1)):
                    return "result %d: terms not printed in decreasing order" % (i + 1)
            pa = reduce_mod(printed, m)
            pb = reduce_mod(parse_poly(strip_parens(b), names), m)
            if up_to_unit == "sign":
                # over the integers the units are 1 and -1
                pa, pb = (normalise_sign(q) for q in (pa, pb))
            elif up_to_unit:
                pa, pb = normalise_unit(pa, m), normalise_unit(pb, m)
            if pa != pb:
                return "result %d differs: %s" % (i + 1, diff_summary(pa, pb, names))
        return None

    return cmp


def strip_parens(s):
    s = s.strip()
    if s.startswith("(") and s.endswith(")"):
        depth = 0
        for i, ch in enumerate(s):
            depth += ch == "("
            depth -= ch == ")"
            if depth == 0 and i < len(s) - 1:
                return s
        return s[1:-1]
    return s


def diff_summary(pa, pb, names):
    only_a = [k for k in pa if k not in pb]
    only_b = [k for k in pb if k not in pa]
    wrong = [k for k in pa if k in pb and pa[k] != pb[k]]
    return "%d vs %d terms; %d only in zarta, %d only in reference, %d coefficients differ%s" % (
        len(pa),
        len(pb),
        len(only_a),
        len(only_b),
        len(wrong),
        (" e.g. %s: %s vs %s" % (wrong[0], pa[wrong[0]], pb[wrong[0]])) if wrong else
        (" e.g. %s" % str((only_a or only_b)[0])) if (only_a or only_b) else "",
    )


def case_arith(rng):
    n = rng.randint(1, 6)
    names = VARS[:n]
    field, _ = rand_field(rng, primes=MODULI)
    m = field_char(field)
    order, w = rand_order(rng, n)
    shape = rng.choice(["pairs", "pairs", "power", "sum", "issue", "expo", "univ", "pairs16", "bigpow"])
    f = "QQ" if field == "QQ" else "ZZ"
    cp = rng.choice(COEFF_PROFILES)

    def rand_poly(rng_, n_, terms_, field_, profile_="small", dense_univ=False):
        return globals()["rand_poly"](rng_, n_, terms_, field_, profile_, dense_univ, cp, m)

    def fast(p):
        # integers (reduced modulo m) where possible: exact and much faster than Fractions
        if m is not None:
            return {k: v for k, v in ((k, int(c.numerator * pow(c.denominator, -1, m) % m) if isinstance(c, Fraction) else c % m) for k, c in p.items()) if v}
        return {k: (c.numerator if isinstance(c, Fraction) and c.denominator == 1 else c) for k, c in p.items()}

    def MUL(a, b):
        return fast(pmul(fast(a), fast(b)))

    def ADD(a, b, s=1):
        return fast(padd(fast(a), fast(b), s))

    def POW(a, e, n_):
        # by squaring, reduced after every product
        r, b = fast({(0,) * n_: 1}), fast(a)
        while e:
            if e & 1:
                r = MUL(r, b)
            e >>= 1
            if e:
                b = MUL(b, b)
        return r

    ops = []
    if shape == "pairs":
        a = rng.choice([1, 2, 15, 16, 17, 255, 256, 257, 511, 512, 513])
        b = rng.choice([1, 128, 255, 256, 257, 511, 512])
        A = rand_poly(rng, n, a, f, rng.choice(["small", "medium"]))
        B = rand_poly(rng, n, b, f, rng.choice(["small", "medium"]))
        ops.append(("A*B", MUL(A, B)))
    elif shape == "pairs16":
        # around 2^16 pairs of terms, in dense boxes of few indeterminates
        a = rng.choice([255, 256, 257])
        b = rng.choice([255, 256, 257, 258])
        A = rand_poly(rng, n, a, f, "medium" if n > 1 else "small", n == 1)
        B = rand_poly(rng, n, b, f, "medium" if n > 1 else "small", n == 1)
        ops.append(("A*B", MUL(A, B)))
    elif shape == "univ":
        a = rng.choice([255, 256, 257, 300, 511, 512])
        A = rand_poly(rng, n, a, f, dense_univ=True)
        B = rand_poly(rng, n, rng.choice([1, 2, 256, 257]), f, dense_univ=True)
        ops.append(("A*B", MUL(A, B)))
        ops.append(("A*A", MUL(A, A)))
    elif shape == "issue":
        a = rng.choice([255, 256, 257, 258, 300])
        var = rng.randrange(n)
        A = {}
        for i in range(a):
            k = [0] * n
            k[var] = i
            A[tuple(k)] = rand_coeff(rng, f) if rng.random() < 0.3 else Fraction(1)
        B = dict(A)
        ops.append(("A*B", MUL(A, B)))
        ops.append(("A^2", MUL(A, A)))
    elif shape == "power":
        A = rand_poly(rng, n, rng.randint(1, 5), f, "small")
        e = rng.choice([2, 3, 5, 7, 8, 12, 16])
        if len(A) > 3 and n > 3:
            e = min(e, 7)  # keeps the reference's own product small
        B = {}
        ops.append(("A^%d" % e, POW(A, e, n)))
    elif shape == "bigpow":
        # high powers of binomials and trinomials: long dense results, big binomial coefficients
        A = rand_poly(rng, n, rng.randint(2, 3), f, "small")
        e = rng.choice([64, 255, 256, 257, 511, 1000]) if n <= 2 else rng.choice([16, 31, 32, 33])
        B = {}
        ops.append(("A^%d" % e, POW(A, e, n)))
    elif shape == "expo":
        prof = rng.choice(["e15", "e16", "e31"])
        A = rand_poly(rng, n, rng.randint(1, 6), f, prof)
        B = rand_poly(rng, n, rng.randint(1, 6), f, prof)
        ops.append(("A*B", MUL(A, B)))
        ops.append(("A+B", ADD(A, B)))
        if prof != "e31":
            ops.append(("A^2", MUL(A, A)))
    else:
        A = rand_poly(rng, n, rng.randint(1, 300), f, "medium")
        B = {k: -c for k, c in A.items()}
        for k in list(B)[: rng.randint(0, len(B))]:
            B[k] = rand_coeff(rng, f)
        ops.append(("A+B", ADD(A, B)))
        ops.append(("A-B", ADD(A, B, -1)))
        ops.append(("A*B-B*A", {}))
    c = Case("arith", "%s %s %s %s n=%d" % (shape, cp, field, order, n))
    c.max_degree = max(order_degree(p, order, w) for p in [A, B] + [v for _, v in ops])
    c.zarta = zarta_ring(field, names, order, w)
    c.zarta += "Z0 := zero(RingOf(x));\nA := Z0 + %s;\nB := Z0 + %s;\n" % (poly_text(A, names), poly_text(B, names) if B else "0")
    for expr, _ in ops:
        c.zarta += "PrintLn %s;\n" % expr
    c.expected = [poly_text(reduce_mod(v, m), names, False) for _, v in ops]
    c.compare = poly_compare(names, m, order=order, w=w)
    return c


def case_qring(rng):
    n = rng.randint(1, 4)
    names = VARS[:n]
    field, _ = rand_field(rng, allow_zz=False, primes=[2, 3, 32003, 1000003, 2147483647])
    m = field_char(field)
    order, w = rand_order(rng, n)
    gens = [rand_poly(rng, n, rng.randint(1, 3), "ZZ", "small") for _ in range(rng.randint(1, 2))]
    gens = [g for g in gens if g and any(any(k) for k in g)] or [{tuple([2] + [0] * (n - 1)): Fraction(1)}]
    # rational constants do not map into quotient rings, so the inputs have integer coefficients
    A = rand_poly(rng, n, rng.randint(1, 20), "ZZ", "small")
    B = rand_poly(rng, n, rng.randint(1, 20), "ZZ", "small")
    e = rng.choice([2, 3, 5, 9, 16, 40, 100, 257])
    if n > 2 or len(A) > 5:
        e = min(e, 5)
    c = Case("qring", "%s %s n=%d ^%d" % (field, order, n, e))
    c.zarta = zarta_ring(field, names, order, w)
    c.zarta += "S := NewQuotientRing(R, ideal(R, [%s]));\nUse S;\n" % ", ".join(poly_text(g, names) for g in gens)
    c.zarta += "Z0 := zero(RingOf(x));\nA := Z0 + %s;\nB := Z0 + %s;\nPrintLn A*B;\nPrintLn A^%d;\nPrintLn A+B;\n" % (
        poly_text(A, names), poly_text(B, names), e)
    c.ref_lang = "singular"
    c.ref_prog = singular_ring(field, names, order, w)
    c.ref_prog += "ideal I = std(ideal(%s));\n" % ", ".join(poly_text(g, names, False) for g in gens)
    c.ref_prog += "qring q = I; short=0;\npoly A = %s;\npoly B = %s;\nideal Z = std(0);\n" % (
        poly_text(A, names, False), poly_text(B, names, False))
    c.ref_prog += "print(reduce(A*B,Z));\nprint(reduce(A^%d,Z));\nprint(reduce(A+B,Z));\n" % e
    c.compare = poly_compare(names, m, order=order, w=w)
    return c


def case_gcd(rng):
    n = rng.randint(1, 3)
    names = VARS[:n]
    field, _ = rand_field(rng, primes=[32003, 1000003, 2147483647])
    m = field_char(field)
    f = "QQ" if field == "QQ" else "ZZ"
    G = rand_poly(rng, n, rng.randint(1, 4), "ZZ", "small")
    A = pmul(G, rand_poly(rng, n, rng.randint(1, 4), "ZZ", "small"))
    B = pmul(G, rand_poly(rng, n, rng.randint(1, 4), f, "small"))
    if rng.random() < 0.3:
        big = Fraction(rand_int(rng))
        A = {k: v * big for k, v in A.items()}
    c = Case("gcd", "%s n=%d" % (field, n))
    c.zarta = zarta_ring(field, names, "DegRevLex", None)
    c.zarta += "Z0 := zero(RingOf(x));\nA := Z0 + %s;\nB := Z0 + %s;\nPrintLn gcd(A, B);\n" % (poly_text(A, names), poly_text(B, names))
    c.ref_lang = "singular"
    c.ref_prog = singular_ring(field, names, "DegRevLex", None)
    c.ref_prog += "poly A = %s;\npoly B = %s;\nprint(gcd(A, B));\n" % (
        poly_text(A, names, False), poly_text(B, names, False))
    if field == "ZZ":
        # the reference computes over the rationals; over the integers the gcd also holds the
        # gcd of the contents
        cont = 0
        for v in list(A.values()) + list(B.values()):
            cont = gcd(cont, int(v))

        def cmp(zl, rl):
            if len(zl) != 1 or len(rl) != 1:
                return "line counts differ"
            z = normalise_sign(parse_poly(zl[0], names))
            r = {k: v * cont for k, v in normalise_unit(parse_poly(rl[0], names), None).items()}
            return None if z == r else "gcd differs: %s" % diff_summary(z, r, names)

        c.compare = cmp
    else:
        c.compare = poly_compare(names, m, up_to_unit=True)
    return c


def case_divide(rng):
    n = rng.randint(1, 4)
    names = VARS[:n]
    field, _ = rand_field(rng)
    m = field_char(field)
    f = "QQ" if field == "QQ" else "ZZ"
    order, w = rand_order(rng, n)
    A = rand_poly(rng, n, rng.choice([1, 3, 20, 256, 257]), f, rng.choice(["small", "medium"]))
    B = rand_poly(rng, n, rng.choice([1, 2, 5, 40]), f, "small")
    if field == "ZZ":
        # exact division over the integers needs a divisor that divides
        pass
    if m is not None and not reduce_mod(B, m):
        B = {(0,) * n: Fraction(1)}
    c = Case("divide", "%s %s n=%d" % (field, order, n))
    c.zarta = zarta_ring(field, names, order, w)
    c.zarta += "Z0 := zero(RingOf(x));\nA := Z0 + %s;\nB := Z0 + %s;\nP := A*B;\nPrintLn P/B;\nPrintLn IsDivisible(P, B);\n" % (
        poly_text(A, names), poly_text(B, names))
    # B divides A*B + 1 only when B is a unit, never when it has a term of positive degree
    unitless = any(any(k) for k in reduce_mod(B, m))
    c.zarta += "PrintLn IsDivisible(P + 1, B);\n"
    c.expected = [poly_text(reduce_mod(A, m), names, False), "true", "false"]

    def cmp(zl, rl):
        if len(zl) != 3:
            return "line counts differ"
        if zl[1] != "true":
            return "IsDivisible(A*B, B) is " + zl[1]
        if unitless and zl[2] != "false":
            return "IsDivisible(A*B + 1, B) is " + zl[2]
        return poly_compare(names, m, order=order, w=w)(zl[:1], rl[:1])

    c.compare = cmp
    return c


def case_remainder(rng):
    n = rng.randint(1, 4)
    names = VARS[:n]
    field, _ = rand_field(rng, allow_zz=False, primes=[7, 32003, 2147483647])
    m = field_char(field)
    order, w = rand_order(rng, n)
    A = rand_poly(rng, n, rng.randint(1, 40), field if field == "QQ" else "ZZ", rng.choice(["small", "medium"]))
    B = rand_poly(rng, n, rng.randint(1, 5), field if field == "QQ" else "ZZ", "small")
    if not reduce_mod(B, m):
        B = {tuple([1] + [0] * (n - 1)): Fraction(1)}
    c = Case("remainder", "%s %s n=%d" % (field, order, n))
    c.zarta = zarta_ring(field, names, order, w)
    c.zarta += "Z0 := zero(RingOf(x));\nA := Z0 + %s;\nB := Z0 + %s;\nPrintLn NR(A, [B]);\n" % (poly_text(A, names), poly_text(B, names))
    c.ref_lang = "singular"
    c.ref_prog = singular_ring(field, names, order, w)
    c.ref_prog += "poly A = %s;\npoly B = %s;\nprint(reduce(A, ideal(B)));\n" % (
        poly_text(A, names, False), poly_text(B, names, False))
    c.compare = poly_compare(names, m, up_to_unit=False, order=order, w=w)
    return c


def case_factor(rng):
    n = rng.randint(1, 3)
    names = VARS[:n]
    field = rng.choice(["ZZ", "QQ"])
    parts = []
    P = {(0,) * n: Fraction(rng.choice([1, -1, 2, 6, -12, 2**64]))}
    if field == "QQ" and rng.random() < 0.4:
        P = {(0,) * n: Fraction(rng.choice([1, 3, 2**63 + 1]), rng.choice([2, 9, 2**61 - 1]))}
    for _ in range(rng.randint(1, 4)):
        q = rand_poly(rng, n, rng.randint(2, 4), "ZZ", "small")
        if rng.random() < 0.7:
            q = {k: Fraction(rng.randint(-9, 9) or 1) for k in q}
        if not any(any(k) for k in q):
            continue
        e = rng.choice([1, 1, 1, 2, 3]) if max(abs(v) for v in q.values()) < 2**31 else 1
        parts.append((q, e))
        P = pmul(P, ppow(q, e, n))
    if len(P) <= 1:
        P = padd(P, {tuple([1] + [0] * (n - 1)): Fraction(1)})
    c = Case("factor", "%s n=%d" % (field, n))
    c.zarta = zarta_ring(field, names, "DegRevLex", None)
    c.zarta += "F := zero(RingOf(x)) + %s;\nL := factor(F);\nPrintLn F;\n" % poly_text(P, names)
    c.zarta += "Foreach I In 1..len(L.Factors) Do PrintLn L.Exponents[I], \" \", L.Factors[I]; EndForeach;\n"
    c.zarta += "PrintLn \"unit \", L.RemainingFactor;\n"
    c.ref_lang = "singular"
    c.ref_prog = singular_ring("QQ", names, "DegRevLex", None)
    c.ref_prog += "poly F = %s;\nlist L = factorize(F);\nprint(F);\nint i;\n" % poly_text(P, names, False)
    c.ref_prog += "for (i = 2; i <= size(L[1]); i++) { print(string(L[2][i]) + \" \" + string(L[1][i])); }\n"
    c.ref_prog += "print(\"unit \" + string(L[1][1]));\n"

    def cmp(zl, rl):
        def read(lines):
            F = parse_poly(lines[0], names)
            fs = []
            unit = None
            for ln in lines[1:]:
                if ln.startswith("unit "):
                    unit = parse_poly(ln[5:], names)
                else:
                    e, p = ln.split(" ", 1)
                    fs.append((int(e), parse_poly(p, names)))
            return F, fs, unit

        zF, zf, zu = read(zl)
        rF, rf, _ = read(rl)
        if zF != rF:
            return "input differs"
        # zarta's factors times its unit give the polynomial
        prod = dict(zu)
        for e, p in zf:
            prod = pmul(prod, ppow(p, e, n))
        if prod != zF:
            return "product of zarta's factors is not the polynomial"
        za = sorted((e, key_of(normalise_unit(p, None))) for e, p in zf if len(p) > 1 or any(any(k) for k in p))
        ra = sorted((e, key_of(normalise_unit(p, None))) for e, p in rf if len(p) > 1 or any(any(k) for k in p))
        if za != ra:
            return "factor multisets differ: %d vs %d factors" % (len(za), len(ra))
        for e, p in zf:
            # factors are primitive integer polynomials, every constant is in the unit
            if any(c.denominator != 1 for c in p.values()):
                return "factor with a denominator"
            cont = 0
            for v in p.values():
                cont = gcd(cont, int(v))
            if cont != 1 or not any(any(k) for k in p):
                return "factor that is not primitive or is constant"
        return None

    c.compare = cmp
    return c


def rand_ideal(rng, n, field, k=None):
    gens = []
    for _ in range(k or rng.randint(1, 3)):
        g = rand_poly(rng, n, rng.randint(1, 3), "QQ" if field == "QQ" else "ZZ", "small")
        if rng.random() < 0.8:
            g = {k: Fraction(rng.randint(-9, 9) or 1) for k in g}
        if g:
            gens.append(g)
    return gens or [{tuple([1] + [0] * (n - 1)): Fraction(1)}]


def case_ideal(rng):
    n = rng.randint(2, 4)
    names = VARS[:n]
    field = rng.choice(["QQ", "ZZ/(32003)"])
    m = field_char(field)
    order, w = rand_order(rng, n)
    op = rng.choice(["GBasis", "intersect", "colon", "saturate", "elim"])
    I = rand_ideal(rng, n, field)
    J = rand_ideal(rng, n, field, rng.randint(1, 2))
    zi = "ideal(R, [%s])" % ", ".join(poly_text(g, names) for g in I)
    zj = "ideal(R, [%s])" % ", ".join(poly_text(g, names) for g in J)
    si = "ideal(%s)" % ", ".join(poly_text(g, names, False) for g in I)
    sj = "ideal(%s)" % ", ".join(poly_text(g, names, False) for g in J)
    c = Case("ideal", "%s %s %s n=%d" % (op, field, order, n))
    c.zarta = zarta_ring(field, names, order, w)
    c.zarta += "I := %s;\nJ := %s;\n" % (zi, zj)
    c.ref_lang = "singular"
    c.ref_prog = singular_ring(field, names, order, w) + "option(redSB);\nideal I = %s;\nideal J = %s;\n" % (si, sj)
    if op == "GBasis":
        c.zarta += "PrintLn GBasis(I);\n"
        c.ref_prog += "print(string(std(I)));\n"
    elif op == "intersect":
        c.zarta += "PrintLn GBasis(intersect(I, J));\n"
        c.ref_prog += "print(string(std(intersect(I, J))));\n"
    elif op == "colon":
        c.zarta += "PrintLn GBasis(colon(I, J));\n"
        c.ref_prog += "print(string(std(quotient(I, J))));\n"
    elif op == "saturate":
        c.zarta += "PrintLn GBasis(saturate(I, J));\n"
        c.ref_prog += (
            "ideal K = std(I); ideal K2 = std(quotient(K, J));\n"
            "while (size(reduce(K2, K)) != 0) { K = K2; K2 = std(quotient(K, J)); }\n"
            "print(string(K2));\n")
    else:
        v = rng.sample(range(n), rng.randint(1, n - 1))
        c.zarta += "PrintLn GBasis(elim([%s], I));\n" % ", ".join(names[i] for i in v)
        c.ref_prog += "print(string(std(eliminate(I, %s))));\n" % "*".join(names[i] for i in v)

    def cmp(zl, rl):
        if len(zl) != 1 or len(rl) != 1:
            return "line counts differ"
        za = {key_of(normalise_unit(reduce_mod(parse_poly(s, names), m), m)) for s in split_list(zl[0])}
        ra = {key_of(normalise_unit(reduce_mod(parse_poly(s, names), m), m)) for s in split_list(rl[0])}
        za.discard(())
        ra.discard(())
        if za != ra:
            return "bases differ: %d vs %d elements, %d common" % (len(za), len(ra), len(za & ra))
        return None

    c.compare = cmp
    return c


def case_nf(rng):
    n = rng.randint(2, 4)
    names = VARS[:n]
    field = rng.choice(["QQ", "ZZ/(32003)", "ZZ/(2147483647)"])
    m = field_char(field)
    order, w = rand_order(rng, n)
    I = rand_ideal(rng, n, field, rng.randint(1, 3))
    F = rand_poly(rng, n, rng.randint(1, 12), "QQ" if field == "QQ" else "ZZ", rng.choice(["small", "medium"]))
    # a member of the ideal: a combination of its generators
    G = {}
    for g in I:
        G = padd(G, pmul(g, rand_poly(rng, n, rng.randint(1, 3), "ZZ", "small")))
    zi = "ideal(R, [%s])" % ", ".join(poly_text(g, names) for g in I)
    si = "ideal(%s)" % ", ".join(poly_text(g, names, False) for g in I)
    c = Case("nf", "%s %s n=%d" % (field, order, n))
    c.zarta = zarta_ring(field, names, order, w)
    c.zarta += "I := %s;\nZ0 := zero(RingOf(x));\nF := Z0 + %s;\nG := Z0 + %s;\n" % (
        zi, poly_text(F, names), poly_text(G, names))
    c.zarta += "PrintLn NF(F, I);\nPrintLn IsElem(G, I), \" \", IsElem(F, I), \" \", NF(G, I);\n"
    c.ref_lang = "singular"
    c.ref_prog = singular_ring(field, names, order, w) + "ideal I = std(%s);\npoly F = %s;\n" % (si, poly_text(F, names, False))
    c.ref_prog += "print(reduce(F, I));\nif (reduce(F, I) == 0) { print(\"true true 0\"); } else { print(\"true false 0\"); }\n"

    def cmp(zl, rl):
        if len(zl) != 2 or len(rl) != 2:
            return "line counts differ"
        if zl[1] != rl[1]:
            return "membership differs: %s vs %s" % (zl[1], rl[1])
        return poly_compare(names, m, order=order, w=w)(zl[:1], rl[:1])

    c.compare = cmp
    return c


def case_hilbert(rng):
    n = rng.randint(2, 4)
    names = VARS[:n]
    field = rng.choice(["QQ", "ZZ/(32003)"])
    I = []
    for _ in range(rng.randint(1, 4)):
        d = rng.randint(1, 4)
        g = {}
        for _ in range(rng.randint(1, 3)):
            k = [0] * n
            for _ in range(d):
                k[rng.randrange(n)] += 1
            g[tuple(k)] = Fraction(rng.randint(-5, 5) or 1)
        I.append(g)
    c = Case("hilbert", "%s n=%d" % (field, n))
    c.zarta = zarta_ring(field, names, "DegRevLex", None)
    c.zarta += "I := ideal(R, [%s]);\nPrintLn HilbertNumQuot(I);\n" % ", ".join(poly_text(g, names) for g in I)
    c.ref_lang = "singular"
    c.ref_prog = singular_ring(field, names, "DegRevLex", None)
    c.ref_prog += "ideal I = %s;\nintvec h = hilb(std(I), 1);\nprint(string(h));\n" % ", ".join(
        poly_text(g, names, False) for g in I)

    def cmp(zl, rl):
        if len(zl) != 1 or len(rl) != 1:
            return "line counts differ"
        # zarta prints the numerator as a polynomial in one indeterminate of its own
        z = zl[0]
        nm = re.findall(r"[A-Za-z_]+", z)
        name = nm[0] if nm else "x"
        p = parse_poly(z, [name])
        zc = [int(p.get((d,), 0)) for d in range(max([k[0] for k in p] + [0]) + 1)]
        rc = [int(s) for s in rl[0].split(",")]
        while rc and rc[-1] == 0:
            rc.pop()
        while zc and zc[-1] == 0:
            zc.pop()
        return None if zc == rc else "numerators differ: %s vs %s" % (zc, rc)

    c.compare = cmp
    return c


def case_matrix(rng):
    size = rng.choice([1, 2, 3, 4, 5, 6, 7, 8, 12, 20])
    field = rng.choice(["ZZ", "QQ"])
    small = size > 8 or rng.random() < 0.3
    rows = []
    for i in range(size):
        row = []
        for j in range(size):
            if rng.random() < 0.2:
                row.append(Fraction(0))
            else:
                row.append(rand_coeff(rng, field) if rng.random() < 0.5 else Fraction(rng.randint(-5, 5)))
        rows.append(row)
    if small:
        rows = [[Fraction(rng.randint(-3, 3)) for _ in range(size)] for _ in range(size)]
    for _ in range(rng.choice([0, 0, 1, 2, 3])):
        if size < 3:
            break
        # a row that is a combination of two others keeps the rank below the size
        a, b, d = rng.sample(range(size), 3)
        k1, k2 = Fraction(rng.randint(-3, 3)), Fraction(rng.randint(-3, 3))
        rows[a] = [k1 * u + k2 * v for u, v in zip(rows[b], rows[d])]
    c = Case("matrix", "%s %dx%d" % (field, size, size))
    zr = "[" + ", ".join("[" + ", ".join(coeff_text(v, True) for v in r) + "]" for r in rows) + "]"
    c.zarta = "M := NewMat(%s, %d, %d);\nL := %s;\n" % (field, size, size, zr)
    c.zarta += "For I := 1 To %d Do SetRow(Ref M, I, L[I]); EndFor;\nPrintLn det(M);\nPrintLn rank(M);\n" % size
    c.ref_lang = "gp"
    c.ref_prog = "M = Mat([" + ";".join(",".join(coeff_text(v, False) for v in r) for r in rows) + "]);\n"
    c.ref_prog += "print(matdet(M));\nprint(matrank(M));\n"

    def cmp(zl, rl):
        if len(zl) != 2 or len(rl) != 2:
            return "line counts differ"
        if Fraction(zl[0]) != Fraction(rl[0]):
            return "determinants differ: %s vs %s" % (zl[0][:60], rl[0][:60])
        if int(zl[1]) != int(rl[1]):
            return "ranks differ: %s vs %s" % (zl[1], rl[1])
        return None

    c.compare = cmp
    return c


KINDS = {
    "arith": case_arith,
    "qring": case_qring,
    "gcd": case_gcd,
    "divide": case_divide,
    "remainder": case_remainder,
    "factor": case_factor,
    "ideal": case_ideal,
    "matrix": case_matrix,
    "hilbert": case_hilbert,
    "nf": case_nf,
}

# ---------------------------------------------------------------------------------------------
# Running.


def run(cmd, text, timeout, suffix, memory_kb=4000000):
    with tempfile.NamedTemporaryFile("w", suffix=suffix, delete=False) as fh:
        fh.write(text)
        path = fh.name
    try:
        p = subprocess.run(
            ["bash", "-c", ('ulimit -v %d; ' % memory_kb if memory_kb else "") + 'exec "$@"', "run"] + cmd + [path],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=timeout,
        )
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return "timeout", "", ""
    finally:
        os.unlink(path)


def lines_of(out):
    return [ln.strip() for ln in out.splitlines() if ln.strip()]


# Errors that are right answers for some generated inputs: exponents beyond the bound of the
# exponent vectors, and quotients by an ideal that turns out to be the whole ring.
EXPECTED_ERRORS = ["Exponent is too large", "Attempt to quotient by ideal(1)"]


def check(case, args):
    zrc, zout, zerr = run([args.zarta, "--no-preamble"], case.zarta, args.timeout, ".zarta5", args.memory)
    if "Sanitizer" in zerr or "runtime error:" in zerr:
        return "sanitizer report", zout, zerr, "", ""
    if case.ref_lang == "singular":
        rrc, rout, rerr = run(["Singular", "-q"], case.ref_prog + "quit;\n", args.timeout, ".sing")
        rl = lines_of(rout)
    elif case.ref_lang == "gp":
        rrc, rout, rerr = run(["gp", "-q", "-f", "--default", "parisizemax=1000000000"],
                              case.ref_prog + "quit;\n", args.timeout, ".gp")
        rl = lines_of(rout)
    else:
        rrc, rout, rerr = 0, "\n".join(case.expected), ""
        rl = case.expected
    if zrc == "timeout":
        return "zarta timeout", zout, zerr, rout, rerr
    if zrc != 0 or "ERROR" in zerr:
        if zrc not in (0, 1):
            return "zarta crash rc=%s" % zrc, zout, zerr, rout, rerr
        for known in EXPECTED_ERRORS:
            if known in zerr:
                if known.startswith("Exponent") and case.max_degree is not None and case.max_degree < 32749:
                    return "exponent error below the bound (%d)" % case.max_degree, zout, zerr, rout, rerr
                return "expected error: " + known, zout, zerr, rout, rerr
        return "zarta error", zout, zerr, rout, rerr
    if rrc != 0 or "?" in rerr or "error" in rerr.lower():
        return "reference failed (%s)" % rrc, zout, zerr, rout, rerr
    if not lines_of(zout) or not rl:
        return "no output", zout, zerr, rout, rerr
    try:
        msg = case.compare(lines_of(zout), rl)
    except (ParseError, ValueError, ZeroDivisionError, KeyError, IndexError) as e:
        msg = "unreadable output: %s" % e
    return msg, zout, zerr, rout, rerr


def work(kind, seed, i, args):
    """Builds case i of the run (in a worker process: the cases hold closures) and checks it."""
    case = KINDS[kind](random.Random("%d-%d" % (seed, i)))
    res = check(case, args)
    case.compare = None
    return case, res


def store(out_dir, n, case, res):
    msg, zout, zerr, rout, rerr = res
    d = os.path.join(out_dir, "%s-%05d" % (case.kind, n))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "case.zarta5"), "w") as fh:
        fh.write(case.zarta)
    if case.ref_lang:
        with open(os.path.join(d, "reference." + ("sing" if case.ref_lang == "singular" else "gp")), "w") as fh:
            fh.write(case.ref_prog)
    with open(os.path.join(d, "report.txt"), "w") as fh:
        fh.write("%s\n%s\n--- zarta stdout\n%s\n--- zarta stderr\n%s\n--- reference stdout\n%s\n--- reference stderr\n%s\n"
                 % (case.desc, msg, zout[:20000], zerr[:5000], rout[:20000], rerr[:5000]))
    return d


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--zarta", default=os.path.join(here, "..", "..", "build", "src", "runner", "zarta"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--kinds", default=",".join(KINDS))
    ap.add_argument("--out", default="/tmp/diffcheck-cases")
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("--memory", type=int, default=4000000,
                    help="address-space limit of zarta in KB (0: none, for a sanitizer build)")
    args = ap.parse_args()
    args.zarta = os.path.abspath(args.zarta)
    kinds = args.kinds.split(",")
    os.makedirs(args.out, exist_ok=True)
    bad = 0
    tally = {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as ex:
        futs = [ex.submit(work, kinds[i % len(kinds)], args.seed, i, args) for i in range(args.count)]
        for done, fut in enumerate(concurrent.futures.as_completed(futs), 1):
            i = futs.index(fut)
            c, res = fut.result()
            if done % 100 == 0:
                print("-- %d cases run, %d failures" % (done, bad), flush=True)
            key = (c.kind, "ok" if res[0] is None else res[0].split(":")[0])
            tally[key] = tally.get(key, 0) + 1
            if res[0] is not None:
                if not res[0].startswith("expected error"):
                    bad += 1
                d = store(args.out, args.seed * 100000 + i, c, res)
                print("%s: %s [%s] -> %s" % (c.kind, res[0][:200], c.desc, d), flush=True)
    for k in sorted(tally):
        print("%-10s %-40s %d" % (k[0], k[1], tally[k]))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
