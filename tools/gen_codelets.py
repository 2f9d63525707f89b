#!/usr/bin/python3
"""Writes the small-length DFT codelets, their declarations and their tables.

usage: gen_codelets.py PART > FILE
  PART: 32fc 64fc 32f 64f        complex codelets of lengths 1..16, one layout and precision
        order56_32fc order56_64fc order56_32f order56_64f   the 32- and 64-point codelets
        real_32f real_64f        real forward (RToPerm) and inverse (PermToR) codelets
        decls                    the header declaring every codelet
        tables                   the codelet tables

Each codelet is built from a recipe (butterfly blocks, prime-factor maps, twiddle forms, chain
orders and where the scale enters) as a graph of operations: additions, products, fused
multiply-adds. Negations are folded into the operations and constants (exact under
round-to-nearest), equal operations are shared, and only what reaches an output is written out
as straight-line code: every input is loaded before the first output is stored, so each codelet
may run in place. The same recipes are written in one of three forms, which give the same
results bit for bit because every lane performs the recipe's own operation on its part:
  - scalar code (the real codelets);
  - paired values: (re, im) of a complex value side by side in a register, the exchanges and
    sign changes of the factors +-i kept symbolic until an operation needs them; a register
    may hold several complex values that undergo the same operations (interleaved 16, 32 and
    64 points, split single-precision 32 and 64 points); the split forms of the shortest
    lengths (1, 2, 4) write such a graph out lane by lane in scalars, and the split
    single-precision 64 points keep each register's two parts in vectors of their own;
  - split vectors: real and imaginary parts in separate vectors whose lanes carry the columns
    of a two-stage transform, transposed between the stages (split 16, and 32 and 64 points
    in double precision).
"""
import math
import sys

import mpmath

mpmath.mp.prec = 256
CMD = "/usr/bin/python3 tools/gen_codelets.py"

# ---------------------------------------------------------------------------------------------
# Constants


def rnd(v, prec):
    """Rounds the multiple-precision value v to single ('f') or double ('d') precision."""
    with mpmath.workprec(24 if prec == "f" else 53):
        r = +mpmath.mpf(v)
    return float(r)


def exact_cs(num, den):
    """cos and sin of 2*pi*num/den, high precision."""
    a = 2 * mpmath.pi * num / den
    return mpmath.cos(a), mpmath.sin(a)


def prime_cs(prec, P, m):
    """Constants of the odd prime blocks. Double precision: the correctly rounded cosine and
    sine of the double angle 2*pi*m/P; single precision: the nearest floats."""
    if prec == "f":
        c, s = exact_cs(m, P)
        return rnd(c, "f"), rnd(s, "f")
    ang = 2.0 * math.pi * m / P
    return rnd(mpmath.cos(mpmath.mpf(ang)), "d"), rnd(mpmath.sin(mpmath.mpf(ang)), "d")


def nearest_cs(prec, num, den):
    c, s = exact_cs(num, den)
    return rnd(c, prec), rnd(s, prec)


def next_down(x):
    import struct
    u = struct.unpack("<Q", struct.pack("<d", x))[0]
    return struct.unpack("<d", struct.pack("<Q", u - 1 if x > 0 else u + 1))[0]


def pow2_cs(prec, N, e, lowered=False):
    """cos and sin of 2*pi*e/N for N dividing 64, built exactly by symmetry from the values of
    the first octant. With lowered, the double sines of 2*pi*2/64 and 2*pi*3/64 are the ones
    one unit below the nearest double (the 32- and 64-point codelets' table)."""
    j = (e * (64 // N)) % 64
    base = {}
    for r in range(0, 9):
        c, s = nearest_cs(prec, r, 64)
        if r == 0:
            c, s = 1.0, 0.0
        if lowered and prec == "d" and r in (2, 3):
            s = next_down(s)
        base[r] = (c, s)
    q, r = divmod(j, 16)
    c, s = base[r] if r <= 8 else (base[16 - r][1], base[16 - r][0])
    for _ in range(q):
        c, s = -s, c
    return c + 0.0, s + 0.0


# ---------------------------------------------------------------------------------------------
# Operation graph. A term is (node, sign) or None for an exact zero; nodes are tuples.


class Vc(tuple):
    """A constant with one value per vector lane; +0 and -0 are different constants."""

    def _key(self):
        return tuple((x, math.copysign(1.0, x)) for x in self)

    def __eq__(self, other):
        return isinstance(other, Vc) and self._key() == other._key()

    def __ne__(self, other):
        return not self == other

    def __hash__(self):
        return hash(self._key())

    def __mul__(self, k):
        return Vc(x * k for x in self)

    __rmul__ = __mul__

    def __neg__(self):
        return Vc(-x for x in self)


class Graph:
    def __init__(self, prec, fold_units=False):
        self.prec = prec
        self.fold_units = fold_units
        self.nodes = []
        self.memo = {}

    def node(self, key):
        i = self.memo.get(key)
        if i is None:
            i = len(self.nodes)
            self.nodes.append(key)
            self.memo[key] = i
        return i

    def load(self, name):
        return (self.node(("load", name)), 1)

    def add(self, a, b):
        if a is None:
            return b
        if b is None:
            return a
        (x, sa), (y, sb) = a, b
        if x == y:
            if sa == sb:
                return (self.node(("dbl", x)), sa)
            return None
        if x > y:
            (x, sa), (y, sb) = (y, sb), (x, sa)
        op = "add" if sa == sb else "sub"
        return (self.node((op, x, y)), sa)

    def neg(self, a):
        return None if a is None else (a[0], -a[1])

    def sub(self, a, b):
        return self.add(a, self.neg(b))

    def mul(self, c, a):
        """c*a with c a constant: a rounded product."""
        if a is None:
            return None
        x, sa = a
        c = c * sa
        if isinstance(c, Vc):
            return (self.node(("mul", c, x)), 1)
        if self.fold_units and c in (0.0, 1.0, -1.0):
            return None if c == 0.0 else (x, 1 if c > 0 else -1)
        if c == 1.0:
            return (x, 1)
        if c == -1.0:
            return (x, -1)
        if c < 0 or (c == 0.0 and math.copysign(1.0, c) < 0):
            return (self.node(("mul", -c, x)), -1)
        return (self.node(("mul", c, x)), 1)

    def fma(self, c, a, b):
        """c*a + b with c a constant and one rounding."""
        if a is None:
            return b
        if b is None:
            return self.mul(c, a)
        (x, sa), (y, sb) = a, b
        c = c * sa * sb
        if not isinstance(c, Vc) and self.fold_units and c == 0.0:
            return b
        return (self.node(("fma", c, x, y)), sb)

    def mulv(self, a, b):
        """Product of two variables."""
        if a is None or b is None:
            return None
        (x, sa), (y, sb) = a, b
        if x > y:
            x, y = y, x
        return (self.node(("mulv", x, y)), sa * sb)

    def fmav(self, a, b, c):
        """a*b + c, all variables, one rounding."""
        if a is None or b is None:
            return c
        if c is None:
            return self.mulv(a, b)
        (x, sa), (y, sb), (z, sc) = a, b, c
        if x > y:
            x, y = y, x
        negp = sa * sb * sc < 0
        return (self.node(("fmav", x, y, z, negp)), sc)


class Cx:
    __slots__ = ("re", "im")

    def __init__(self, re, im):
        self.re, self.im = re, im


class Ops:
    """Complex operations on a graph, for one direction (dir = -1 forward, +1 inverse)."""

    def __init__(self, g, direction, scale=None):
        self.g = g
        self.dir = direction
        self.sc = scale

    def add(self, a, b):
        return Cx(self.g.add(a.re, b.re), self.g.add(a.im, b.im))

    def sub(self, a, b):
        return Cx(self.g.sub(a.re, b.re), self.g.sub(a.im, b.im))

    def conj(self, a):
        return Cx(a.re, self.g.neg(a.im))

    def neg(self, a):
        return Cx(self.g.neg(a.re), self.g.neg(a.im))

    def ri(self, z, d=None):
        """z times i*d (d = the direction unless given): a swap and a sign change."""
        d = self.dir if d is None else d
        if d > 0:
            return Cx(self.g.neg(z.im), z.re)
        return Cx(z.im, self.g.neg(z.re))

    def mulc(self, c, z):
        return Cx(self.g.mul(c, z.re), self.g.mul(c, z.im))

    def fmac(self, c, z, w):
        return Cx(self.g.fma(c, z.re, w.re), self.g.fma(c, z.im, w.im))

    def rot_fma(self, c, d, m):
        """m + i*c*d, each part one fused multiply-add."""
        return Cx(self.g.fma(-c, d.im, m.re), self.g.fma(c, d.re, m.im))

    def tw(self, z, c, s):
        """z times (c + i*s): the products with s first, then the fused products with c."""
        return Cx(self.g.fma(c, z.re, self.g.mul(-s, z.im)), self.g.fma(c, z.im, self.g.mul(s, z.re)))

    def scale(self, z):
        return Cx(self.g.mulv(self.sc, z.re), self.g.mulv(self.sc, z.im))

    def fma_scale(self, z, w):
        """scale*z + w."""
        return Cx(self.g.fmav(self.sc, z.re, w.re), self.g.fmav(self.sc, z.im, w.im))


# ---------------------------------------------------------------------------------------------
# Building blocks. `first` asks a block to scale its first-stage values (a first-stage block
# of a scaled codelet whose scale enters at the first stage).


class Recipe:
    """The options of one codelet family."""

    def __init__(self, prec, b3="fused", bp="il", len8="fused", units8=False, units16=(),
                 scale_mode=None):
        self.prec = prec
        self.b3v = b3            # 'fused' (sine term fused into each output) or 'product'
        self.bpv = bp            # 'il' (interleaved single), 'il64', 'split'
        self.len8 = len8         # 'fused' (1 -+ i folded, sqrt(1/2) fused) or 'prod'
        self.units8 = units8     # length 8 'prod': also the factors 1 and i as products
        self.units16 = set(units16)  # (r, u) pairs of length 16 whose unit factors are products
        self.scale_mode = scale_mode  # function N -> 'out', 'first', 'fmain', 'pfa2' or None


def b2(o, u0, u1):
    return [o.add(u0, u1), o.sub(u0, u1)]


def b3(o, rc, u0, u1, u2, first=False):
    h = rnd(mpmath.sin(2 * mpmath.pi / 3), rc.prec)
    t = o.add(u1, u2)
    d = o.sub(u1, u2)
    if first and o.sc is not None:
        t, d = o.scale(t), o.scale(d)
        y0 = o.fma_scale(u0, t)
        m = o.fmac(-0.5, t, o.scale(u0))
    else:
        y0 = o.add(u0, t)
        m = o.fmac(-0.5, t, u0)
    if rc.b3v == "fused":
        y1 = o.rot_fma(o.dir * h, d, m)
        y2 = o.rot_fma(-o.dir * h, d, m)
    else:
        p = o.mulc(h, d)
        y1 = o.add(m, o.ri(p))
        y2 = o.sub(m, o.ri(p))
    return [y0, y1, y2]


def b4(o, u0, u1, u2, u3, first=None):
    """first: None, 'mul' (scale the first sums and differences) or 'fma' (scale enters the
    first sums and differences as scale*u0 +- round(scale*u2))."""
    if first == "fma" and o.sc is not None:
        p, q = o.scale(u2), o.scale(u3)
        s0, d0 = o.fma_scale(u0, p), o.fma_scale(u0, o.neg(p))
        s1, d1 = o.fma_scale(u1, q), o.fma_scale(u1, o.neg(q))
    else:
        s0, d0, s1, d1 = o.add(u0, u2), o.sub(u0, u2), o.add(u1, u3), o.sub(u1, u3)
        if first == "mul" and o.sc is not None:
            s0, d0, s1, d1 = o.scale(s0), o.scale(d0), o.scale(s1), o.scale(d1)
    return [o.add(s0, s1), o.add(d0, o.ri(d1)), o.sub(s0, s1), o.sub(d0, o.ri(d1))]


P13_A_IL = {1: (5, 3, 1), 2: (5, 2, 1), 3: (3, 2, 1), 4: (4, 2, 1), 5: (4, 2, 1), 6: (6, 4, 1)}
P13_B_IL = {1: (6, 4, 2), 2: (4, 3, 6), 3: (6, 5, 4), 4: (5, 6, 3), 5: (6, 3, 5), 6: (5, 3, 2)}
P13_A_64 = {1: (5, 3, 1), 2: (5, 2, 6), 3: (3, 2, 4), 4: (4, 2, 3), 5: (4, 2, 5), 6: (6, 4, 2)}
P13_B_64 = {1: (6, 4, 2), 2: (4, 3, 1), 3: (6, 5, 1), 4: (5, 6, 1), 5: (6, 3, 1), 6: (5, 3, 1)}


def bp(o, rc, u, first=False, cos_order=None):
    """Odd prime block on u[0..P-1]; returns the P outputs. cos_order maps k to the order of j
    of the cosine chain where it differs from the family's."""
    P = len(u)
    M = (P - 1) // 2
    cs = {m: prime_cs(rc.prec, P, m) for m in range(1, M + 1)}

    def cosk(j, k):
        r = (j * k) % P
        return cs[r][0] if r <= M else cs[P - r][0]

    def sink(j, k):
        r = (j * k) % P
        return cs[r][1] if r <= M else -cs[P - r][1]

    a = [None] + [o.add(u[j], u[P - j]) for j in range(1, M + 1)]
    b = [None] + [o.sub(u[j], u[P - j]) for j in range(1, M + 1)]
    u0 = u[0]
    scaled = first and o.sc is not None
    if scaled:
        a = [None] + [o.scale(x) for x in a[1:]]
        b = [None] + [o.scale(x) for x in b[1:]]
        u0s = o.scale(u0)
    else:
        u0s = u0

    def plus_head(x):  # x + u0 (the head enters a sum)
        return o.fma_scale(u0, x) if scaled else o.add(x, u0)

    # Y0
    split_style = rc.bpv == "split"
    if P == 13:
        def y0_pairs_first():
            return o.add(o.add(o.add(a[1], a[2]), o.add(a[3], a[4])), plus_head(o.add(a[5], a[6])))

        def y0_head_first():
            return o.add(o.add(plus_head(a[1]), o.add(a[2], a[3])), o.add(o.add(a[4], a[5]), a[6]))
        # One order per family, whatever the alignment of the arrays.
        if rc.bpv == "il64" or split_style:
            y0 = y0_head_first()
        else:
            y0 = y0_pairs_first()
    elif split_style:
        y0 = plus_head(a[1])
        for j in range(2, M + 1):
            y0 = o.add(y0, a[j])
    else:
        y0 = a[1]
        for j in range(2, M + 1):
            y0 = o.add(y0, a[j])
        y0 = plus_head(y0)

    out = [None] * P
    out[0] = y0
    for k in range(1, M + 1):
        # cosine sum
        if P == 13 and split_style:
            c1 = u0s
            for j in (6, 4, 2):
                c1 = o.fmac(cosk(j, k), a[j], c1)
            c2 = o.mulc(cosk(5, k), a[5])
            for j in (3, 1):
                c2 = o.fmac(cosk(j, k), a[j], c2)
            C = o.add(c1, c2)
        elif P == 13:
            A_t, B_t = (P13_A_64, P13_B_64) if rc.bpv == "il64" else (P13_A_IL, P13_B_IL)
            ja = A_t[k]
            ca = o.mulc(cosk(ja[0], k), a[ja[0]])
            for j in ja[1:]:
                ca = o.fmac(cosk(j, k), a[j], ca)
            cb = u0s
            for j in B_t[k]:
                cb = o.fmac(cosk(j, k), a[j], cb)
            C = o.add(ca, cb)
        else:
            order = cos_order(k) if cos_order and cos_order(k) else (
                list(range(1, M + 1)) if split_style else list(range(M, 0, -1)))
            C = u0s
            for j in order:
                C = o.fmac(cosk(j, k), a[j], C)
        # sine sum
        if P == 13 and split_style:
            s1 = o.mulc(sink(2, k), b[2])
            for j in (4, 6):
                s1 = o.fmac(sink(j, k), b[j], s1)
            s2 = o.mulc(sink(1, k), b[1])
            for j in (3, 5):
                s2 = o.fmac(sink(j, k), b[j], s2)
            S = o.add(s1, s2)
        else:
            S = o.mulc(sink(2, k), b[2])
            for j in [1] + list(range(3, M + 1)):
                S = o.fmac(sink(j, k), b[j], S)
        out[k] = o.add(C, o.ri(S))
        out[P - k] = o.sub(C, o.ri(S))
    return out


def block(o, rc, u, first=False, cos_order=None):
    if len(u) == 3:
        return b3(o, rc, *u, first=first)
    return bp(o, rc, u, first=first, cos_order=cos_order)


def dft_small(o, rc, x, N, smode):
    """The complex DFT of length N on the inputs x; returns the N outputs (unscaled unless the
    scale enters inside: smode 'first', 'fmain' or 'pfa2')."""
    first = smode == "first"
    if N == 1:
        return [x[0]]
    if N == 2:
        if first:
            return [o.scale(y) for y in b2(o, x[0], x[1])]
        return b2(o, x[0], x[1])
    if N == 3:
        return b3(o, rc, *x, first=first)
    if N == 4:
        return b4(o, *x, first="mul" if first else None)
    if N in (5, 7, 11, 13):
        return bp(o, rc, x, first=first)
    if N in (6, 10, 14):
        P = N // 2
        co_b = None
        if rc.bpv == "il64" and N == 10:
            co_b = lambda k: [1, 2] if k == 2 else None
        if rc.bpv == "il64" and N == 14:
            co_b = lambda k: {1: [3, 2, 1], 2: [2, 1, 3], 3: [1, 3, 2]}[k]
        A = block(o, rc, [x[2 * j] for j in range(P)], first=first)
        B = block(o, rc, [x[(P + 2 * j) % N] for j in range(P)], first=first, cos_order=co_b)
        y = [None] * N
        for q in range(P):
            ks = [q, q + P]
            ev, od = (ks[0], ks[1]) if ks[0] % 2 == 0 else (ks[1], ks[0])
            if smode == "pfa2":
                if q < P - 1:
                    a_, b_ = o.scale(A[q]), o.scale(B[q])
                    y[ev], y[od] = o.add(a_, b_), o.sub(a_, b_)
                else:
                    sb = o.scale(B[q])
                    y[od] = o.fma_scale(A[q], o.neg(sb))
                    if N == 14 and o.dir < 0:
                        y[ev] = o.fma_scale(B[q], o.scale(A[q]))
                    else:
                        y[ev] = o.fma_scale(A[q], sb)
            else:
                y[ev], y[od] = o.add(A[q], B[q]), o.sub(A[q], B[q])
        return y
    if N == 12:
        G = [b3(o, rc, x[3 * n], x[(3 * n + 4) % 12], x[(3 * n + 8) % 12], first=first) for n in range(4)]
        y = [None] * 12
        for q in range(3):
            H = b4(o, G[0][q], G[1][q], G[2][q], G[3][q])
            for k in range(12):
                if k % 3 == q:
                    y[k] = H[k % 4]
        return y
    if N == 15:
        co = lambda k: [1, 2] if k == 2 else None
        G = [bp(o, rc, [x[(5 * n + 3 * j) % 15] for j in range(5)], first=first,
                cos_order=co if n > 0 else None) for n in range(3)]
        y = [None] * 15
        for q in range(5):
            H = b3(o, rc, G[0][q], G[1][q], G[2][q])
            for k in range(15):
                if k % 5 == q:
                    y[k] = H[k % 3]
        return y
    if N == 8:
        if smode == "fmain":
            s, d = [], []
            for j in range(4):
                p = o.scale(x[j + 4])
                s.append(o.fma_scale(x[j], p))
                d.append(o.fma_scale(x[j], o.neg(p)))
        else:
            s = [o.add(x[j], x[j + 4]) for j in range(4)]
            d = [o.sub(x[j], x[j + 4]) for j in range(4)]
        y = [None] * 8
        u, v = o.add(d[0], o.ri(d[2])), o.add(d[1], o.ri(d[3]))
        u2, v2 = o.sub(d[0], o.ri(d[2])), o.sub(d[1], o.ri(d[3]))
        if rc.len8 == "prod" and rc.units8:
            # E = (s0 + s2, u, s0 - s2, u'), O = (s1 + s3, v, s1 - s3, v'), every O_k times w8^k
            E = [o.add(s[0], s[2]), u, o.sub(s[0], s[2]), u2]
            O = [o.add(s[1], s[3]), v, o.sub(s[1], s[3]), v2]
            for k in range(4):
                c, sn = pow2_cs(rc.prec, 8, k)
                z = o.tw(O[k], c, o.dir * sn)
                y[k], y[k + 4] = o.add(E[k], z), o.sub(E[k], z)
            return y
        ev = b4(o, s[0], s[1], s[2], s[3])
        y[0], y[2], y[4], y[6] = ev
        r = rnd(mpmath.sqrt(mpmath.mpf(1) / 2), rc.prec)
        if rc.len8 == "prod":
            z1 = o.tw(v, r, o.dir * r)
            z3 = o.tw(v2, -r, o.dir * r)
            y[1], y[5], y[3], y[7] = o.add(u, z1), o.sub(u, z1), o.add(u2, z3), o.sub(u2, z3)
        else:
            w = o.add(v, o.ri(v))
            w2 = o.sub(v2, o.ri(v2))
            y[1], y[5] = o.fmac(r, w, u), o.fmac(-r, w, u)
            y[3], y[7] = o.fmac(-r, w2, u2), o.fmac(r, w2, u2)
        return y
    if N == 9:
        P = [b3(o, rc, x[c], x[c + 3], x[c + 6], first=first) for c in range(3)]
        for c, q in ((1, 1), (2, 1), (1, 2), (2, 2)):
            cc, ss = nearest_cs(rc.prec, c * q, 9)
            P[c][q] = o.tw(P[c][q], cc, o.dir * ss)
        y = [None] * 9
        for q in range(3):
            H = b3(o, rc, P[0][q], P[1][q], P[2][q])
            y[q], y[q + 3], y[q + 6] = H
        return y
    if N == 16:
        fm = {"first": "mul", "fmain": "fma"}.get(smode)
        P = [b4(o, x[c], x[c + 4], x[c + 8], x[c + 12], first=fm) for c in range(4)]
        for c in range(4):
            for q in range(4):
                if (c * q) % 16 == 0 and (c, q) not in rc.units16:
                    continue
                if c * q == 4 and (c, q) not in rc.units16:
                    # the factor -+i: an exchange
                    P[c][q] = o.ri(P[c][q])
                    continue
                cc, ss = pow2_cs(rc.prec, 16, c * q)
                P[c][q] = o.tw(P[c][q], cc, o.dir * ss)
        y = [None] * 16
        for q in range(4):
            H = b4(o, P[0][q], P[1][q], P[2][q], P[3][q])
            for p in range(4):
                y[q + 4 * p] = H[p]
        return y
    raise ValueError(N)


# ---------------------------------------------------------------------------------------------
# 32 and 64 points: 8 subsequences x[r + 8m], L-point transforms over m, twiddles, 8-point
# transforms over r.


def q4(o, y0, y1, y2, y3, fmain=False):
    if fmain and o.sc is not None:
        p, q = o.scale(y2), o.scale(y3)
        a, c = o.fma_scale(y0, p), o.fma_scale(y0, o.neg(p))
        b, d = o.fma_scale(y1, q), o.fma_scale(y1, o.neg(q))
    else:
        a, c, b, d = o.add(y0, y2), o.sub(y0, y2), o.add(y1, y3), o.sub(y1, y3)
    return [o.add(a, b), o.add(c, o.ri(d)), o.sub(a, b), o.sub(c, o.ri(d))]


def p8(o, rc, y, fmain=False, level2=False):
    """The 8-point transform. fmain: the scale enters the first butterflies; level2: it enters
    the second, as scale*a +- round(scale*b), a value from the sqrt(1/2) rotation taking the
    rounded product."""
    C = rnd(mpmath.sqrt(mpmath.mpf(1) / 2), rc.prec)
    if fmain and o.sc is not None:
        def sd(i, j):
            p = o.scale(y[j])
            return o.fma_scale(y[i], p), o.fma_scale(y[i], o.neg(p))
        s04, d04 = sd(0, 4)
        s26, d26 = sd(2, 6)
        s15, d15 = sd(1, 5)
        s37, d37 = sd(3, 7)
        d62, d73 = o.neg(d26), o.neg(d37)
    else:
        # Each sum right beside its difference, so that the code written in this order lets
        # every pair of inputs go as soon as it is used.
        s04, d04 = o.add(y[0], y[4]), o.sub(y[0], y[4])
        s26, d62 = o.add(y[2], y[6]), o.sub(y[6], y[2])
        s15, d15 = o.add(y[1], y[5]), o.sub(y[1], y[5])
        s37, d73 = o.add(y[3], y[7]), o.sub(y[7], y[3])
    # The inverse transform's factors are e^(+i...); the forward one is its mirror image.
    mi = lambda z: o.ri(z, -o.dir)  # -i for the inverse, +i for the forward transform
    r = o.mulc(C, d73)
    u = o.fmac(C, d15, r)
    v = o.fmac(-C, d15, r)
    if level2 and o.sc is not None:
        def both(a, b):  # scale*a + round(scale*b), scale*a - round(scale*b)
            sb = o.scale(b)
            return o.fma_scale(a, sb), o.fma_scale(a, o.neg(sb))
        sv = o.scale(v)
        p, q = o.fma_scale(d62, sv), o.fma_scale(o.neg(d62), sv)
        e, h = both(s04, s26)
        f, nt = both(s15, s37)
        t = o.neg(nt)
        du, dd = both(d04, u)
    else:
        p = o.add(d62, v)
        q = o.sub(v, d62)
        t = o.sub(s37, s15)
        e, f = o.add(s04, s26), o.add(s15, s37)
        h = o.sub(s04, s26)
        du, dd = o.add(d04, u), o.sub(d04, u)
    Y = [None] * 8
    Y[0], Y[4] = o.add(e, f), o.sub(e, f)
    Y[2], Y[6] = o.add(h, mi(t)), o.sub(h, mi(t))
    Y[1], Y[7] = o.add(du, mi(p)), o.sub(du, mi(p))
    Y[3], Y[5] = o.add(dd, mi(q)), o.sub(dd, mi(q))
    return Y




# ---------------------------------------------------------------------------------------------
# Real codelets: the complex recipes applied to real data (forward) or to the conjugate-
# symmetric spectrum (inverse); the graph drops what is zero or never stored.

REAL_RC = lambda prec: Recipe(prec, b3="product", bp="split", len8="fused", units16=())


def real_forward(g, prec, N, sc):
    o = Ops(g, -1, sc)
    xs = [g.load(("s", n)) for n in range(N)]
    outs = []
    first = sc is not None
    if N == 1:
        return [(0, g.mulv(sc, xs[0]) if first else xs[0])]
    if N == 2:
        a, b = g.add(xs[0], xs[1]), g.sub(xs[0], xs[1])
        if first:
            a, b = g.mulv(sc, a), g.mulv(sc, b)
        return [(0, a), (1, b)]
    if N == 4:
        x0, x1, x2, x3 = xs
        s02, s31, d02, d31 = g.add(x0, x2), g.add(x3, x1), g.sub(x0, x2), g.sub(x3, x1)
        if first:
            s02, s31, d02, d31 = (g.mulv(sc, v) for v in (s02, s31, d02, d31))
        return [(0, g.add(s02, s31)), (1, g.sub(s02, s31)), (2, d02), (3, d31)]
    if N == 8:
        x = xs
        r = rnd(mpmath.sqrt(mpmath.mpf(1) / 2), prec)
        e0, e2, o1, o3 = g.add(x[0], x[4]), g.add(x[2], x[6]), g.add(x[1], x[5]), g.add(x[3], x[7])
        f0, f2, d15, d37 = g.sub(x[0], x[4]), g.sub(x[2], x[6]), g.sub(x[1], x[5]), g.sub(x[3], x[7])
        if first:
            e0, e2, o1, o3, f0, f2, d15, d37 = (g.mulv(sc, v) for v in (e0, e2, o1, o3, f0, f2, d15, d37))
        u = g.mul(r, g.sub(d15, d37))
        v = g.mul(-r, g.add(d15, d37))
        ee, oo = g.add(e0, e2), g.add(o1, o3)
        return [(0, g.add(ee, oo)), (1, g.sub(ee, oo)), (4, g.sub(e0, e2)), (5, g.sub(o3, o1)),
                (2, g.add(f0, u)), (3, g.sub(v, f2)), (6, g.sub(f0, u)), (7, g.add(f2, v))]
    rc = REAL_RC(prec)
    X = dft_small(o, rc, [Cx(v, None) for v in xs], N, "first" if first else None)
    outs.append((0, X[0].re))
    if N % 2 == 0:
        outs.append((1, X[N // 2].re))
        for k in range(1, N // 2):
            outs += [(2 * k, X[k].re), (2 * k + 1, X[k].im)]
    else:
        for k in range(1, (N + 1) // 2):
            outs += [(2 * k - 1, X[k].re), (2 * k, X[k].im)]
    return outs


def real_inverse(g, prec, N, sc):
    o = Ops(g, 1, sc)
    s = [g.load(("s", n)) for n in range(N)]
    first = sc is not None
    dbl = lambda v: g.add(v, v)
    if N == 4:
        R0, R2, R1, I1 = s
        S, D, A, B = g.add(R0, R2), g.sub(R0, R2), R1, I1
        if first:
            S, D, A, B = g.mulv(sc, S), g.mulv(sc, D), g.mulv(sc, dbl(R1)), g.mulv(sc, dbl(I1))
            return [(0, g.add(S, A)), (2, g.sub(S, A)), (1, g.sub(D, B)), (3, g.add(D, B))]
        return [(0, g.fma(2.0, R1, S)), (2, g.sub(S, dbl(R1))), (1, g.sub(D, dbl(I1))),
                (3, g.fma(2.0, I1, D))]
    if N == 8:
        R0, R4, R1, I1, R2, I2, R3, I3 = s
        r = 2.0 * rnd(mpmath.sqrt(mpmath.mpf(1) / 2), prec)
        A, B = g.add(R0, R4), g.sub(R0, R4)
        P, Mi, Q, T = g.add(R1, R3), g.sub(R1, R3), g.add(I1, I3), g.sub(I1, I3)
        if first:
            A, B, P, Mi, Q, T = (g.mulv(sc, v) for v in (A, B, P, Mi, Q, T))
            C2, D2 = g.mulv(sc, dbl(R2)), g.mulv(sc, dbl(I2))
            ac, am, bd, bp_ = g.add(A, C2), g.sub(A, C2), g.sub(B, D2), g.add(B, D2)
        else:
            ac, am = g.fma(2.0, R2, A), g.sub(A, dbl(R2))
            bd, bp_ = g.sub(B, dbl(I2)), g.fma(2.0, I2, B)
        p = g.mul(r, g.sub(Mi, Q))
        q = g.mul(-r, g.add(Mi, Q))
        return [(0, g.fma(2.0, P, ac)), (4, g.sub(ac, dbl(P))), (2, g.sub(am, dbl(T))),
                (6, g.fma(2.0, T, am)), (1, g.add(bd, p)), (5, g.sub(bd, p)), (3, g.add(bp_, q)),
                (7, g.sub(bp_, q))]
    X = [None] * N
    X[0] = Cx(s[0], None)
    if N % 2 == 0:
        X[N // 2] = Cx(s[1], None)
        for k in range(1, N // 2):
            X[k] = Cx(s[2 * k], s[2 * k + 1])
    else:
        for k in range(1, (N + 1) // 2):
            X[k] = Cx(s[2 * k - 1], s[2 * k])
    for k in range(1, (N + 1) // 2):
        X[N - k] = o.conj(X[k])
    rc = REAL_RC(prec)
    y = dft_small(o, rc, X, N, "first" if first else None)
    return [(n, y[n].re) for n in range(N)]


# ---------------------------------------------------------------------------------------------
# Emission


def ctype(prec):
    return "float" if prec == "f" else "double"


def lit(v, prec):
    if v == 0.0:
        s = "-0.0" if math.copysign(1.0, v) < 0 else "0.0"
    else:
        s = float.hex(v)
    return s + ("f" if prec == "f" else "")


class Emitter:
    """Collects the constants of one file and writes codelet bodies."""

    def __init__(self, prec):
        self.prec = prec
        self.consts = {}

    def const(self, v):
        key = (v, math.copysign(1.0, v))
        if key not in self.consts:
            self.consts[key] = f"k{len(self.consts)}"
        return self.consts[key]

    def body(self, g, outs, load_expr, store_expr):
        """outs: list of (store target, term)."""
        T = ctype(self.prec)
        used = set()

        def mark(t):
            if t is None:
                return
            stack = [t[0]]
            while stack:
                i = stack.pop()
                if i in used:
                    continue
                used.add(i)
                n = g.nodes[i]
                op = n[0]
                if op in ("add", "sub", "mulv"):
                    stack += [n[1], n[2]]
                elif op in ("dbl",):
                    stack.append(n[1])
                elif op == "mul":
                    stack.append(n[2])
                elif op == "fma":
                    stack += [n[2], n[3]]
                elif op == "fmav":
                    stack += [n[1], n[2], n[3]]
        for _, t in outs:
            mark(t)
        lines = []
        v = lambda i: f"v{i}"
        loads = [i for i in sorted(used) if g.nodes[i][0] == "load"]
        for i in loads:
            lines.append(f"    const {T} {v(i)} = {load_expr(g.nodes[i][1])};")
        for i in sorted(used):
            n = g.nodes[i]
            op = n[0]
            if op == "load":
                continue
            if op == "add":
                e = f"{v(n[1])} + {v(n[2])}"
            elif op == "sub":
                e = f"{v(n[1])} - {v(n[2])}"
            elif op == "dbl":
                e = f"{v(n[1])} + {v(n[1])}"
            elif op == "mul":
                e = f"{self.const(n[1])} * {v(n[2])}"
            elif op == "mulv":
                e = f"{v(n[1])} * {v(n[2])}"
            elif op == "fma":
                e = f"std::fma({self.const(n[1])}, {v(n[2])}, {v(n[3])})"
            elif op == "fmav":
                e = f"std::fma({'-' if n[4] else ''}{v(n[1])}, {v(n[2])}, {v(n[3])})"
            lines.append(f"    const {T} {v(i)} = {e};")

        def term(t):
            if t is None:
                return lit(0.0, self.prec)
            return ("-" if t[1] < 0 else "") + v(t[0])
        for tgt, t in outs:
            lines.append(f"    {store_expr(tgt)} = {term(t)};")
        return lines

    def const_block(self):
        T = ctype(self.prec)
        out = []
        for (val, _), name in sorted(self.consts.items(), key=lambda kv: int(kv[1][1:])):
            out.append(f"constexpr {T} {name} = {lit(val, self.prec)};  // {val!r}")
        return out


# ---------------------------------------------------------------------------------------------
# Families

SPLIT16_UNITS_F = [(r, u) for r in range(1, 4) for u in range(1, 4)]
UNITS16_D = SPLIT16_UNITS_F + [(1, 0)]


def complex_recipe(tag):
    if tag == "32fc":
        return Recipe("f", b3="fused", bp="il", len8="fused", units16=SPLIT16_UNITS_F)
    if tag == "64fc":
        return Recipe("d", b3="fused", bp="il64", len8="prod", units8=True, units16=UNITS16_D)
    if tag == "32f":
        return Recipe("f", b3="product", bp="split", len8="fused", units16=())
    if tag == "64f":
        return Recipe("d", b3="product", bp="split", len8="prod", units8=False, units16=())
    raise ValueError(tag)


def scale_mode(tag, N, inverse):
    """Where the scale enters a scaled codelet of length N."""
    if tag in ("32fc", "64fc"):
        if tag == "32fc" and N in (6, 10, 14):
            return "pfa2"
        if tag == "64fc" and N in (8, 16):
            return "fmain"
        return "out"
    # split layouts
    if N in (1, 2, 8) or (N == 16 and tag == "32f"):
        return "out"
    return "first"


def split_inverse_recipe(tag):
    rc = complex_recipe(tag)
    rc.b3v = "fused"
    return rc




def scale_out(o, t):
    return o.scale(t)












def complex_name(tag, N, inverse, scaled):
    d = "Inv" if inverse else "Fwd"
    s = "Scaled" if scaled else ""
    if N <= 16:
        return f"ownsDFT{d}Len{N}{s}_CToC_{tag}"
    if tag == "64f" and inverse:
        return f"ownsDFTInvLen{N}{s}_CToC_64f"
    order = {32: 5, 64: 6}[N]
    return f"ownsFFT{d}Order{order}{s}_CToC_{tag}"


def signature(tag, name, scaled, kind="c"):
    T = "float" if tag.startswith("32") else "double"
    sc = f", {T} scale" if scaled else ""
    if kind == "r":
        return f"void {name}(const {T}* src, {T}* dst{sc})"
    if tag.endswith("c"):
        C = "qrxs32fc" if tag == "32fc" else "qrxs64fc"
        return f"qrxsStatus {name}(const {C}* src, {C}* dst{sc})"
    return f"qrxsStatus {name}(const {T}* srcRe, const {T}* srcIm, {T}* dstRe, {T}* dstIm{sc})"


# The end of a complex codelet: it returns success, so that a run function can end in a jump
# to it.
COMPLEX_END = ["    return qrxsSuccess;", "}", ""]


def complex_members(tag):
    """(N, inverse, scaled) of every complex codelet of the layout, lengths 1..16."""
    m = []
    for inverse in (False, True):
        for scaled in (False, True):
            for N in range(3 if inverse else 1, 17):
                m.append((N, inverse, scaled))
    return m


def order56_members(tag):
    return [(N, inv, sc) for inv in (False, True) for sc in (False, True) for N in (32, 64)]


# Split lengths written lane by lane in scalar registers (see lane_body).
SCALAR_SPLIT = (1, 2, 4)


def emit_split_file(tag):
    prec = "f" if tag.startswith("32") else "d"
    bodies = []
    for (N, inverse, scaled) in complex_members(tag):
        name = complex_name(tag, N, inverse, scaled)
        if N == 16:
            g, vouts = split16_vector(tag, inverse, scaled)
            lines = vector_body(g, vouts, prec)
        else:
            g, pouts = pair_codelet(tag, N, inverse, scaled)
            if N in SCALAR_SPLIT:
                lines = lane_body(g, pouts, prec)
            else:
                lines = pair_body(g, pouts, prec, split=True)
        bodies.append([signature(tag, name, scaled) + " {"] + lines + COMPLEX_END)
    out = [f"// Generated by: {CMD} {tag}",
           f"// Complex codelets of lengths 1 to 16, split {tag}, (re, im) pairs in 128-bit registers",
           "// (lengths 1, 2 and 4: scalars; length 16: columns in the lanes of vectors); do not edit",
           "// by hand.",
           "#include <immintrin.h>",
           "",
           "#include <cmath>",
           "",
           '#include "transforms/codelets/codelet_decls.h"',
           '#include "transforms/codelets/simd.h"',
           "",
           "namespace qrxs {",
           ""]
    for b in bodies:
        out += b
    out += ["}  // namespace qrxs", ""]
    return "\n".join(out)


def emit_real_file(part):
    tag = part.split("_")[-1]
    prec = "f" if tag == "32f" else "d"
    em = Emitter(prec)
    bodies = []
    for inverse in (False, True):
        for scaled in (False, True):
            for N in range(3 if inverse else 1, 17):
                g = Graph(prec, fold_units=True)
                sc = g.load("scale") if scaled else None
                outs = real_inverse(g, prec, N, sc) if inverse else real_forward(g, prec, N, sc)
                outs = sorted(outs)
                lines = em.body(g, outs, lambda k: "scale" if k == "scale" else f"src[{k[1]}]",
                                lambda k: f"dst[{k}]")
                d = "Inv" if inverse else "Fwd"
                lay = "PermToR" if inverse else "RToPerm"
                name = f"ownsDFT{d}Len{N}{'Scaled' if scaled else ''}_{lay}_{tag}"
                bodies.append([signature(tag, name, scaled, "r") + " {"] + lines + ["}", ""])
    return file_text(part, "Real forward (RToPerm) and inverse (PermToR) codelets, lengths 1 to 16",
                     em, bodies)


def file_text(part, title, em, bodies):
    out = [f"// Generated by: {CMD} {part}",
           f"// {title}; do not edit by hand.",
           "#include <cmath>",
           "",
           '#include "transforms/codelets/codelet_decls.h"',
           "",
           "namespace qrxs {",
           "namespace {",
           ""]
    out += em.const_block()
    out += ["", "}  // namespace", ""]
    for b in bodies:
        out += b
    out += ["}  // namespace qrxs", ""]
    return "\n".join(out)


# ---------------------------------------------------------------------------------------------
# Paired form of the interleaved codelets: one complex value per 128-bit register, (re, im) in
# its two lowest lanes. A value is a register with the information which lane holds which part
# and with which sign; exchanges and sign changes stay symbolic until an operation needs the
# parts in place. Every lane performs the scalar recipe's operation on its part, so the results
# are those of the scalar form bit for bit.


class PV:
    __slots__ = ("id", "sw", "s")

    def __init__(self, i, sw=0, s=(1, 1)):
        self.id, self.sw, self.s = i, sw, s  # physical lane p holds part p ^ sw, times s[part]


# Codelets (layout, length) written with short chains, for calls in place that wait for each
# other's results (measured: the 8- and 16-point interleaved double codelets). At 16 points the
# twiddled values' exchanged forms cut the chain from the first load to the last store from 27
# cycles to 26 for one instruction more (in place 1-6 % faster, out of place the same). Twins
# carried on through the twiddle products and the transposes as well (25 cycles, 23 instructions
# more, 27 stack accesses) measured 25-30 % slower.
SHORT_CHAINS = {("64fc", 8), ("64fc", 16)}
# An operation on operands with their parts exchanged gives the exchanged result with the
# operation named here (constants exchanged alike).
TWIN_OP = {"padd": "padd", "psub": "psub", "paddsub": "psubadd", "psubadd": "paddsub", "pxor": "pxor",
           "pmul": "pmul"}
# Chain cost of each paired operation in units of one addition (an exchange also pays for the
# move between execution units).
CHAIN_COST = {"pload": 0.0, "pswap": 2.0, "padd": 1.0, "psub": 1.0, "paddsub": 1.0, "psubadd": 2.1,
              "pmul": 1.5, "pfma": 2.1, "pmulv": 1.5, "pfmav": 2.1, "pxor": 1.0, "pblend": 1.0,
              "pt2lo": 1.0, "pt2hi": 1.5, "ptgrp": 2.5, "ptout": 0.0}


class POps:
    """Operations on paired values; a register holds `batch` complex values side by side, which
    undergo the same operations with constants of their own (a constant is a number or a Vc
    with one number per complex value)."""

    def __init__(self, g, direction, scaled, batch=1, short_chains=False):
        self.g = g
        self.dir = direction
        self.sc = True if scaled else None
        self.batch = batch
        # short_chains: a value needed with its parts exchanged is computed by the same
        # operations on exchanged operands where that is ready sooner than an exchange after
        # it (inputs are exchanged as they are loaded); more operations, a shorter chain.
        self.short_chains = short_chains
        self.twins = {}
        self.times = {}

    def node(self, key):
        return self.g.node(key)

    def time(self, i):
        """Estimated time at which node i is ready, in units of one addition."""
        t = self.times.get(i)
        if t is None:
            n = self.g.nodes[i]
            t = max((self.time(j) for j in operands(n)), default=0.0) + CHAIN_COST[n[0]]
            self.times[i] = t
        return t

    def twin(self, i, depth):
        """A node holding node i's value with the two parts of each complex value exchanged: an
        exchange after it or, `depth` levels down at most, the same operation on exchanged
        operands where that is ready sooner."""
        r = self.twins.get(i)
        if r is not None:
            return r
        n = self.g.nodes[i]
        op = n[0]
        if op == "pswap":
            return n[1]
        r = self.node(("pswap", i))
        if depth > 0 and op in TWIN_OP:
            tw = lambda j: self.twin(j, depth - 1)
            if op in ("pmul", "pxor"):
                key = (op, Vc(n[1][j ^ 1] for j in range(len(n[1]))), tw(n[2]))
            else:
                key = (TWIN_OP[op], tw(n[1]), tw(n[2]))
            c = self.node(key)
            if self.time(c) < self.time(r) - 0.5:
                r = c
                self.twins.setdefault(c, i)
        self.twins[i] = r
        return r

    def aligned(self, a, sw):
        """a with its parts in the lanes given by sw (signs unchanged)."""
        if a.sw == sw:
            return a
        if self.short_chains:
            return PV(self.twin(a.id, 4), sw, a.s)
        return PV(self.node(("pswap", a.id)), sw, a.s)

    def unify(self, a, b):
        """a and b with their parts in the same lanes: the one with exchanged parts is put
        back, so that results stay in place and the stores need no exchange."""
        if a.sw == b.sw:
            return a, b
        return (self.aligned(a, 0), b) if a.sw else (a, self.aligned(b, 0))

    def lanes(self, sw, per_part):
        """Physical-lane tuple of a per-part pair of values."""
        at = lambda v, i: v[i] if isinstance(v, Vc) else v
        return Vc(at(per_part[p ^ sw], i) for i in range(self.batch) for p in range(2))

    def add(self, a, b):
        a, b = self.unify(a, b)
        op = self.lanes(a.sw, (a.s[0] * b.s[0], a.s[1] * b.s[1]))
        kind = {(1, 1): "padd", (-1, -1): "psub", (-1, 1): "paddsub", (1, -1): "psubadd"}[tuple(op[:2])]
        return PV(self.node((kind, a.id, b.id)), a.sw, a.s)

    def neg(self, a):
        return PV(a.id, a.sw, (-a.s[0], -a.s[1]))

    def sub(self, a, b):
        return self.add(a, self.neg(b))

    def conj(self, a):
        return PV(a.id, a.sw, (a.s[0], -a.s[1]))

    def ri(self, z, d=None):
        d = self.dir if d is None else d
        if d > 0:
            return PV(z.id, 1 - z.sw, (-z.s[1], z.s[0]))
        return PV(z.id, 1 - z.sw, (z.s[1], -z.s[0]))

    def mulc(self, c, z):
        k = self.lanes(z.sw, (c * z.s[0], c * z.s[1]))
        return PV(self.node(("pmul", k, z.id)), z.sw)

    def fmac(self, c, z, w):
        z, w = self.unify(z, w)
        k = self.lanes(w.sw, (c * z.s[0] * w.s[0], c * z.s[1] * w.s[1]))
        return PV(self.node(("pfma", k, z.id, w.id)), w.sw, w.s)

    def rot_fma(self, c, d, m):
        return self.fmac(c, self.ri(d, 1), m)

    def tw(self, z, c, s):
        return self.fmac(c, z, self.mulc(s, self.ri(z, 1)))

    def scale(self, z):
        return PV(self.node(("pmulv", z.id)), z.sw, z.s)

    def fma_scale(self, z, w):
        z, w = self.unify(z, w)
        k = self.lanes(w.sw, (z.s[0] * w.s[0], z.s[1] * w.s[1]))
        return PV(self.node(("pfmav", k, z.id, w.id)), w.sw, w.s)

    def blend(self, a, b, take_b):
        """Per complex value, b where take_b says so, else a."""
        return PV(self.node(("pblend", self.out(a), self.out(b), tuple(take_b))))

    def out(self, a):
        """The register holding the value in place and with its own signs."""
        a = self.aligned(a, 0)
        if a.s == (1, 1):
            return a.id
        return self.node(("pxor", self.lanes(0, tuple(-0.0 if x < 0 else 0.0 for x in a.s)), a.id))


def pair_codelet(tag, N, inverse, scaled):
    prec = "f" if tag.startswith("32") else "d"
    g = Graph(prec)
    o = POps(g, 1 if inverse else -1, scaled, short_chains=(tag, N) in SHORT_CHAINS)
    rc = split_inverse_recipe(tag) if inverse and tag in ("32f", "64f") else complex_recipe(tag)
    x = [PV(g.node(("pload", n))) for n in range(N)]
    smode = scale_mode(tag, N, inverse) if scaled else None
    inner = smode if smode in ("first", "fmain", "pfa2") else None
    if N == 1 and scaled:
        y = [o.scale(x[0])]
    else:
        y = dft_small(o, rc, x, N, inner)
        if smode == "out":
            y = [scale_out(o, t) for t in y]
    outs = []
    for k, t in enumerate(y):
        outs.append((k, o.out(t)))
    return g, outs


def operands(n):
    """The graph nodes a paired node reads."""
    op = n[0]
    if op in ("padd", "psub", "paddsub", "psubadd", "pblend", "pt2lo", "pt2hi"):
        return [n[1], n[2]]
    if op in ("pswap", "pmulv", "ptout"):
        return [n[1]]
    if op in ("pmul", "pxor"):
        return [n[2]]
    if op in ("pfma", "pfmav"):
        return [n[2], n[3]]
    if op == "ptgrp":
        return list(n[1:])
    assert op == "pload", n
    return []


def reachable(g, outs):
    """The nodes the outputs depend on, themselves included."""
    used = set()
    stack = [t for _, t in outs]
    while stack:
        i = stack.pop()
        if i in used:
            continue
        used.add(i)
        stack += operands(g.nodes[i])
    return used


def transposed(g, prec, ids):
    """The registers of a block of complex values transposed: register l holds element l of
    each of ids. With two complex doubles per register each output takes one half of each
    input; a blended input gives each half from the register that holds it, so the blend
    itself is not needed."""
    B = len(ids)
    if prec == "d" and B == 2:
        def half(i, h):
            n = g.nodes[i]
            if n[0] == "pblend":
                return n[2] if n[3][h] else n[1]
            return i
        return [g.node(("pt2lo", half(ids[0], 0), half(ids[1], 0))),
                g.node(("pt2hi", half(ids[0], 1), half(ids[1], 1)))]
    grp = g.node(("ptgrp",) + tuple(ids))
    return [g.node(("ptout", grp, l)) for l in range(B)]


def pair_body(g, outs, prec, batch=1, split=False, lazy=False):
    wide = batch > 1
    T = ("__m256" if wide else "__m128") if prec == "f" else ("__m256d" if wide else "__m128d")
    S = "_ps" if prec == "f" else "_pd"
    P = "_mm256_" if wide else "_mm_"
    lanes = 2 * batch
    used = reachable(g, outs)
    lines = []
    consts = {}

    def const(k):
        if k not in consts:
            name = f"k{len(consts)}"
            full = list(k) * ((4 if prec == "f" else 2) // len(k)) if not wide else list(k)
            vals = ", ".join(lit(x, prec) for x in full)
            lines.append(f"    const {T} {name} = {P}setr{S}({vals});")
            consts[k] = name
        return consts[k]
    v = lambda i: f"v{i}"
    order = sorted(used)
    loads = [i for i in order if g.nodes[i][0] == "pload"]
    if any(g.nodes[i][0] in ("pmulv", "pfmav") for i in order):
        lines.append(f"    const {T} vs = {P}set1{S}(scale);")
    # Split single precision: two registers of complex values j..j+3 and j+4..j+7 (j a
    # multiple of 8) come from one vector of each array.
    eight = split and wide and prec == "f"
    by_pos = {g.nodes[i][1]: i for i in loads}
    done = set()

    def emit_load(i):
        j = g.nodes[i][1]
        if eight and (j % 8 == 0 and j + 4 in by_pos or j % 8 == 4 and j - 4 in by_pos):
            a, b = (i, by_pos[j + 4]) if j % 8 == 0 else (by_pos[j - 4], i)
            if a in done:
                return
            done.update((a, b))
            lines.append(f"    __m256 {v(a)}, {v(b)};")
            lines.append(f"    codelet_simd::load_pairs8(srcRe + {g.nodes[a][1]}, srcIm + {g.nodes[a][1]}, {v(a)}, {v(b)});")
            return
        if split and wide:
            e = f"codelet_simd::load_pairs(srcRe + {j}, srcIm + {j})"
        elif split and prec == "d" and (j % 2 == 0 and j + 1 in by_pos or j % 2 == 1 and j - 1 in by_pos):
            # Split double precision: two neighbours from one 128-bit load of each array, paired
            # by unpacking (half the loads of one scalar per part; the stores below have the
            # same widths and places, so a run in place forwards each store to the next load).
            a, b = (i, by_pos[j + 1]) if j % 2 == 0 else (by_pos[j - 1], i)
            if a in done:
                return
            done.update((a, b))
            j0 = g.nodes[a][1]
            lines.append(f"    const __m128d r{j0} = _mm_loadu_pd(srcRe + {j0});")
            lines.append(f"    const __m128d i{j0} = _mm_loadu_pd(srcIm + {j0});")
            lines.append(f"    const __m128d {v(a)} = _mm_unpacklo_pd(r{j0}, i{j0});")
            lines.append(f"    const __m128d {v(b)} = _mm_unpackhi_pd(r{j0}, i{j0});")
            return
        elif split:
            if prec == "f":
                e = f"_mm_unpacklo_ps(_mm_load_ss(srcRe + {j}), _mm_load_ss(srcIm + {j}))"
            else:
                e = f"_mm_unpacklo_pd(_mm_load_sd(srcRe + {j}), _mm_load_sd(srcIm + {j}))"
        elif wide:
            e = f"{P}loadu{S}(s + {2 * j})"
        elif prec == "f":
            e = f"_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(s + {2 * j})))"
        else:
            e = f"_mm_loadu_pd(s + {2 * j})"
        lines.append(f"    const {T} {v(i)} = {e};")
        done.add(i)

    def emit_node(i):
        n = g.nodes[i]
        op = n[0]
        if op == "pload":
            emit_load(i)
            return
        if op == "ptgrp":
            lines.append(f"    const {T} {v(i)}in[{len(n) - 1}] = {{{', '.join(v(x) for x in n[1:])}}};")
            lines.append(f"    {T} {v(i)}[{len(n) - 1}];")
            lines.append(f"    codelet_simd::transpose_c({v(i)}in, {v(i)});")
            return
        if op == "ptout":
            e = f"{v(n[1])}[{n[2]}]"
        elif op == "pt2lo":
            e = f"_mm256_permute2f128_pd({v(n[1])}, {v(n[2])}, 0x20)"
        elif op == "pt2hi":
            e = f"_mm256_permute2f128_pd({v(n[1])}, {v(n[2])}, 0x31)"
        elif op == "padd":
            e = f"{P}add{S}({v(n[1])}, {v(n[2])})"
        elif op == "psub":
            e = f"{P}sub{S}({v(n[1])}, {v(n[2])})"
        elif op == "paddsub":
            e = f"{P}addsub{S}({v(n[1])}, {v(n[2])})"
        elif op == "psubadd":
            e = f"{P}fmsubadd{S}({v(n[1])}, {const(Vc([1.0] * lanes))}, {v(n[2])})"
        elif op == "pswap":
            if prec == "f":
                e = f"{P}permute_ps({v(n[1])}, 0xB1)"
            else:
                e = f"{P}permute_pd({v(n[1])}, {5 if wide else 1})"
        elif op == "pmul":
            e = f"{P}mul{S}({const(n[1])}, {v(n[2])})"
        elif op == "pfma":
            e = f"{P}fmadd{S}({const(n[1])}, {v(n[2])}, {v(n[3])})"
        elif op == "pmulv":
            e = f"{P}mul{S}(vs, {v(n[1])})"
        elif op == "pfmav":
            k = n[1]
            sv = "vs" if all(x == 1 for x in k) else f"{P}mul{S}(vs, {const(Vc(float(x) for x in k))})"
            e = f"{P}fmadd{S}({sv}, {v(n[2])}, {v(n[3])})"
        elif op == "pxor":
            e = f"{P}xor{S}({const(n[1])}, {v(n[2])})"
        elif op == "pblend":
            per = 2 if prec == "f" else 2  # lanes per complex value
            imm = sum(1 << (per * l + k) for l, t in enumerate(n[3]) if t for k in range(per))
            e = f"{P}blend{S}({v(n[1])}, {v(n[2])}, {imm:#x})"
        lines.append(f"    const {T} {v(i)} = {e};")
    out_at = {k: t for k, t in outs}

    def emit_store(k, t):
        val = v(t)
        if eight and k % 8 == 0 and k + 4 in out_at:
            lines.append(f"    codelet_simd::store_pairs8(dstRe + {k}, dstIm + {k}, {val}, {v(out_at[k + 4])});")
            return
        if eight and k % 8 == 4 and k - 4 in out_at:
            return
        if split and wide:
            lines.append(f"    codelet_simd::store_pairs(dstRe + {k}, dstIm + {k}, {val});")
        elif split and prec == "d" and k % 2 == 1 and k - 1 in out_at:
            return
        elif split and prec == "d" and k % 2 == 0 and k + 1 in out_at:
            # Split double precision: two neighbours to one 128-bit store in each array.
            w = v(out_at[k + 1])
            lines.append(f"    _mm_storeu_pd(dstRe + {k}, _mm_unpacklo_pd({val}, {w}));")
            lines.append(f"    _mm_storeu_pd(dstIm + {k}, _mm_unpackhi_pd({val}, {w}));")
        elif split:
            if prec == "f":
                lines.append(f"    _mm_store_ss(dstRe + {k}, {val});")
                lines.append(f"    _mm_store_ss(dstIm + {k}, _mm_movehdup_ps({val}));")
            else:
                lines.append(f"    _mm_store_sd(dstRe + {k}, {val});")
                lines.append(f"    _mm_storeh_pd(dstIm + {k}, {val});")
        elif wide:
            lines.append(f"    {P}storeu{S}(d + {2 * k}, {val});")
        elif prec == "f":
            lines.append(f"    _mm_store_sd(reinterpret_cast<double*>(d + {2 * k}), _mm_castps_pd({val}));")
        else:
            lines.append(f"    _mm_storeu_pd(d + {2 * k}, {val});")

    if not lazy:
        # Every input is read before the first output is written: loads first, stores last.
        for i in loads:
            emit_node(i)
        for i in order:
            if g.nodes[i][0] != "pload":
                emit_node(i)
        for k, t in outs:
            emit_store(k, t)
        return lines
    # Every input is read before the first output is written; each load comes where the graph
    # first needs it and each store as soon as its value (and the value stored with it) exists
    # and every load is done, so that neither inputs nor finished outputs stay live through
    # the rest of the work.
    emitted = set()

    def need(i):
        stack = [i]
        while stack:
            j = stack[-1]
            if j in emitted:
                stack.pop()
                continue
            todo = [x for x in operands(g.nodes[j]) if x not in emitted]
            if todo:
                stack += todo
                continue
            stack.pop()
            if g.nodes[j][0] != "pload" or j not in done:
                emit_node(j)
            emitted.add(j)

    def partner(k):
        if eight and k % 8 == 0 and k + 4 in out_at:
            return out_at[k + 4]
        if eight and k % 8 == 4 and k - 4 in out_at:
            return out_at[k - 4]
        return None
    pending = list(outs)
    loads_left = len(loads)
    for i in order:
        if g.nodes[i][0] == "pload":
            continue
        need(i)
        loads_left = sum(1 for j in loads if j not in emitted)
        if loads_left == 0 and pending:
            ready = [(k, t) for k, t in pending if t in emitted and partner(k) in (None,) + tuple(emitted)]
            pending = [o for o in pending if o not in ready]
            for k, t in ready:
                emit_store(k, t)
    for i in loads:
        need(i)
    for k, t in pending:
        need(t)
        if partner(k) is not None:
            need(partner(k))
        emit_store(k, t)
    return lines


def lane_body(g, outs, prec):
    """Split codelets of the shortest lengths in scalar registers: the paired graph written out
    lane by lane (lane 0 the real part, lane 1 the imaginary part), each scalar performing its
    lane's operation, so the results are those of the paired form bit for bit. With one value of
    each array per load and per store, no part waits for a shuffle on its way in or out."""
    T = ctype(prec)
    used = reachable(g, outs)
    lines = []
    name = {}  # (node, lane) -> the scalar holding it
    order = sorted(used)
    for i in order:
        n = g.nodes[i]
        if n[0] == "pload":
            for l, arr in enumerate(("srcRe", "srcIm")):
                name[(i, l)] = f"v{i}{'ri'[l]}"
                lines.append(f"    const {T} v{i}{'ri'[l]} = {arr}[{n[1]}];")
    for i in order:
        n = g.nodes[i]
        op = n[0]
        if op == "pload":
            continue
        if op == "pswap":
            name[(i, 0)], name[(i, 1)] = name[(n[1], 1)], name[(n[1], 0)]
            continue
        for l in range(2):
            a = lambda j: name[(j, l)]
            if op == "padd" or (op == "paddsub" and l == 1) or (op == "psubadd" and l == 0):
                e = f"{a(n[1])} + {a(n[2])}"
            elif op in ("psub", "paddsub", "psubadd"):
                e = f"{a(n[1])} - {a(n[2])}"
            elif op == "pmul":
                e = f"{lit(n[1][l], prec)} * {a(n[2])}"
            elif op == "pfma":
                e = f"std::fma({lit(n[1][l], prec)}, {a(n[2])}, {a(n[3])})"
            elif op == "pmulv":
                e = f"scale * {a(n[1])}"
            elif op == "pfmav":
                k = n[1][l]
                sv = "scale" if k == 1 else f"(scale * {lit(float(k), prec)})"
                e = f"std::fma({sv}, {a(n[2])}, {a(n[3])})"
            elif op == "pxor":
                e = f"-{a(n[2])}" if math.copysign(1.0, n[1][l]) < 0 else a(n[2])
            name[(i, l)] = f"v{i}{'ri'[l]}"
            lines.append(f"    const {T} v{i}{'ri'[l]} = {e};")
    for k, t in outs:
        lines.append(f"    dstRe[{k}] = {name[(t, 0)]};")
        lines.append(f"    dstIm[{k}] = {name[(t, 1)]};")
    return lines


def order56_pairs(tag, N, inverse, scaled, B=None):
    """The interleaved 32- and 64-point codelets on registers of four (single) or two (double)
    complex values: consecutive columns r side by side in the first stage, consecutive
    harmonics k in the second, blocks of complex values transposed between them. No part of a
    value leaves its pair, so loads and stores move the data as it lies."""
    prec = "f" if tag.startswith("32") else "d"
    B = B or (4 if prec == "f" else 2)
    g = Graph(prec)
    dirn = 1 if inverse else -1
    o = POps(g, dirn, scaled, B)
    rc = Recipe(prec)
    L = N // 8
    split = not tag.endswith("c")
    fmain = scaled and not split
    level2 = scaled and split and prec == "f"
    A = []
    for b in range(8 // B):
        col = [PV(g.node(("pload", 8 * j + B * b))) for j in range(L)]
        Ab = q4(o, *col, fmain=fmain) if L == 4 else p8(o, rc, col, fmain=fmain)
        for k in range(1, L):
            cs = [pow2_cs(prec, N, (B * b + l) * k, lowered=True) for l in range(B)]
            Ab[k] = o.tw(Ab[k], Vc(c for c, _ in cs), Vc(dirn * sn for _, sn in cs))
        A.append(Ab)
    W = [[None] * 8 for _ in range(L // B)]
    for b in range(8 // B):
        for c in range(L // B):
            t = transposed(g, prec, [o.out(A[b][B * c + j]) for j in range(B)])
            for l in range(B):
                W[c][B * b + l] = PV(t[l])
    outs = []
    for c in range(L // B):
        Z = p8(o, rc, W[c], level2=level2)
        for q in range(8):
            z = o.scale(Z[q]) if scaled and split and not level2 else Z[q]
            outs.append((L * q + B * c, o.out(z)))
    return g, outs


# Codelets written with each load where it is first needed and each store as soon as it can
# be: those whose values would not fit in the registers otherwise.
LAZY = {("64fc", 64)}


def emit_pairs56_file(tag):
    prec = "f" if tag.startswith("32") else "d"
    T = ctype(prec)
    bodies = []
    for (N, inverse, scaled) in order56_members(tag):
        g, outs = order56_pairs(tag, N, inverse, scaled)
        name = complex_name(tag, N, inverse, scaled)
        split = not tag.endswith("c")
        head = [signature(tag, name, scaled) + " {"]
        if not split:
            head += [f"    const {T}* s = reinterpret_cast<const {T}*>(src);",
                     f"    {T}* d = reinterpret_cast<{T}*>(dst);"]
        if tag == "32f" and N == 64:
            g, outs = order56_pairs(tag, N, inverse, scaled, B=8)
            body = split_pair_body(g, outs, prec, 8)
        else:
            body = pair_body(g, outs, prec, 4 if prec == "f" else 2, split=split, lazy=(tag, N) in LAZY)
        bodies.append(head + body + COMPLEX_END)
    out = [f"// Generated by: {CMD} order56_{tag}",
           f"// Complex 32- and 64-point codelets, {tag}, on 256-bit registers of complex values"
           + ("" if tag == "32f" else ";"),
           *(["// (64 points: each register's two parts in vectors of their own);"] if tag == "32f" else []),
           "// do not edit by hand.",
           "#include <immintrin.h>",
           "",
           '#include "transforms/codelets/codelet_decls.h"',
           '#include "transforms/codelets/simd.h"',
           "",
           "namespace qrxs {",
           ""]
    for b in bodies:
        out += b
    out += ["}  // namespace qrxs", ""]
    return "\n".join(out)


def split_pair_body(g, outs, prec, batch):
    """A paired graph of `batch` complex values per register written out for split arrays: each
    register becomes two vectors of `batch` lanes, one per physical part (the lanes that hold
    the real parts in place, and the other ones), and every lane performs its paired lane's
    operation, so the results are those of the paired form bit for bit. Part exchanges cost
    nothing (the two vectors change roles), loads and stores move whole vectors of each array,
    and the transposes between the stages work on each part by itself."""
    T, P, S = VTYPES[(prec, batch)]
    used = reachable(g, outs)
    lines = []
    consts = {}

    def const(vals):
        key = Vc(vals)
        if key not in consts:
            name = f"k{len(consts)}"
            if len(set((x, math.copysign(1.0, x)) for x in vals)) == 1:
                e = f"{P}set1{S}({lit(vals[0], prec)})"
            else:
                e = f"{P}setr{S}({', '.join(lit(x, prec) for x in vals)})"
            lines.append(f"    const {T} {name} = {e};")
            consts[key] = name
        return consts[key]

    def part(k, p):  # the lanes of physical part p of a paired constant
        return [k[2 * i + p] for i in range(batch)]
    name = {}  # (node, physical part) -> vector
    if any(g.nodes[i][0] in ("pmulv", "pfmav") for i in used):
        lines.append(f"    const {T} vs = {P}set1{S}(scale);")
    pending = list(outs)

    def emit(i):
        n = g.nodes[i]
        op = n[0]
        if op == "pload":
            for p, arr in enumerate(("srcRe", "srcIm")):
                name[(i, p)] = f"v{i}{'ri'[p]}"
                lines.append(f"    const {T} v{i}{'ri'[p]} = {P}loadu{S}({arr} + {n[1]});")
            return
        if op == "pswap":
            name[(i, 0)], name[(i, 1)] = name[(n[1], 1)], name[(n[1], 0)]
            return
        if op == "ptgrp":
            for p in range(2):
                lines.append(f"    const {T} v{i}{'ri'[p]}in[{len(n) - 1}] = "
                             f"{{{', '.join(name[(x, p)] for x in n[1:])}}};")
                lines.append(f"    {T} v{i}{'ri'[p]}[{len(n) - 1}];")
                lines.append(f"    codelet_simd::transpose(v{i}{'ri'[p]}in, v{i}{'ri'[p]});")
            return
        if op == "ptout":
            for p in range(2):
                name[(i, p)] = f"v{n[1]}{'ri'[p]}[{n[2]}]"
            return
        for p in range(2):
            a = lambda j: name[(j, p)]
            if op == "padd" or (op == "paddsub" and p == 1) or (op == "psubadd" and p == 0):
                e = f"{P}add{S}({a(n[1])}, {a(n[2])})"
            elif op in ("psub", "paddsub", "psubadd"):
                e = f"{P}sub{S}({a(n[1])}, {a(n[2])})"
            elif op == "pmul":
                e = f"{P}mul{S}({const(part(n[1], p))}, {a(n[2])})"
            elif op == "pfma":
                e = f"{P}fmadd{S}({const(part(n[1], p))}, {a(n[2])}, {a(n[3])})"
            elif op == "pmulv":
                e = f"{P}mul{S}(vs, {a(n[1])})"
            elif op == "pfmav":
                k = part(n[1], p)
                sv = "vs" if all(x == 1 for x in k) else f"{P}mul{S}(vs, {const([float(x) for x in k])})"
                e = f"{P}fmadd{S}({sv}, {a(n[2])}, {a(n[3])})"
            elif op == "pxor":
                k = part(n[1], p)
                if all(math.copysign(1.0, x) > 0 for x in k):
                    name[(i, p)] = a(n[2])
                    continue
                e = f"{P}xor{S}({const(k)}, {a(n[2])})"
            name[(i, p)] = f"v{i}{'ri'[p]}"
            lines.append(f"    const {T} v{i}{'ri'[p]} = {e};")

    # Every input is read before the first output is written; each load comes where the graph
    # first needs it and each store as soon as its value exists and every load is done.
    done = set()

    def need(i):
        stack = [i]
        while stack:
            j = stack[-1]
            if j in done:
                stack.pop()
                continue
            todo = [d for d in operands(g.nodes[j]) if d not in done]
            if todo:
                stack += todo
                continue
            stack.pop()
            emit(j)
            done.add(j)
    for i in sorted(used):
        if g.nodes[i][0] == "pload":
            continue
        need(i)
        loads_left = sum(1 for j in used if g.nodes[j][0] == "pload" and j not in done)
        if loads_left == 0 and pending:
            ready = [o for o in pending if o[1] in done]
            pending = [o for o in pending if o[1] not in done]
            for k, t in ready:
                lines.append(f"    {P}storeu{S}(dstRe + {k}, {name[(t, 0)]});")
                lines.append(f"    {P}storeu{S}(dstIm + {k}, {name[(t, 1)]});")
    for k, t in pending:
        need(t)
        lines.append(f"    {P}storeu{S}(dstRe + {k}, {name[(t, 0)]});")
        lines.append(f"    {P}storeu{S}(dstIm + {k}, {name[(t, 1)]});")
    return lines


def il16_pairs(tag, inverse, scaled):
    """The interleaved 16-point codelets as 4 x 4 on registers of four (two) complex values:
    columns side by side in the first stage, rows in the second. A column whose factor is 1
    keeps its unmultiplied value (a blend), so the products are exactly those of the recipe."""
    prec = "f" if tag.startswith("32") else "d"
    B = 4 if prec == "f" else 2
    g = Graph(prec)
    dirn = 1 if inverse else -1
    o = POps(g, dirn, scaled, B, short_chains=(tag, 16) in SHORT_CHAINS)
    rc = complex_recipe(tag)
    smode = scale_mode(tag, 16, inverse) if scaled else None
    P = []
    for b in range(4 // B):
        cols = [B * b + l for l in range(B)]
        Pb = b4(o, *[PV(g.node(("pload", 4 * j + B * b))) for j in range(4)],
                first="fma" if smode == "fmain" else None)
        for q in range(4):
            need = [(c * q) % 16 != 0 or (c, q) in rc.units16 for c in cols]
            if not any(need):
                continue
            cs = [pow2_cs(prec, 16, c * q) for c in cols]
            t = o.tw(Pb[q], Vc(c for c, _ in cs), Vc(dirn * sn for _, sn in cs))
            Pb[q] = t if all(need) else o.blend(Pb[q], t, need)
        P.append(Pb)
    W = [[None] * 4 for _ in range(4 // B)]
    for b in range(4 // B):
        for cq in range(4 // B):
            t = transposed(g, prec, [o.out(P[b][B * cq + j]) for j in range(B)])
            for l in range(B):
                W[cq][B * b + l] = PV(t[l])
    outs = []
    for cq in range(4 // B):
        H = b4(o, *W[cq])
        for p_ in range(4):
            z = o.scale(H[p_]) if smode == "out" else H[p_]
            outs.append((4 * p_ + B * cq, o.out(z)))
    return g, outs


def il4_body(inverse, scaled):
    """The interleaved single-precision 4-point codelets on two registers of two complex values:
    A = (x0, x1) and B = (x2, x3) give S = A + B = (s0, s1) and D = A - B = (d0, d1); with
    P = (s0, d0) and Q = (s1, d1 with its parts exchanged), (y0, y1) = P + k*Q and
    (y2, y3) = P - k*Q, k = 1 but -1 in the lane that takes i*d1's negated part. Each output part
    is the one sum or difference of the 4-point recipe (k*Q exact, one rounding), so the results
    are those of the paired form bit for bit; the scale multiplies each output last."""
    k = [1.0, 1.0, -1.0, 1.0] if inverse else [1.0, 1.0, 1.0, -1.0]
    lines = ["    const float* s = reinterpret_cast<const float*>(src);",
             "    float* d = reinterpret_cast<float*>(dst);"]
    lines += ["    const __m128 a = _mm_loadu_ps(s), b = _mm_loadu_ps(s + 4);",
              "    const __m128 S = _mm_add_ps(a, b), D = _mm_sub_ps(a, b);",
              "    const __m128 P = _mm_movelh_ps(S, D);",
              "    const __m128 Q = _mm_shuffle_ps(S, D, 0xBE);",
              f"    const __m128 k = _mm_setr_ps({', '.join(lit(x, 'f') for x in k)});",
              "    const __m128 y01 = _mm_fmadd_ps(k, Q, P), y23 = _mm_fnmadd_ps(k, Q, P);"]
    if scaled:
        lines += ["    const __m128 vs = _mm_set1_ps(scale);",
                  "    _mm_storeu_ps(d, _mm_mul_ps(vs, y01));",
                  "    _mm_storeu_ps(d + 4, _mm_mul_ps(vs, y23));"]
    else:
        lines += ["    _mm_storeu_ps(d, y01);",
                  "    _mm_storeu_ps(d + 4, y23);"]
    return lines


def emit_pair_file(tag):
    prec = "f" if tag.startswith("32") else "d"
    T = ctype(prec)
    bodies = []
    for (N, inverse, scaled) in complex_members(tag):
        batch = 1
        name = complex_name(tag, N, inverse, scaled)
        head = [signature(tag, name, scaled) + " {",
                f"    const {T}* s = reinterpret_cast<const {T}*>(src);",
                f"    {T}* d = reinterpret_cast<{T}*>(dst);"]
        if N == 4 and tag == "32fc":
            assert scale_mode(tag, N, inverse) == "out"
            bodies.append([signature(tag, name, scaled) + " {"] + il4_body(inverse, scaled) + COMPLEX_END)
            continue
        if N == 16:
            g, outs = il16_pairs(tag, inverse, scaled)
            batch = 4 if prec == "f" else 2
        else:
            g, outs = pair_codelet(tag, N, inverse, scaled)
        # Loads where first needed and stores as soon as ready (lazy) measured 3-10 % slower at
        # 4, 8 and 16 points in double precision on Zen 3, in and out of place.
        bodies.append(head + pair_body(g, outs, prec, batch) + COMPLEX_END)
    out = [f"// Generated by: {CMD} {tag}",
           f"// Complex codelets of lengths 1 to 16, {tag}, one complex value per 128-bit register;",
           "// do not edit by hand.",
           "#include <immintrin.h>",
           "",
           "#include <cstdint>",
           "",
           '#include "transforms/codelets/codelet_decls.h"',
           '#include "transforms/codelets/simd.h"',
           "",
           "namespace qrxs {",
           ""]
    for b in bodies:
        out += b
    out += ["}  // namespace qrxs", ""]
    return "\n".join(out)


# ---------------------------------------------------------------------------------------------
# Split vectors: the lanes of a register carry consecutive columns of a two-stage transform in
# the first stage and consecutive rows (harmonics) in the second; the registers are transposed
# between the stages. Every lane performs the recipe's own operations.


def order56_vector(tag, N, inverse, scaled):
    """The split double-precision 32- and 64-point codelets: four columns r side by side in the
    first stage (two groups), four harmonics k in the second, 4 x 4 blocks transposed between
    them; the scale multiplies each output."""
    prec = "d"
    g = Graph(prec)
    dirn = 1 if inverse else -1
    L = N // 8
    rc = Recipe(prec)
    o = Ops(g, dirn, g.load(("scale", 4)) if scaled else None)

    def load(base):
        return Cx((g.node(("vload", "re", base, 4)), 1), (g.node(("vload", "im", base, 4)), 1))

    def pos(t):
        return t[0] if t[1] > 0 else g.node(("neg", t[0]))

    A = []
    for b in range(2):
        col = [load(8 * j + 4 * b) for j in range(L)]
        Ab = q4(o, *col) if L == 4 else p8(o, rc, col)
        for k in range(1, L):
            cs = [pow2_cs(prec, N, (4 * b + l) * k, lowered=True) for l in range(4)]
            Ab[k] = o.tw(Ab[k], Vc(c for c, _ in cs), Vc(dirn * sn for _, sn in cs))
        A.append(Ab)
    nc = L // 4
    Wt = [[Cx(None, None) for _ in range(8)] for _ in range(nc)]
    for part in ("re", "im"):
        for b in range(2):
            for c in range(nc):
                ins = [A[b][4 * c + j] for j in range(4)]
                grp = g.node(("tgrp", "d4x4") + tuple(pos(getattr(z, part)) for z in ins))
                for j in range(4):
                    setattr(Wt[c][4 * b + j], part, (g.node(("tout", grp, j)), 1))
    outs = []
    for c in range(nc):
        Z = p8(o, rc, Wt[c])
        for q in range(8):
            z = o.scale(Z[q]) if scaled else Z[q]
            base = L * q + 4 * c
            outs += [(("re", base, 4), z.re), (("im", base, 4), z.im)]
    return g, outs


def split16_vector(tag, inverse, scaled):
    """The split 16-point codelet as 4 x 4 in vectors: the four columns in the lanes of the
    first stage, the four rows in the lanes of the second. The unit factors of column 0 are
    products here (equal results on finite data)."""
    prec = "f" if tag.startswith("32") else "d"
    g = Graph(prec)
    dirn = 1 if inverse else -1
    smode = scale_mode(tag, 16, inverse) if scaled else None
    o1 = Ops(g, dirn, g.load(("scale", 4)) if scaled else None)

    def load(base):
        return Cx((g.node(("vload", "re", base, 4)), 1), (g.node(("vload", "im", base, 4)), 1))

    def pos(t):
        return t[0] if t[1] > 0 else g.node(("neg", t[0]))
    P = b4(o1, *[load(4 * j) for j in range(4)], first="mul" if smode == "first" else None)
    for q in range(1, 4):
        cs = [pow2_cs(prec, 16, c * q) for c in range(4)]
        P[q] = o1.tw(P[q], Vc(c for c, _ in cs), Vc(dirn * sn for _, sn in cs))
    kind = "f4x4" if prec == "f" else "d4x4"
    Wt = [Cx(None, None) for _ in range(4)]
    for part in ("re", "im"):
        grp = g.node(("tgrp", kind) + tuple(pos(getattr(z, part)) for z in P))
        for c in range(4):
            setattr(Wt[c], part, (g.node(("tout", grp, c)), 1))
    H = b4(o1, *Wt)
    outs = []
    for p_ in range(4):
        z = o1.scale(H[p_]) if smode == "out" else H[p_]
        outs += [(("re", 4 * p_, 4), z.re), (("im", 4 * p_, 4), z.im)]
    return g, outs


VTYPES = {("f", 8): ("__m256", "_mm256_", "_ps"), ("f", 4): ("__m128", "_mm_", "_ps"),
          ("d", 4): ("__m256d", "_mm256_", "_pd")}
TOUT = {"d4x4": (4, 4), "f4x4": (4, 4)}  # outputs, their width


def vector_body(g, outs, prec):
    used = set()
    stack = []
    for _, t in outs:
        stack.append(t[0])
    while stack:
        i = stack.pop()
        if i in used:
            continue
        used.add(i)
        n = g.nodes[i]
        op = n[0]
        if op in ("add", "sub", "mulv"):
            stack += [n[1], n[2]]
        elif op in ("dbl", "neg"):
            stack.append(n[1])
        elif op == "mul":
            stack.append(n[2])
        elif op == "fma":
            stack += [n[2], n[3]]
        elif op == "fmav":
            stack += [n[1], n[2], n[3]]
        elif op == "tgrp":
            stack += list(n[2:])
        elif op == "tout":
            stack.append(n[1])
    width = {}
    consts = {}
    lines = []
    v = lambda i: f"v{i}"

    def vt(w):
        return VTYPES[(prec, w)]

    def const(c, w):
        key = (c if isinstance(c, Vc) else Vc((c,)), w)
        if key not in consts:
            T, P, S = vt(w)
            name = f"k{len(consts)}"
            if isinstance(c, Vc):
                e = f"{P}setr{S}({', '.join(lit(x, prec) for x in c)})"
            else:
                e = f"{P}set1{S}({lit(c, prec)})"
            lines.append(f"    const {T} {name} = {e};")
            consts[key] = name
        return consts[key]
    order = sorted(used)
    # Every input is read before the first output is written; each load comes where the graph
    # first needs it and each store as soon as its value exists and every load is done, so
    # that neither inputs nor finished outputs stay live through the rest of the work.
    def emit_node(i):
        n = g.nodes[i]
        op = n[0]
        if op == "load":
            w = n[1][1]
            T, P, S = vt(w)
            lines.append(f"    const {T} {v(i)} = {P}set1{S}(scale);")
        elif op == "vload":
            _, arr, base, w = n
            T, P, S = vt(w)
            lines.append(f"    const {T} {v(i)} = {P}loadu{S}({'srcRe' if arr == 're' else 'srcIm'} + {base});")
        elif op == "tgrp":
            kind = n[1]
            win = width[n[2]]
            cnt, wout = TOUT[kind]
            lines.append(f"    const {vt(win)[0]} {v(i)}in[{len(n) - 2}] = {{{', '.join(v(x) for x in n[2:])}}};")
            lines.append(f"    {vt(wout)[0]} {v(i)}[{cnt}];")
            lines.append(f"    codelet_simd::transpose({v(i)}in, {v(i)});")
            width[i] = wout
            return
        elif op == "tout":
            w = TOUT[g.nodes[n[1]][1]][1]
            lines.append(f"    const {vt(w)[0]} {v(i)} = {v(n[1])}[{n[2]}];")
        else:
            if op in ("add", "sub", "mulv", "dbl", "neg", "fmav"):
                w = width[n[1]]
            else:
                w = width[n[2]]
            T, P, S = vt(w)
            if op == "add":
                e = f"{P}add{S}({v(n[1])}, {v(n[2])})"
            elif op == "sub":
                e = f"{P}sub{S}({v(n[1])}, {v(n[2])})"
            elif op == "dbl":
                e = f"{P}add{S}({v(n[1])}, {v(n[1])})"
            elif op == "neg":
                e = f"codelet_simd::neg({v(n[1])})"
            elif op == "mul":
                e = f"{P}mul{S}({const(n[1], w)}, {v(n[2])})"
            elif op == "mulv":
                e = f"{P}mul{S}({v(n[1])}, {v(n[2])})"
            elif op == "fma":
                e = f"{P}fmadd{S}({const(n[1], w)}, {v(n[2])}, {v(n[3])})"
            elif op == "fmav":
                e = f"{P}{'fnmadd' if n[4] else 'fmadd'}{S}({v(n[1])}, {v(n[2])}, {v(n[3])})"
            lines.append(f"    const {T} {v(i)} = {e};")
        if op == "load":
            width[i] = n[1][1]
        elif op == "vload":
            width[i] = n[-1]
        elif op == "tout":
            width[i] = TOUT[g.nodes[n[1]][1]][1]
        else:
            width[i] = w


    def term(t):
        return f"codelet_simd::neg({v(t[0])})" if t[1] < 0 else v(t[0])

    def store(tgt, t):
        w = tgt[2]
        T, P, S = vt(w)
        arr = "dstRe" if tgt[0] == "re" else "dstIm"
        lines.append(f"    {P}storeu{S}({arr} + {tgt[1]}, {term(t)});")
    # Graph order. Emitting the whole graph depth-first from the outputs spilled more (64
    # points: 140 -> 207 stack accesses); the second stage alone depth-first spilled the same.
    # Each transpose placed as soon as its inputs exist spilled less (64 points: 581 -> 554
    # instructions, 140 -> 120 stack accesses) but measured 0.96-1.07 at order 6, not taken.
    loads_left = sum(1 for i in order if g.nodes[i][0] in ("load", "vload"))
    emitted = set()
    pending = list(outs)
    for i in order:
        emit_node(i)
        emitted.add(i)
        if g.nodes[i][0] in ("load", "vload"):
            loads_left -= 1
        if loads_left == 0 and pending:
            ready = [o for o in pending if o[1][0] in emitted]
            pending = [o for o in pending if o[1][0] not in emitted]
            for tgt, t in ready:
                store(tgt, t)
    for tgt, t in pending:
        store(tgt, t)
    return lines

def emit_vector_file(part):
    tag = part.split("_")[1]
    bodies = []
    for (N, inverse, scaled) in order56_members(tag):
        g, outs = order56_vector(tag, N, inverse, scaled)
        name = complex_name(tag, N, inverse, scaled)
        bodies.append([signature(tag, name, scaled) + " {"] + vector_body(g, outs, "d") + COMPLEX_END)
    out = [f"// Generated by: {CMD} {part}",
           f"// Complex 32- and 64-point codelets, {tag}, in 256-bit vectors; do not edit by hand.",
           "#include <immintrin.h>",
           "",
           '#include "transforms/codelets/codelet_decls.h"',
           '#include "transforms/codelets/simd.h"',
           "",
           "namespace qrxs {",
           ""]
    for b in bodies:
        out += b
    out += ["}  // namespace qrxs", ""]
    return "\n".join(out)


# ---------------------------------------------------------------------------------------------
# Declarations and tables

TAGS = ("32f", "32fc", "64f", "64fc")


def all_complex_names():
    res = []
    for tag in TAGS:
        for (N, inv, sc) in complex_members(tag) + order56_members(tag):
            res.append((tag, complex_name(tag, N, inv, sc), sc))
    return res


def all_real_names():
    res = []
    for tag in ("32f", "64f"):
        for inv in (False, True):
            for sc in (False, True):
                for N in range(3 if inv else 1, 17):
                    d = "Inv" if inv else "Fwd"
                    lay = "PermToR" if inv else "RToPerm"
                    res.append((tag, f"ownsDFT{d}Len{N}{'Scaled' if sc else ''}_{lay}_{tag}", sc))
    return res


def emit_decls():
    out = [f"// Generated by: {CMD} decls",
           "// Declarations of every codelet; do not edit by hand. Code reaches the codelets through",
           "// the tables of codelets.h; the names are declared for the tables and the tests.",
           "#pragma once",
           "",
           '#include "qrxs.h"',
           "",
           "#pragma GCC visibility push(hidden)",
           "",
           "namespace qrxs {",
           ""]
    for tag, name, sc in all_complex_names():
        out.append(signature(tag, name, sc) + ";")
    out.append("")
    for tag, name, sc in all_real_names():
        out.append(signature(tag, name, sc, "r") + ";")
    out += ["", "}  // namespace qrxs", "", "#pragma GCC visibility pop", ""]
    return "\n".join(out)


def ptr_type(tag, scaled, real=False):
    if real:
        return f"CodeletR{'Scaled' if scaled else ''}_{tag}"
    if tag.endswith("c"):
        return f"Codelet{'Scaled' if scaled else ''}_{tag}"
    return f"CodeletC{'Scaled' if scaled else ''}_{tag}"


def emit_tables():
    out = [f"// Generated by: {CMD} tables",
           "// The codelet tables; do not edit by hand.",
           '#include "transforms/codelets/codelets.h"',
           '#include "transforms/codelets/codelet_decls.h"',
           "",
           "namespace qrxs {",
           ""]

    def table(name, typ, entries):
        out.append(f"const {typ} {name}[{len(entries)}] = {{")
        for i in range(0, len(entries), 2):
            out.append("    " + ", ".join(entries[i:i + 2]) + ",")
        out.append("};")
        out.append("")

    for tag in TAGS:
        for inv in (False, True):
            for sc in (False, True):
                d = "Inv" if inv else "Fwd"
                s = "Scaled" if sc else ""
                ents = [complex_name(tag, N, inv and N > 2, sc) for N in range(1, 17)]
                table(f"ownsDFT{d}LenTab{s}_CToC_{tag}", ptr_type(tag, sc), ents)
                ents = [complex_name(tag, 1 << k, inv and k > 1, sc) for k in range(7)]
                table(f"ownsFFT{d}OrderTab{s}_CToC_{tag}", ptr_type(tag, sc), ents)
    for tag in ("32f", "64f"):
        for inv in (False, True):
            for sc in (False, True):
                s = "Scaled" if sc else ""

                def rn(N):
                    if inv and N > 2:
                        return f"ownsDFTInvLen{N}{s}_PermToR_{tag}"
                    return f"ownsDFTFwdLen{N}{s}_RToPerm_{tag}"
                lay = "PermToR" if inv else "RToPerm"
                d = "Inv" if inv else "Fwd"
                table(f"ownsDFT{d}LenTab{s}_{lay}_{tag}", ptr_type(tag, sc, True), [rn(N) for N in range(1, 17)])
                table(f"ownsFFT{d}OrderTab{s}_{lay}_{tag}", ptr_type(tag, sc, True), [rn(1 << k) for k in range(5)])
    out += ["}  // namespace qrxs", ""]
    return "\n".join(out)


def check_constants():
    """The double constants of the prime blocks that differ from the nearest doubles."""
    expect = {(5, 2, "c"): -0.8090169943749473, (5, 2, "s"): 0.5877852522924732,
              (7, 1, "c"): 0.6234898018587336, (7, 2, "c"): -0.22252093395631434,
              (7, 3, "c"): -0.900968867902419, (7, 3, "s"): 0.43388373911755823,
              (11, 3, "c"): -0.142314838273285, (11, 3, "s"): 0.9898214418809328,
              (11, 4, "c"): -0.654860733945285, (13, 1, "s"): 0.4647231720437685,
              (13, 2, "c"): 0.5680647467311559, (13, 3, "c"): 0.120536680255323,
              (13, 4, "c"): -0.35460488704253545, (13, 5, "c"): -0.7485107481711012,
              (13, 6, "s"): 0.23931566428755768}
    for (P, m, w), v in expect.items():
        c, s = prime_cs("d", P, m)
        assert (c if w == "c" else s) == v, (P, m, w)
    assert pow2_cs("d", 64, 2, lowered=True)[1] == float.fromhex("0x1.8f8b83c69a60ap-3")
    assert pow2_cs("d", 64, 3, lowered=True)[1] == float.fromhex("0x1.294062ed59f05p-2")


def main():
    check_constants()
    part = sys.argv[1]
    if part in ("32fc", "64fc"):
        text = emit_pair_file(part)
    elif part in TAGS:
        text = emit_split_file(part)
    elif part == "order56_64f":
        text = emit_vector_file(part)
    elif part.startswith("order56_"):
        text = emit_pairs56_file(part.split("_")[1])
    elif part.startswith("real_"):
        text = emit_real_file(part)
    elif part == "decls":
        text = emit_decls()
    elif part == "tables":
        text = emit_tables()
    else:
        sys.exit(__doc__)
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
