#!/usr/bin/env python3
"""Writes every state that each pair of properties fixes, for the model's tests.

For a few hundred queries (a pair of T, P, V, u, h, s and x with a value of
each, a fluid and a branch) this finds the complete set of states of the
model that have those two values, in 50-digit arithmetic, independently of
the library's way of solving them.

The model (include/vdw/model/*.hpp): with A = 9/8, ZC = 3/8 and B the double
nearest 1/3, at temperature T and volume V (w = V - B)

    ZC P = T / w - A / V^2,
    u = cv T - A / V + h0,  h = u + ZC P V,  s = cv ln T + ln(ZC w) + s0,

with h0 and s0 shifted so that the datum, the saturated liquid at T = 1/2,
has the fluid's h0 and s0 (fluid.hpp).

Its saturation curve comes from Lekner's parametric form (saturation.cpp
and saturation_reference.py say how): every point of it, and everything
along it, is a closed form in the parameter y, from the critical point
(y = 0) to T = 0.01. Mixtures of quality x have the lever rule's V, u, h and
s at the saturation pressure.

What a pair may give (state.hpp): temperatures from 0.01 to 1e6, pressures
from the lowest saturation pressure (at T = 0.01) to 1e6. Below T = 1 the
stable branch gives liquids (V below the saturated liquid's), vapours (above
the saturated vapour's) and mixtures; from T = 1 up, supercritical states.
Asked for on the liquid branch, the pairs that take one give the liquid's
side of the isotherm out to its spinodal (any pressure down to the
spinodal's), on the vapour branch from the vapour spinodal on.

Every pair is a line of states (the given value of one property) on which
the other property must take its value: an isotherm, an isobar, an isochore,
the states of one u or one s in one phase (parametrised by ln(V - B) or
ln T), and the mixtures along the saturation curve (parametrised by y, with
x fixed or following from the first value). Each line is sampled densely,
with its known turning points added where a closed form gives them (the
spinodals, the saturated volumes, the inversion curve's volume); every
turn the samples show is found to full precision by golden-section search,
so that the line falls apart into monotonic stretches; each stretch whose
ends bracket the value gives one state, found by bisection to 1e-40.

With each state goes its conditioning: how far its T and V (relative) move
when the two values move by a unit of rounding of what they are made of
(the sum of the magnitudes of the terms of u, h or s; T, V and x
themselves; for P the magnitudes of the equation of state's two terms).

The queries come from states of every region, for the fluids cv = 1.5, 2.5,
3.7 (h0 = 0.7, s0 = -0.3 for one of them), 0.8 and 12: their two values
rounded to doubles. More come from the ends of lines and pieces (the
saturated states, spinodals, the range's ends), from turning points (a value
just inside and just beyond each extremum) and from the faults that a
50-digit search over all 21 pairs once found in the library (issue rows).

    /usr/bin/python3 tests/model/pairs_reference.py [--check] [FILE]

writes FILE (pairs_reference.inc beside this script by default), or with
--check computes every 25th query again and exits 1 unless it finds the
same states as the file holds. Needs mpmath (Debian: python3-mpmath); exits
77 without it.
"""
import math
import sys
from pathlib import Path

try:
    from mpmath import mp, mpf, cosh, exp, log, nstr, polyroots, sinh
except ImportError:
    print("pairs_reference.py: needs mpmath (apt-get install python3-mpmath)", file=sys.stderr)
    sys.exit(77)

# Cold liquids need this many: at T = 0.01 a saturated liquid's pressure,
# 7e-146, is the difference of two terms near 27, and a liquid a rounding
# away from saturation is told from a metastable one only by it.
mp.dps = 170

A, ZC = mpf(9) / 8, mpf(3) / 8
B = mpf(1 / 3)  # the double nearest 1/3, exactly
T_LOWEST, T_HIGHEST = mpf(0.01), mpf(1e6)
P_LOWEST, P_HIGHEST = mpf(float.fromhex("0x1.ca9401f76c960p-483")), mpf(1e6)
EPS = mpf(2) ** -52

# Property letters in the order of vdw::Property.
INDEX = {"T": 0, "P": 1, "V": 2, "u": 3, "h": 4, "s": 5, "x": 8}
PAIRS = ["TP", "TV", "Tu", "Th", "Ts", "Tx", "PV", "Pu", "Ph", "Ps", "Px", "Vu", "Vh", "Vs", "Vx",
         "uh", "us", "ux", "hs", "hx", "sx"]
BRANCHES = {"TP", "TV", "Tu", "Th", "Ts", "PV"}
PHASES = {"liquid": 0, "vapour": 1, "two_phase": 2, "supercritical": 3, "metastable_liquid": 4,
          "metastable_vapour": 5}
STABLE, LIQUID, VAPOUR = 0, 1, 2


class Fluid:
    """The fluid Fluid{cv, h0, s0}: h and s measured from the datum, the
    saturated liquid at T = 1/2, which has h = h0 and s = s0 (fluid.hpp).
    Here h0 and s0 are the offsets from the ideal gas's zero that give that."""

    def __init__(self, cv, h0=0.0, s0=0.0):
        self.cv = mpf(cv)
        self.key = (cv, h0, s0)
        h_d, s_d = datum(self.cv)
        self.h0, self.s0 = mpf(h0) - h_d, mpf(s0) - s_d


DATUM_VF = []  # the saturated liquid's volume at T = 1/2, found once


def datum(cv):
    """The saturated liquid's h and s at T = 1/2, from the ideal gas's zero."""
    T = mpf(1) / 2
    if not DATUM_VF:
        DATUM_VF.append(saturation_at(T)[1])
    Vf = DATUM_VF[0]
    w = Vf - B
    return cv * T + T * Vf / w - 2 * A / Vf, cv * log(T) + log(ZC * w)


# --- one phase ----------------------------------------------------------------

def exact(*terms):
    """The sum of products of doubles, exactly: without it the ideal gas's
    part of u or h would swallow the small rest far out on a thin vapour's
    isotherm, where the two differ by 1e-146."""
    with mp.workprec(4000):
        total = mpf(0)
        for t in terms:
            total += t if not isinstance(t, tuple) else t[0] * t[1]
    return total


def residual(fl, p, T, V, value):
    """Property p at (T, V), less the value: for u and h on an isotherm (T a
    double) the ideal gas's part less the value exactly, then the rest."""
    w = V - B
    if p == "u":
        return exact((fl.cv, T), fl.h0, -value) - A / V
    if p == "h":
        return exact((fl.cv + 1, T), fl.h0, -value) + (T * B / w - 2 * A / V)
    return One(fl, T, V).value(p) - value


def pressure(T, V):
    return (T / (V - B) - A / V / V) / ZC


class One:
    """The one-phase state at (T, V), w = V - B (given where V cannot hold
    all its digits)."""

    def __init__(self, fl, T, V, w=None):
        self.T, self.V = T, V
        w = V - B if w is None else w
        self.w = w
        # A cold liquid's pressure is the difference of two terms 1e147
        # times its size (at T = 0.01): in 250 digits.
        with mp.workdps(mp.dps + 100):
            self.P = +((T / w - A / V / V) / ZC)
        self.u = fl.cv * T - A / V + fl.h0
        self.h = fl.cv * T + T * V / w - 2 * A / V + fl.h0
        self.s = fl.cv * log(T) + log(ZC * w) + fl.s0
        self.x = None
        self.scale = {"T": abs(T), "V": V, "P": (T / w + A / V / V) / ZC, "x": mpf(1),
                      "u": fl.cv * T + A / V + abs(fl.h0)}
        self.scale["h"] = self.scale["u"] + T * V / w + A / V
        self.scale["s"] = fl.cv * abs(log(T)) + abs(log(ZC * w)) + abs(fl.s0)

    def value(self, p):
        return getattr(self, p)


# --- the saturation curve, in Lekner's parameter y ------------------------------

def lekner(y):
    """T, P, Vf, Vg at parameter y > 0, in the model's units."""
    extra = 20 + (int(-2 * math.log10(float(y))) if y < 1 else 0)
    with mp.workdps(mp.dps + extra):
        y = mpf(y)
        c, s = cosh(y), sinh(y)
        f = (y * c - s) / (s * c - y)
        Fl, Fv = f * exp(y), f * exp(-y)
        G2 = ((1 + Fl) * (1 + Fv)) ** 2
        t = 27 * (Fl + Fv + 2 * Fl * Fv) / (8 * G2)
        p = 27 * Fl * Fv * (1 - Fl * Fv) / G2
        result = (t / (3 * B), p / (9 * B * B), B * (1 + 1 / Fl), B * (1 + 1 / Fv))
    return tuple(+v for v in result)


def bisect(g, lo, hi, tol=None):
    """The root of g in [lo, hi], g(lo) and g(hi) of opposite signs (or zero)."""
    glo, ghi = g(lo), g(hi)
    if glo == 0:
        return lo
    if ghi == 0:
        return hi
    assert (glo < 0) != (ghi < 0), (lo, hi, glo, ghi)
    tol = tol if tol is not None else mpf(10) ** -(mp.dps - 10) * (abs(lo) + abs(hi))
    # Illinois steps, with halving when they stall.
    a, b, fa, fb, side = lo, hi, glo, ghi, 0
    for _ in range(400):
        if abs(b - a) <= tol:
            break
        c = (a * fb - b * fa) / (fb - fa)
        if not (min(a, b) < c < max(a, b)) or side >= 3:
            c = (a + b) / 2
            side = 0
        fc = g(c)
        if fc == 0:
            return c
        if (fc < 0) == (fa < 0):
            a, fa = c, fc
            if side < 0:
                fb /= 2
            side = side - 1 if side <= 0 else -1
        else:
            b, fb = c, fc
            if side > 0:
                fa /= 2
            side = side + 1 if side >= 0 else 1
        if abs(side) >= 3:
            side = 3
    return (a + b) / 2


Y_LOWEST = None  # y at T = 0.01


def y_at_temperature(T):
    return bisect(lambda y: lekner(y)[0] - T, mpf(10) ** -12, mpf(400))


def y_at_pressure(P):
    return bisect(lambda y: lekner(y)[1] - P, mpf(10) ** -12, mpf(400))


def saturation_at(T):
    T, P, Vf, Vg = lekner(y_at_temperature(T))
    return P, Vf, Vg


class Mix:
    """The mixture of quality x at parameter y."""

    def __init__(self, fl, y, x, sat=None):
        self.y = y
        self.T, self.P, Vf, Vg = sat if sat is not None else lekner(y)
        self.Vf, self.Vg, self.x = Vf, Vg, x
        f, g = One(fl, self.T, Vf), One(fl, self.T, Vg)
        f.P = g.P = self.P
        f.h = f.u + ZC * self.P * Vf
        g.h = g.u + ZC * self.P * Vg
        self.V = (1 - x) * Vf + x * Vg
        self.u = (1 - x) * f.u + x * g.u
        self.h = (1 - x) * f.h + x * g.h
        self.s = (1 - x) * f.s + x * g.s
        self.scale = {k: (1 - x) * f.scale[k] + x * g.scale[k] for k in f.scale}
        # The saturation pressure is given to its own rounding, not the
        # equation of state's.
        self.scale["P"], self.scale["x"] = self.P, mpf(1)

    def value(self, p):
        return getattr(self, p)


def spinodal(T):
    """The liquid's and the vapour's spinodal volumes below the critical
    temperature: (dP/dV)_T = 0, T V^3 = 2 A (V - B)^2."""
    roots = polyroots([T, -2 * A, 4 * A * B, -2 * A * B * B], maxsteps=200, extraprec=200)
    real = sorted(r.real for r in roots if abs(r.imag) < mpf(10) ** -30 and r.real > B)
    return real[0], real[-1]


def volumes_at(T, P):
    """Every V > B with P(T, V) = P: the equation of state falls with V but
    between the spinodals, where it rises."""
    T_critical = 1 / (3 * B)
    ends = [B, B + mpf(10) ** 200]
    if T < T_critical:
        Vl, Vv = spinodal(T)
        ends = [B, Vl, Vv, B + mpf(10) ** 200]
    out = []
    for a, b in zip(ends, ends[1:]):
        def g(t):
            with mp.workdps(mp.dps + 100):
                w = exp(t)
                return +((T / w - A / (B + w) ** 2) / ZC - P)
        ta = log(a - B) if a > B else mpf(-100)
        tb = log(b - B)
        ga, gb = g(ta), g(tb)
        if ga == 0 or gb == 0 or (ga < 0) != (gb < 0):
            out.append(B + exp(bisect(g, ta, tb)))
    return out


# --- lines -------------------------------------------------------------------

def turning_point(g, a, b, sign):
    """The extremum of g in [a, b] (a maximum for sign +1): golden section."""
    r = (mpf(5).sqrt() - 1) / 2
    c, d = b - r * (b - a), a + r * (b - a)
    fc, fd = sign * g(c), sign * g(d)
    for _ in range(240):
        if abs(b - a) <= mpf(10) ** -(mp.dps // 2) * (abs(a) + abs(b) + mpf(10) ** -30):
            break
        if fc > fd:
            b, d, fd = d, c, fc
            c = b - r * (b - a)
            fc = sign * g(c)
        else:
            a, c, fc = c, d, fd
            d = a + r * (b - a)
            fd = sign * g(d)
    return c if fc > fd else d


TURNS = None  # a list to collect every turn's g into, where one is wanted


def roots_on_line(g, lo, hi, n, extra=()):
    """Every t in [lo, hi] with g(t) = 0, g smooth there."""
    ts = sorted(set([lo + (hi - lo) * i / n for i in range(n + 1)] +
                    [e for e in extra if lo < e < hi]))
    vs = [g(t) for t in ts]
    # Turns: each sampled extremum refined, so that the line is monotonic
    # between neighbours.
    points = [(ts[0], vs[0])]
    for i in range(1, len(ts) - 1):
        a, b = vs[i] - vs[i - 1], vs[i + 1] - vs[i]
        if a * b < 0:
            t = turning_point(g, ts[i - 1], ts[i + 1], 1 if a > 0 else -1)
            if TURNS is not None:
                TURNS.append(g(t))
            if t < ts[i]:
                points.append((t, g(t)))
                points.append((ts[i], vs[i]))
            else:
                points.append((ts[i], vs[i]))
                points.append((t, g(t)))
        else:
            points.append((ts[i], vs[i]))
    points.append((ts[-1], vs[-1]))
    found = []
    for i, (t, v) in enumerate(points):
        if v == 0:
            found.append(t)
            continue
        if i + 1 < len(points) and (v < 0) != (points[i + 1][1] < 0) and points[i + 1][1] != 0:
            found.append(bisect(g, t, points[i + 1][0]))
    return found


def piece_ends(x_of, lo, hi, n):
    """The stretches of [lo, hi] where 0 <= x_of(t) <= 1."""
    ts = [lo + (hi - lo) * i / n for i in range(n + 1)]
    inside = [0 <= x_of(t) <= 1 for t in ts]
    edges = []
    for i in range(n):
        if inside[i] != inside[i + 1]:
            xa, xb = x_of(ts[i]), x_of(ts[i + 1])
            bound = 0 if (xa < 0) != (xb < 0) else 1
            edges.append(bisect(lambda t: x_of(t) - bound, ts[i], ts[i + 1]))
    pieces, start = [], (lo if inside[0] else None)
    for e in edges:
        if start is None:
            start = e
        else:
            pieces.append((start, e))
            start = None
    if start is not None:
        pieces.append((start, hi))
    return pieces


# --- which states count --------------------------------------------------------

def one_phase_state(fl, T, V, branch, w=None):
    """The one-phase state at (T, V) with its phase, or None where the pair
    does not give it (outside the ranges, between the saturated volumes on
    the stable branch, past the spinodal on another)."""
    if not (T_LOWEST <= T <= T_HIGHEST) or not V > B:
        return None
    st = One(fl, T, V, w)
    if st.P > P_HIGHEST:
        return None
    if T >= 1:
        if st.P < P_LOWEST:
            return None
        st.phase = "supercritical"
        return st
    Psat, Vf, Vg = saturation_at(T)
    if branch == STABLE:
        # A cold liquid's volume lies closer to Vf than 50 digits tell (at
        # T = 0.02 and 1.01 times the saturation pressure, 1e-54 relative):
        # its pressure, in 250 digits, says which side it is on.
        Vl, Vv = spinodal(T)
        if V <= Vl and st.P > Psat:
            st.phase = "liquid"
        elif V >= Vv and st.P < Psat and st.P >= P_LOWEST:
            st.phase = "vapour"
        else:
            return None
        return st
    Vl, Vv = spinodal(T)
    if branch == LIQUID:
        if V > Vl:
            return None
        st.phase = "liquid" if V <= Vf else "metastable_liquid"
        return st
    if V < Vv or st.P < P_LOWEST:
        return None
    st.phase = "vapour" if V >= Vg else "metastable_vapour"
    return st


def mixture_state(fl, y, x):
    if not (0 <= x <= 1) or y > Y_LOWEST:
        return None
    st = Mix(fl, y, x)
    if st.T >= 1:
        return None
    st.phase = "two_phase"
    return st


# --- each pair --------------------------------------------------------------------

N_ONE = 480  # samples of a one-phase line
N_SAT = 320  # samples of the saturation curve


def log_w_range():
    return mpf(-80), mpf(360)


def solve_isotherm(fl, T, p, value, branch):
    """T with u, h or s."""
    out = []
    lo, hi = log_w_range()
    extra = []
    if T < 1:
        _, Vf, Vg = saturation_at(T)
        Vl, Vv = spinodal(T)
        extra = [log(V - B) for V in (Vf, Vg, Vl, Vv)]
    if 2 * A / B > T:  # h has its least value on the inversion curve
        extra.append(log(B / (1 - (T * B / (2 * A)).sqrt()) - B))
    for t in roots_on_line(lambda t: residual(fl, p, T, B + exp(t), value), lo, hi, N_ONE, extra):
        st = one_phase_state(fl, T, B + exp(t), branch)
        if st is not None:
            out.append(st)
    if branch == STABLE and T_LOWEST <= T < 1:
        y = y_at_temperature(T)
        sat = lekner(y)
        st = mixture_of(fl, y, sat, p, value)
        if st is not None:
            out.append(st)
    return out


def mixture_of(fl, y, sat, p, value):
    """The mixture at y whose property p has the value: the saturated phase
    itself where the value lies within four units of its rounding beyond it
    (as where a line has a kink at a saturated state, solve_saturation)."""
    f, g = Mix(fl, y, 0, sat), Mix(fl, y, 1, sat)
    x = (value - f.value(p)) / (g.value(p) - f.value(p))
    if x < 0 and abs(value - f.value(p)) <= 4 * EPS * f.scale[p]:
        x = mpf(0)
    if x > 1 and abs(value - g.value(p)) <= 4 * EPS * g.scale[p]:
        x = mpf(1)
    return mixture_state(fl, y, x) if 0 <= x <= 1 else None


def solve_isobar(fl, P, p, value):
    """P with u, h or s (and P with V where T comes from the equation of state)."""
    out = []
    lo, hi = log_w_range()

    def T_at(t):
        w = exp(t)
        V = B + w
        return w * (ZC * P + A / V / V)

    extra = []
    if P < 1:
        y = y_at_pressure(P)
        sat = lekner(y)
        extra = [log(sat[2] - B), log(sat[3] - B)]
    for t in roots_on_line(lambda t: One(fl, T_at(t), B + exp(t)).value(p) - value, lo, hi, N_ONE,
                           extra):
        st = one_phase_state(fl, T_at(t), B + exp(t), STABLE)
        if st is not None:
            out.append(st)
    if P_LOWEST <= P < 1:
        st = mixture_of(fl, y, sat, p, value)
        if st is not None:
            out.append(st)
    return out


def sat_samples():
    lo, hi = log(mpf(10) ** -9), log(Y_LOWEST)
    return lo, hi


def solve_saturation(fl, x_of, p, value, extra_y=()):
    """Mixtures along the saturation curve where x_of(y) (None: given x) is
    in [0, 1] and property p has the value."""
    lo, hi = sat_samples()
    out = []

    def mix(t):
        y = exp(t)
        sat = lekner(y)
        return y, sat

    def g(t):
        y, sat = mix(t)
        x = x_of(y, sat)
        return Mix(fl, y, x, sat).value(p) - value

    def x_t(t):
        y, sat = mix(t)
        return x_of(y, sat)

    for a, b in piece_ends(x_t, lo, hi, N_SAT):
        for t in roots_on_line(g, a, b, N_SAT, [log(y) for y in extra_y]):
            y = exp(t)
            x = x_of(y, lekner(y))
            x = min(max(x, mpf(0)), mpf(1))
            st = mixture_state(fl, y, x)
            if st is not None:
                out.append(st)
        # Where x follows from the first value, a piece ends at a saturated
        # state, where the line has a kink: the rounded values of that
        # state may lie a rounding off both the one-phase line and the
        # mixtures'. Within four units of rounding the saturated state is
        # one of the pair's.
        for t in (a, b):
            y = exp(t)
            x = x_of(y, lekner(y))
            if abs(x) > mpf(10) ** -30 and abs(x - 1) > mpf(10) ** -30:
                continue
            st = mixture_state(fl, y, mpf(0) if abs(x) < mpf(1) / 2 else mpf(1))
            if st is not None and abs(st.value(p) - value) <= 4 * EPS * st.scale[p]:
                out.append(st)
    return out


def solve_isochore(fl, V, p, value):
    if p == "x":
        return solve_saturation(fl, lambda y, sat: value, "V", V)
    out = []
    lo, hi = log(T_LOWEST), log(T_HIGHEST)
    for t in roots_on_line(lambda t: One(fl, exp(t), V).value(p) - value, lo, hi, N_ONE):
        st = one_phase_state(fl, exp(t), V, STABLE)
        if st is not None:
            out.append(st)

    def x_of(y, sat):
        return (V - sat[2]) / (sat[3] - sat[2])

    return out + solve_saturation(fl, x_of, p, value)


def solve_constant_u(fl, u, p, value):
    out = []
    lo, hi = log_w_range()

    def T_at(t):
        return (u - fl.h0 + A / (B + exp(t))) / fl.cv

    def g(t):
        w = exp(t)
        V = B + w
        if p == "h":
            # cv (h - value), h = u + T V / w - A / V with T = (u - h0 + A / V) / cv,
            # the part made of doubles first.
            u_own = exact(u, -fl.h0)
            return exact((fl.cv, u), (-fl.cv, value), u_own) + (u_own * B + A) / w - fl.cv * A / V
        return One(fl, T_at(t), V).value(p) - value

    # Where T stays positive: w above A / (cv T_LOWEST - u_own) - B once that
    # is positive.
    floor = A / (fl.cv * T_LOWEST / 2 - (u - fl.h0)) - B if fl.cv * T_LOWEST / 2 > u - fl.h0 else None
    if floor is not None and floor > 0:
        hi = min(hi, log(floor))
    ceiling = A / (fl.cv * T_HIGHEST * 2 - (u - fl.h0)) - B
    if ceiling > 0:
        lo = max(lo, log(ceiling))
    for t in roots_on_line(g, lo, hi, N_ONE):
        st = one_phase_state(fl, T_at(t), B + exp(t), STABLE)
        if st is not None:
            out.append(st)

    def x_of(y, sat):
        T, _, Vf, Vg = sat
        uf, ug = fl.cv * T - A / Vf + fl.h0, fl.cv * T - A / Vg + fl.h0
        return (u - uf) / (ug - uf)

    return out + solve_saturation(fl, x_of, p, value)


def solve_hs(fl, h, s):
    out = []

    def w_at(t):
        return exp(s - fl.s0 - fl.cv * t) / ZC

    lo, hi = log(T_LOWEST), log(T_HIGHEST)
    for t in roots_on_line(lambda t: One(fl, exp(t), B + w_at(t), w_at(t)).h - h, lo, hi, N_ONE):
        st = one_phase_state(fl, exp(t), B + w_at(t), STABLE, w_at(t))
        if st is not None:
            out.append(st)

    def x_of(y, sat):
        T, _, Vf, Vg = sat
        sf, sg = One(fl, T, Vf).s, One(fl, T, Vg).s
        return (s - sf) / (sg - sf)

    return out + solve_saturation(fl, x_of, "h", h)


def solve(fl, pair, a, b, branch):
    """Every state of the pair's values a and b (mpf), unsorted."""
    first, second = pair[0], pair[1]
    if first == "T":
        T = a
        if not (T_LOWEST <= T <= T_HIGHEST):
            return []
        if second == "P":
            out = []
            for V in volumes_at(T, b):
                st = one_phase_state(fl, T, V, branch)
                if st is not None and (b > 0 or branch == LIQUID):
                    out.append(st)
            return out
        if second == "V":
            if branch == STABLE and T < 1:
                y = y_at_temperature(T)
                sat = lekner(y)
                if sat[2] <= b <= sat[3]:
                    return [mixture_state(fl, y, (b - sat[2]) / (sat[3] - sat[2]))]
            st = one_phase_state(fl, T, b, branch)
            return [st] if st is not None else []
        if second == "x":
            return [mixture_state(fl, y_at_temperature(T), b)] if T < 1 else []
        return solve_isotherm(fl, T, second, b, branch)
    if first == "P":
        P = a
        if second == "V":
            V = b
            if not V > B:
                return []
            if branch == STABLE and P_LOWEST <= P < 1:
                y = y_at_pressure(P)
                sat = lekner(y)
                if sat[2] <= V <= sat[3]:
                    return [mixture_state(fl, y, (V - sat[2]) / (sat[3] - sat[2]))]
            T = (V - B) * (ZC * P + A / V / V)
            st = one_phase_state(fl, T, V, branch) if T > 0 else None
            return [st] if st is not None and (P > 0 or branch == LIQUID) else []
        if not (P_LOWEST <= P <= P_HIGHEST):
            return []
        if second == "x":
            return [mixture_state(fl, y_at_pressure(P), b)] if P < 1 else []
        return solve_isobar(fl, P, second, b)
    if first == "V":
        return solve_isochore(fl, a, second, b)
    if first == "u":
        if second == "x":
            return solve_saturation(fl, lambda y, sat: b, "u", a)
        return solve_constant_u(fl, a, second, b)
    if first == "h":
        if second == "s":
            return solve_hs(fl, a, b)
        return solve_saturation(fl, lambda y, sat: b, "h", a)
    return solve_saturation(fl, lambda y, sat: b, "s", a)


def same_state(p, q):
    """One state found twice: where two pieces meet, or a saturated state
    found from both sides (solve_saturation)."""
    return abs(p.T - q.T) <= mpf(10) ** -10 * p.T and abs(p.V - q.V) <= mpf(10) ** -10 * p.V


def complete(fl, pair, a, b, branch):
    """The states, each once, in order of T then V."""
    found = []
    for st in solve(fl, pair, mpf(a), mpf(b), branch):
        if st is None:
            continue
        # A one-phase state at a saturated volume is that saturated state.
        if not any(same_state(st, o) for o in found):
            found.append(st)
    return sorted(found, key=lambda st: (st.T, st.V))


# --- conditioning -----------------------------------------------------------------

def one_phase_slopes(fl, T, V, w):
    """Each property's derivatives in T and V at a one-phase state."""
    return {"T": (mpf(1), mpf(0)), "V": (mpf(0), mpf(1)),
            "P": (1 / (ZC * w), (-T / (w * w) + 2 * A / V ** 3) / ZC),
            "u": (fl.cv, A / V / V), "h": (fl.cv + V / w, -T * B / (w * w) + 2 * A / V / V),
            "s": (fl.cv / T, 1 / w)}


def conditioning(fl, pair, st):
    """How far T and V move, relative, for a unit of rounding in each value:
    the inverse of the pair's Jacobian over (T, V) in one phase, over (y, x)
    in two, in 250 digits (a liquid at low pressure has a u and s so nearly
    tied along its lines that the Jacobian's determinant is its pressure)."""
    first, second = pair[0], pair[1]
    with mp.workdps(mp.dps + 100):
        if st.phase == "two_phase":
            y, x = st.y, st.x
            step = mpf(10) ** -30 * y
            plus, minus = Mix(fl, y + step, x), Mix(fl, y - step, x)
            f, g = Mix(fl, y, 0), Mix(fl, y, 1)

            def slopes(p):
                if p == "x":
                    return (mpf(0), mpf(1))
                along = (plus.value(p) - minus.value(p)) / (2 * step)
                across = 0 if p in "TP" else g.value(p) - f.value(p)
                return (along, across)
        else:
            table = one_phase_slopes(fl, st.T, st.V, st.w)

            def slopes(p):
                return table[p]
        J = [slopes(first), slopes(second)]
        det = J[0][0] * J[1][1] - J[0][1] * J[1][0]
        if det == 0:
            return mp.inf, mp.inf
        d = [EPS * st.scale[first], EPS * st.scale[second]]
        # The first variable's and the second's moves.
        d0 = (abs(J[1][1]) * d[0] + abs(J[0][1]) * d[1]) / abs(det)
        d1 = (abs(J[1][0]) * d[0] + abs(J[0][0]) * d[1]) / abs(det)
        if st.phase == "two_phase":
            T_y = (plus.T - minus.T) / (2 * step)
            V_y = (plus.V - minus.V) / (2 * step)
            return +(abs(T_y) * d0 / st.T), +((abs(V_y) * d0 + (st.Vg - st.Vf) * d1) / st.V)
        return +(d0 / st.T), +(d1 / st.V)


# --- the queries --------------------------------------------------------------------

FLUIDS = [(1.5, 0.0, 0.0), (2.5, 0.7, -0.3), (3.7, 0.0, 0.0), (0.8, 0.0, 0.0), (12.0, 0.0, 0.0)]


def state_TP(fl, T, P, branch=STABLE):
    T, P = mpf(T), mpf(P)
    real = volumes_at(T, P)
    if T >= 1:
        V = real[0]
    elif branch == LIQUID or (branch == STABLE and P > saturation_at(T)[0]):
        V = real[0]
    else:
        V = real[-1]
    return One(fl, T, V)


def state_Tx(fl, T, x):
    return Mix(fl, y_at_temperature(mpf(T)), mpf(x))


def sources(fl):
    """(region, state, branch) over every region."""
    out = []
    for T in (0.02, 0.3, 0.7, 0.85, 0.97):
        Psat = saturation_at(mpf(T))[0]
        for f in (1.01, 3, 1e3):
            out.append(("liquid", state_TP(fl, T, Psat * f), STABLE))
        for f in (0.99, 0.3, 1e-3):
            out.append(("vapour", state_TP(fl, T, Psat * f), STABLE))
    out.append(("liquid", state_TP(fl, 0.5, 1e6), STABLE))
    out.append(("liquid", state_TP(fl, 0.01, 1e6), STABLE))
    out.append(("liquid", state_TP(fl, 0.01, 1e-3), STABLE))
    for T, P in ((0.5, 1e-30), (0.5, 1e-100), (0.05, 1e-40), (0.01, 1e-145), (3, 1e-60)):
        out.append(("dilute", state_TP(fl, T, P), STABLE))
    for T in (0.01, 0.05, 0.3, 0.6, 0.9, 0.99, 0.9999):
        for x in (0, 0.02, 0.5, 0.54, 0.9, 1):
            out.append(("two_phase", state_Tx(fl, T, x), STABLE))
    for T in (1, 1.01, 2, 7, 1e3, 1e6):
        for P in (1e-6, 0.5, 1, 10, 1e6):
            out.append(("supercritical", state_TP(fl, T, P), STABLE))
    for T in (0.995, 0.999):
        for P in (0.98, 1.02):
            out.append(("near_critical", state_TP(fl, T, saturation_at(mpf(T))[0] * P), STABLE))
    for T in (0.3, 0.49, 0.8, 0.95):
        _, Vf, Vg = saturation_at(mpf(T))
        Vl, Vv = spinodal(mpf(T))
        for f in (0.01, 0.5, 0.99, 1):
            out.append(("metastable_liquid", One(fl, mpf(T), Vf + f * (Vl - Vf)), LIQUID))
            out.append(("metastable_vapour", One(fl, mpf(T), Vg + f * (Vv - Vg)), VAPOUR))
    return out


def takes(pair, st, branch):
    if branch != STABLE and pair not in BRANCHES:
        return False
    if "x" in pair and st.x is None:
        return False
    if pair == "TP" and st.x is not None:
        return False  # the saturation line: V not fixed
    return True


def queries():
    """(region, fluid, pair, a, b, branch), a and b doubles."""
    rows = []
    for k, key in enumerate(FLUIDS):
        fl = Fluid(*key)
        all_states = sources(fl)
        regions = sorted(set(r for r, _, _ in all_states))
        for j, pair in enumerate(PAIRS):
            for region in regions:
                mine = [(st, br) for r, st, br in all_states if r == region and takes(pair, st, br)]
                if not mine:
                    continue
                # A few of each region, a different few for each pair and fluid.
                count = 3 if region in ("two_phase", "supercritical") else 2
                for i in range(min(count, len(mine))):
                    st, br = mine[(7 * j + 5 * k + i * (len(mine) // count + 1)) % len(mine)]
                    a, b = float(st.value(pair[0])), float(st.value(pair[1]))
                    rows.append((region, key, pair, a, b, br))
    rows += turning_queries()
    rows += issue_queries()
    return rows


def turning_queries():
    """Values just inside and just beyond each turn of a line: two states
    close together, or none."""
    global TURNS
    lines = [("Th", 0.8, STABLE), ("Th", 0.9, STABLE), ("Th", 2.0, STABLE), ("Th", 0.5, LIQUID),
             ("Th", 0.78, STABLE), ("xV", 0.1, STABLE), ("xV", 0.3, STABLE), ("xV", 0.45, STABLE),
             ("xu", 0.6, STABLE), ("xu", 0.95, STABLE), ("xh", 0.6, STABLE), ("xh", 0.9, STABLE),
             ("xs", 0.3, STABLE), ("xs", 0.56, STABLE), ("xs", 0.7, STABLE), ("xs", 0.8, STABLE),
             ("uh", -1.0, STABLE), ("uh", 0.5, STABLE), ("uh", 1.0, STABLE), ("uh", 2.0, STABLE)]
    rows = []
    for key in FLUIDS[:3]:
        fl = Fluid(*key)
        for line, a, branch in lines:
            TURNS = []
            pair = line if line[0] != "x" else line[1] + "x"
            # (V, x) along the saturation curve at the given x.
            probe = mpf(-1234.5)  # any value: the turns are what is wanted
            if line[0] == "x":
                solve(fl, pair, probe, mpf(a), branch)
            else:
                solve(fl, pair, mpf(a), probe, branch)
            turns, TURNS = TURNS, None
            for g in turns:
                E = g + probe
                for rel in (1e-9, -1e-9, 1e-12, -1e-12):
                    value = float(E + rel * max(abs(E), mpf(1)))
                    if line[0] == "x":
                        rows.append(("turn", key, pair, value, a, branch))
                    else:
                        rows.append(("turn", key, pair, a, value, branch))
    return rows


def issue_queries():
    """The rows of the faults once found in the library."""
    f15, f25, f37, f25o = (1.5, 0.0, 0.0), (2.5, 0.0, 0.0), (3.7, 0.0, 0.0), (2.5, 0.7, -0.3)
    rows = [
        (f25, "Th", 0.8335, 1.6028025559729155, STABLE),
        (f25, "Th", 0.8335, 1.6028025559729155, LIQUID),
        (f25, "TV", 0.8335, 0.4944, STABLE),
        (f15, "ux", 0.37707434482885815, 0.54, STABLE),
        (f15, "hx", 0.7534166774337925, 0.54, STABLE),
        (f25, "hx", 0.7534166774337925, 0.54, STABLE),
        (f25, "sx", -1.381770273787873, 0.54, STABLE),
        (f37, "Th", 0.08503568713489894, -4.918642802108908, LIQUID),
        (f15, "PV", 5.263505136906556e-19, 3.6290116296039224e+16, STABLE),
        (f15, "TV", 0.49028790244287435, 0.4047643837748888, LIQUID),
        (f15, "TP", 0.49028790244287435, -0.0077479, LIQUID),
        (f37, "sx", -1.2719565092968104, 0.7146727887203943, STABLE),
        (f25o, "Tu", 0.01, -2.6399701934758788, STABLE),
    ]
    out = [("issue", key, pair, a, b, br) for key, pair, a, b, br in rows]
    # (P, V) of the liquid under tension above, and the wet state at low T.
    st = One(Fluid(*f15), mpf(0.49028790244287435), mpf(0.4047643837748888))
    out.append(("issue", f15, "PV", float(st.P), 0.4047643837748888, LIQUID))
    wet = state_Tx(Fluid(*f15), 0.07440212656150653, 0.09627406955829709)
    out.append(("issue", f15, "PV", float(wet.P), float(wet.V), STABLE))
    # (V, x) at low T, where x is asked to the last bit.
    for T in (0.012, 0.03):
        cold = state_Tx(Fluid(*f15), T, 0.3)
        out.append(("issue", f15, "Vx", float(cold.V), 0.3, STABLE))
    # (P, u) in the compressed liquid, which the tests hold to its
    # conditioning itself.
    for key in (f15, f25o, f37):
        fl = Fluid(*key)
        for T in (0.02, 0.1, 0.3, 0.6, 0.9):
            for P in (1.0, 1e2, 1e4, 3e5):
                st = state_TP(fl, T, P)
                out.append(("compressed", key, "Pu", P, float(st.u), STABLE))
    return out


# --- the table ----------------------------------------------------------------------

def digits(x):
    if x is None:
        return "kNaN"
    if x == mp.inf:
        return "kInf"
    return nstr(x, 21, min_fixed=-5, max_fixed=5, strip_zeros=False).replace("e+", "e")


def row(query):
    global Y_LOWEST
    region, key, pair, a, b, branch = query
    fl = Fluid(*key)
    states = complete(fl, pair, a, b, branch)
    parts = []
    for st in states:
        cT, cV = conditioning(fl, pair, st)
        parts.append("{%s, %s, %s, %d, %s, %s}" % (digits(st.T), digits(st.V), digits(st.x),
                                                 PHASES[st.phase], digits(cT), digits(cV)))
    assert len(parts) <= 4, query
    return '    {"%s", %r, %r, %r, %d, %r, %d, %r, %d, %d, {%s}},' % (
        region, key[0], key[1], key[2], INDEX[pair[0]], a, INDEX[pair[1]], b, branch,
        len(parts), ", ".join(parts))


def setup():
    global Y_LOWEST
    Y_LOWEST = y_at_temperature(T_LOWEST)


def table(rows, every=1):
    lines = ["// Written by pairs_reference.py, which says how; do not edit.",
             "// Each row: the region, the fluid (cv, h0, s0), the pair (first, a, second, b",
             "// as vdw::Property), the branch (0 stable, 1 liquid, 2 vapour), the number of",
             "// states, and each state's T, V, x (NaN in one phase), phase (as vdw::Phase)",
             "// and how far a unit of rounding of the pair's values moves T and V, relative."]
    for i, q in enumerate(rows):
        if i % every == 0:
            lines.append(row(q))
    return lines


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    path = Path(files[0]) if files else Path(__file__).parent / "pairs_reference.inc"
    setup()
    rows = queries()
    if not check:
        path.write_text("\n".join(table(rows)) + "\n")
        print(f"{path}: {len(rows)} queries")
        return 0
    every = 25
    held = [line for line in path.read_text().splitlines() if line.startswith("    {")]
    if len(held) != len(rows):
        print(f"{path} holds {len(held)} queries, pairs_reference.py makes {len(rows)}", file=sys.stderr)
        return 1
    fresh = table(rows, every)[5:]
    for line, i in zip(fresh, range(0, len(rows), every)):
        if held[i] != line:
            print(f"query {i} differs:\n  held     {held[i]}\n  computed {line}", file=sys.stderr)
            return 1
    print(f"{path}: {len(fresh)} of {len(rows)} queries as computed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
