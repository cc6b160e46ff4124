#!/usr/bin/env python3
"""Writes the exact residual Helmholtz energies and curve states that the model's tests check against.

Residual Helmholtz energy, in units of R Tc, of the model whose pressure is
P = (T / (V - B) - A / V^2) / ZC:

    a_r(T, V) = -T ln((V - B) / V) - A / V,

and its derivatives a_T, a_V, a_TV, a_VV, taken by mpmath's numerical
differentiation of that definition in 100-digit arithmetic (so no derivative
written by hand is shared with the library). Beside each value, its scale: the
sum of the sizes of the same derivative of the two terms, which is what a
double computation of the sum can be held to.

On three curves, at a list of temperatures T (doubles, as C++ literals of them
give), the state solved from its defining condition in the model's own
variables, with Newton's method started from the curve's closed form (the
two must agree to 1e-40, so that two routes meet):

    spinodal    (dP/dV)_T = 0              both roots, liquid and vapour
    inversion   T (dP/dT)_V + V (dP/dV)_T = 0, which is T (dV/dT)_P = V
    Boyle       P + V (dP/dV)_T = 0,           which is (dZ/dP)_T = 0

and, for the record, where the inversion and Boyle curves leave the
metastable liquid: the temperature at which each meets the saturation curve
(from its parametric form, Lekner 1982).

    /usr/bin/python3 tests/model/curves_reference.py [--check] [DIR]

writes helmholtz_reference.inc and curves_reference.inc in DIR (beside this
script by default), or with --check compares them with what it would write
and exits 1 if they differ. Needs mpmath (Debian: python3-mpmath); exits 77 without it.
"""
import sys
from pathlib import Path

try:
    from mpmath import mp, mpf, sqrt, log, exp, cos, acos, cosh, sinh, pi, diff, findroot, nstr
except ImportError:
    print("curves_reference.py: needs mpmath (apt-get install python3-mpmath)", file=sys.stderr)
    sys.exit(77)

# All three are dyadic, so exact in mpmath's binary numbers at any precision.
A, ZC = mpf(9) / 8, mpf(3) / 8
B = mpf(1 / 3)  # the double nearest 1/3, exactly
assert B == mpf(6004799503160661) / 2**54

HELMHOLTZ_T = [0.01, 0.5, 0.9, 1.0, 2.5, 10.0]
HELMHOLTZ_V = [0.33334, 0.34, 0.5, 0.6666, 0.6667, 1.0, 1.5, 3.0, 1e3, 1e12]
SPINODAL_T = [0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 0.84375, 0.9, 0.99, 0.9999, 0.999999,
              1 - 1e-10, 1 - 2.0**-52, 1 - 2.0**-53]
INVERSION_T = [0.75, 0.7500001, 0.8, 1.0, 2.0, 3.0, 5.0, 6.5, 6.74, 6.75]
BOYLE_T = [0.84375, 0.845, 0.9, 1.0, 1.8984375, 2.5, 3.3, 3.375]


def pressure(T, V):
    return (T / (V - B) - A / V / V) / ZC


def pressure_dT(T, V):
    return 1 / (V - B) / ZC


def pressure_dV(T, V):
    return (-T / (V - B) ** 2 + 2 * A / V**3) / ZC


def pressure_dVV(T, V):
    return (2 * T / (V - B) ** 3 - 6 * A / V**4) / ZC


def helmholtz(T, V):
    """Each derivative of a_r at (T, V), with its scale."""
    T, V = mpf(T), mpf(V)
    terms = [lambda t, v: -t * log((v - B) / v), lambda t, v: -A / v]
    orders = [(0, 0), (1, 0), (0, 1), (1, 1), (0, 2)]  # a, a_T, a_V, a_TV, a_VV
    values, scales = [], []
    for order in orders:
        parts = [diff(term, (T, V), order) for term in terms]
        values.append(parts[0] + parts[1])
        scales.append(abs(parts[0]) + abs(parts[1]))
    return values, scales


def solve(condition, slope, T, V0):
    """The volume where condition(T, V) = 0, by Newton's method from V0, which must be close."""
    V = findroot(lambda v: condition(T, v), V0, solver="newton", df=lambda v: slope(T, v))
    if abs(V / V0 - 1) > mpf("1e-40"):
        raise RuntimeError(f"T = {T}: the condition's root {V} is not the closed form's {V0}")
    return V


def universal(T):
    return T * 3 * B  # t, in units of the model's own critical point, T = 1/(3B)


def spinodal(T):
    """Liquid and vapour (P, V) where (dP/dV)_T = 0."""
    T = mpf(T)
    t = universal(T)
    # 4t = w (3 - w)^2, w = 1/v: w = 2 + 2 cos(theta), cos(3 theta) = 2t - 1.
    phi = acos(2 * t - 1)
    states = []
    for k in (2, 1):  # the liquid's root, then the vapour's
        w = 2 + 2 * cos((phi + 2 * pi * k) / 3)
        V = solve(pressure_dV, pressure_dVV, T, 3 * B / w)
        states += [pressure(T, V), V]
    return states


def inversion(T):
    T = mpf(T)
    w = 3 - 2 * sqrt(universal(T) / 3)
    V = solve(lambda T, V: T * pressure_dT(T, V) + V * pressure_dV(T, V),
              lambda T, V: T * -pressure_dT(T, V) / (V - B) + pressure_dV(T, V) + V * pressure_dVV(T, V),
              T, 3 * B / w)
    return [pressure(T, V), V]


def boyle(T):
    T = mpf(T)
    w = 3 - sqrt(8 * universal(T) / 3)
    V = solve(lambda T, V: pressure(T, V) + V * pressure_dV(T, V),
              lambda T, V: 2 * pressure_dV(T, V) + V * pressure_dVV(T, V),
              T, 3 * B / w)
    return [pressure(T, V), V]


def saturation_crossing(curve_p):
    """The temperature T at which the saturation pressure equals curve_p(t)."""
    def sat(y):
        f = (y * cosh(y) - sinh(y)) / (sinh(y) * cosh(y) - y)
        Fl, Fv = f * exp(y), f * exp(-y)
        G = (1 + Fl) ** 2 * (1 + Fv) ** 2
        return 27 * (Fl + Fv + 2 * Fl * Fv) / (8 * G), 27 * Fl * Fv * (1 - Fl * Fv) / G

    def gap(y):
        t, p = sat(y)
        return p - curve_p(t)

    lo, hi = mpf("0.01"), mpf(10)  # t falls from 1 to 0 as y grows
    if gap(lo) * gap(hi) > 0:
        raise RuntimeError("the curve does not cross the saturation curve")
    for _ in range(120):
        mid = (lo + hi) / 2
        if gap(mid) * gap(lo) > 0:
            lo = mid
        else:
            hi = mid
    return sat((lo + hi) / 2)[0] / (3 * B)


def digits(x):
    return nstr(x, 25, min_fixed=-5, max_fixed=5, strip_zeros=False).replace("e+", "e")


def row(values):
    return "{" + ", ".join(digits(v) for v in values) + "}"


def helmholtz_table():
    mp.dps = 100
    lines = ["// Written by curves_reference.py, which says how; do not edit.",
             "// Residual Helmholtz energy: T, V, then a, a_T, a_V, a_TV, a_VV and their scales.",
             "constexpr ExactHelmholtz kHelmholtz[] = {"]
    for T in HELMHOLTZ_T:
        for V in HELMHOLTZ_V:
            values, scales = helmholtz(T, V)
            lines.append(f"    {{{T!r}, {V!r}, {row(values)}, {row(scales)}}},")
    lines.append("};")
    return "\n".join(lines) + "\n"


def curves_table():
    mp.dps = 100
    inversion_meets = saturation_crossing(lambda t: 24 * sqrt(3 * t) - 12 * t - 27)
    boyle_meets = saturation_crossing(lambda t: 3 * (3 - sqrt(8 * t / 3)) * (2 * sqrt(8 * t / 3) - 3))
    lines = ["// Written by curves_reference.py, which says how; do not edit.",
             f"// The inversion curve meets the saturation curve at T = {nstr(inversion_meets, 10)},",
             f"// the Boyle curve at T = {nstr(boyle_meets, 10)}.",
             "// Spinodal: T, then P and V of the liquid, P and V of the vapour.",
             "constexpr ExactSpinodal kSpinodal[] = {"]
    for T in SPINODAL_T:
        lines.append(f"    {{{T!r}, {', '.join(digits(v) for v in spinodal(T))}}},")
    for name, curve, temperatures in (("kInversion", inversion, INVERSION_T), ("kBoyle", boyle, BOYLE_T)):
        lines += ["};", f"// {name[1:]} curve: T, P, V.", f"constexpr ExactCurvePoint {name}[] = {{"]
        for T in temperatures:
            lines.append(f"    {{{T!r}, {', '.join(digits(v) for v in curve(T))}}},")
    lines.append("};")
    return "\n".join(lines) + "\n"


def main(argv):
    check = "--check" in argv
    dirs = [a for a in argv if a != "--check"]
    directory = Path(dirs[0]) if dirs else Path(__file__).parent
    status = 0
    for name, table in (("helmholtz_reference.inc", helmholtz_table), ("curves_reference.inc", curves_table)):
        path = directory / name
        text = table()
        if not check:
            path.write_text(text)
        elif path.read_text() != text:
            print(f"{path} differs from what curves_reference.py computes", file=sys.stderr)
            status = 1
        else:
            print(f"{path}: {text.count(chr(10))} lines as computed")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
