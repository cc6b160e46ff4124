#!/usr/bin/env python3
"""Writes the exact saturation states that the model's tests check against.

For each temperature T of a grid from 0.01 to just below 1, dense near both
ends, the saturated liquid and vapour volumes Vf < Vg are the root of

    P(T, Vf) = P(T, Vg),   g(T, Vf) = g(T, Vg),

with the model's pressure P = (T / (V - B) - A / V^2) / ZC and its Gibbs
energy per unit R Tc, g = -T ln(V - B) + T V / (V - B) - 2 A / V (the
Helmholtz energy -integral of ZC P dV, plus ZC P V; what depends on T alone
cancels). A, ZC and B are the program's constants, B being the double
nearest 1/3 (0.333...331483), not 1/3 itself. Newton's method finds the root
in 200-digit arithmetic: at T = 0.01 the liquid's pressure, 7e-146, is the
difference of two numbers near 27. It starts from a 50-digit evaluation of
the curve's parametric form (Lekner 1982) and must move less than 1e-20 from
there, so that two unrelated routes agree.

For each saturation pressure of those states, rounded to a double, the
temperature and volumes follow from P(T, Vf) = P(T, Vg) = P and equal g.

    /usr/bin/python3 tests/model/saturation_reference.py [--check] [FILE]
    ... | /usr/bin/python3 tests/model/saturation_reference.py --compare
    /usr/bin/python3 tests/model/saturation_reference.py --fits

writes FILE (tests/model/saturation_reference.inc beside this script by
default), or with --check compares it with what it would write and exits 1
if they differ. With --compare it reads lines "T P Vf Vg" (any other line is
passed over), as a program that uses the library prints them with 17
digits, computes the exact state at each T and exits 1 unless P, Vf and Vg
lie within the library's promise, 8 units in the last place, and the
critical point itself from T = 1 on. With --fits it prints the tables of
src/model/saturation.cpp that start its Newton steps, fitted to the same
exact curve (its parametric form, in 40 digits). Needs mpmath (Debian:
python3-mpmath); exits 77 without it.
"""
import sys
from pathlib import Path

try:
    from mpmath import mp, mpf, cos, cosh, exp, floor, log, lu_solve, matrix, nstr, pi, sinh, sqrt
except ImportError:
    print("saturation_reference.py: needs mpmath (apt-get install python3-mpmath)", file=sys.stderr)
    sys.exit(77)

# All three are dyadic, so exact in mpmath's binary numbers at any precision.
A, ZC = mpf(9) / 8, mpf(3) / 8
B = mpf(1 / 3)  # the double nearest 1/3, exactly
assert B == mpf(6004799503160661) / 2**54


def temperatures():
    """The grid, as doubles: every entry is what a C++ literal of it gives."""
    grid = [0.01, 0.0100001, 0.0101, 0.0105, 0.011, 0.0125, 0.015, 0.0175]
    grid += [round(0.02 + 0.005 * i, 3) for i in range(17)]  # 0.02 .. 0.1
    grid += [0.123456789, 0.2, 0.24, 0.2499999999999, 0.25, 0.2500000000001, 0.26]
    grid += [round(0.1 + 0.02 * i, 2) for i in range(1, 41) if round(0.1 + 0.02 * i, 2) not in (0.2, 0.24, 0.26)]
    grid += [round(0.9 + 0.005 * i, 3) for i in range(1, 19)]  # 0.905 .. 0.99
    grid += [0.995, 0.999, 0.9995, 0.9999, 0.99995, 0.99999, 0.999995, 0.999999]
    grid += [1 - 1e-7, 1 - 1e-8, 1 - 1e-10, 1 - 1e-12, 1 - 1e-14, 1 - 2.0**-52, 1 - 2.0**-53]
    # Where the computation's branches meet, and a temperature at which an
    # earlier version was 77 ulps off.
    grid += [0.92, 0.9199999999999999, 0.2602780917515474]
    # Between those, at irregular points (no round numbers): log-spaced up to
    # 0.25, dense from 0.25 to 0.7, where the saturation pressure is most
    # sensitive to rounding, then towards the critical point.
    grid += [0.01 * 25 ** ((i + 0.37) / 200) for i in range(200)]
    grid += [0.25 + 0.45 * (i + 0.61) / 600 for i in range(600)]
    grid += [0.7 + 0.29 * (i + 0.29) / 150 for i in range(150)]
    grid += [1 - 10 ** (-2 - 5 * (i + 0.5) / 60) for i in range(60)]
    return sorted(set(grid))


def precision(T):
    """Decimal digits for the state at T: at T = 0.01 the liquid's pressure,
    7e-146, is the difference of two numbers near 27, and close to the
    critical point the volumes, and so Newton's method, hang on the square
    root of 1 - T, and of 1 - P for the rounded P."""
    return 200 if T > 0.999 else 60 + int(1.5 / T)


def pressure(T, V):
    return (T / (V - B) - A / V / V) / ZC


def pressure_dV(T, V):
    return (-T / (V - B) ** 2 + 2 * A / V**3) / ZC


def gibbs(T, V):
    return -T * log(V - B) + T * V / (V - B) - 2 * A / V


def parametric_start(T):
    """Vf, Vg from the curve's parametric form, to about 30 digits (50 carried)."""
    with mp.workdps(50):
        t = T * 3 * B  # in units of the model's own critical point, T = 1/(3B)

        def t_of(y):
            f = (y * cosh(y) - sinh(y)) / (sinh(y) * cosh(y) - y)
            g = 1 + 2 * f * cosh(y) + f * f
            return 27 * f * (cosh(y) + f) / (4 * g * g), f

        lo, hi = mpf("1e-14"), mpf(400)  # t falls from 1 to 0 as y grows
        for _ in range(200):
            mid = (lo + hi) / 2
            if t_of(mid)[0] > t:
                lo = mid
            else:
                hi = mid
        y = (lo + hi) / 2
        f = t_of(y)[1]
        Fl, Fv = f * exp(y), f * exp(-y)  # B / (V - B) of each phase
        return B + B / Fl, B + B / Fv


def newton(unknowns, residuals, jacobian):
    x = matrix(unknowns)
    for _ in range(100):
        step = lu_solve(matrix(jacobian(*x)), matrix(residuals(*x)))
        x -= step
        if max(abs(step[i] / x[i]) for i in range(len(x))) < mpf(10) ** (-3 * mp.dps // 4):
            return list(x)
    raise RuntimeError(f"no convergence from {unknowns}")


def at_temperature(T):
    with mp.workdps(precision(T)):
        return tuple(+x for x in temperature_state(T))


def temperature_state(T):
    Tm = mpf(T)
    start = parametric_start(Tm)

    def residuals(Vf, Vg):
        return [pressure(Tm, Vf) - pressure(Tm, Vg), gibbs(Tm, Vf) - gibbs(Tm, Vg)]

    def jacobian(Vf, Vg):
        # dg/dV = ZC V dP/dV at constant T.
        return [[pressure_dV(Tm, Vf), -pressure_dV(Tm, Vg)],
                [ZC * Vf * pressure_dV(Tm, Vf), -ZC * Vg * pressure_dV(Tm, Vg)]]

    Vf, Vg = newton(start, residuals, jacobian)
    for mine, theirs in zip((Vf, Vg), start):
        if abs(mine / theirs - 1) > mpf("1e-20"):
            raise RuntimeError(f"T = {T}: Newton moved from the parametric start by {mine / theirs - 1}")
    return pressure(Tm, Vg), Vf, Vg


def at_pressure(P, T0, Vf0, Vg0):
    with mp.workdps(precision(T0)):
        return [+x for x in pressure_state(P, T0, Vf0, Vg0)]


def pressure_state(P, T0, Vf0, Vg0):
    Pm = mpf(P)

    def residuals(T, Vf, Vg):
        return [pressure(T, Vf) - Pm, pressure(T, Vg) - Pm, gibbs(T, Vf) - gibbs(T, Vg)]

    def jacobian(T, Vf, Vg):
        dg_dT = [-log(V - B) + V / (V - B) for V in (Vf, Vg)]
        return [[1 / (Vf - B) / ZC, pressure_dV(T, Vf), 0],
                [1 / (Vg - B) / ZC, 0, pressure_dV(T, Vg)],
                [dg_dT[0] - dg_dT[1], ZC * Vf * pressure_dV(T, Vf), -ZC * Vg * pressure_dV(T, Vg)]]

    return newton([T0, Vf0, Vg0], residuals, jacobian)


def digits(x):
    """21 digits: a millionth of a unit in the last place of a double."""
    return nstr(x, 21, min_fixed=-5, max_fixed=5, strip_zeros=False).replace("e+", "e")


def table():
    lines = ["// Written by saturation_reference.py, which says how; do not edit.",
             "// Exact saturation states: T, P, Vf, Vg, with T the argument of the first",
             "// table and P that of the second, both as the doubles these literals give.",
             "constexpr ExactSaturation kAtTemperature[] = {"]
    states = []
    for T in temperatures():
        P, Vf, Vg = at_temperature(T)
        states.append((T, P, Vf, Vg))
        lines.append(f"    {{{T!r}, {digits(P)}, {digits(Vf)}, {digits(Vg)}}},")
    lines += ["};", "constexpr ExactSaturation kAtPressure[] = {"]
    for T, P, Vf, Vg in states:
        Pd = float(P)
        Ts, Vfs, Vgs = at_pressure(Pd, mpf(T), Vf, Vg)
        lines.append(f"    {{{digits(Ts)}, {Pd!r}, {digits(Vfs)}, {digits(Vgs)}}},")
    lines.append("};")
    return "\n".join(lines) + "\n"


def ulps(mine, exact):
    """The distance of the double mine from the exact value, in units in the
    last place of the exact value."""
    exact = abs(exact)
    unit = mpf(2) ** (int(floor(log(exact, 2))) - 52)
    return float(abs(mpf(mine) - exact) / unit)


BOUND_ULPS = 8


def compare(lines):
    """Checks states printed as "T P Vf Vg" against the exact ones; returns the exit status."""
    checked, failed, worst = 0, 0, 0.0
    for line in lines:
        try:
            T, P, Vf, Vg = (float(field) for field in line.split())
        except ValueError:
            continue
        if T >= 1:
            exact = (mpf(1), mpf(1), mpf(1))
        else:
            exact = at_temperature(T)
        errors = [ulps(mine, theirs) for mine, theirs in zip((P, Vf, Vg), exact)]
        checked += 1
        worst = max(worst, *errors)
        if max(errors) > BOUND_ULPS:
            failed += 1
            print(f"T = {T!r}: P, Vf, Vg {errors} ulps from the exact ones, more than {BOUND_ULPS}")
    print(f"{checked} states compared with the exact ones; largest error {worst:.3g} ulps")
    return 1 if failed or not checked else 0


def curve_at(y):
    """The parametric curve at y: t, p, and the phases' beta = 1 / (1 + F+)
    and g = F- / (1 + F-), in units of the model's own critical point."""
    f = (y * cosh(y) - sinh(y)) / (sinh(y) * cosh(y) - y)
    Fl, Fv = f * exp(y), f * exp(-y)
    G2 = ((1 + Fl) * (1 + Fv)) ** 2
    t = 27 * (Fl + Fv + 2 * Fl * Fv) / (8 * G2)
    p = 27 * Fl * Fv * (1 - Fl * Fv) / G2
    return t, p, 1 / (1 + Fl), Fv / (1 + Fv)


def y_where(which, value):
    """y where t (which = 0) or p (which = 1) has the value; both fall as y grows."""
    lo, hi = mpf("1e-14"), mpf(400)
    for _ in range(200):
        mid = (lo + hi) / 2
        if curve_at(mid)[which] > value:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def fit(f, a, b, degree, top=None):
    """Coefficients, highest first, of the polynomial in u = (2x - a - b) / (b - a)
    through f at the Chebyshev points of [a, top] (top = b unless given)."""
    top = b if top is None else top
    n = degree + 1
    xs = [(a + top) / 2 + (top - a) / 2 * cos(pi * (k + mpf(1) / 2) / n) for k in range(n)]
    us = [(2 * x - a - b) / (b - a) for x in xs]
    c = lu_solve(matrix([[u**j for j in range(n)] for u in us]), matrix([f(x) for x in xs]))
    return [float(c[j]) for j in reversed(range(n))]


def fits():
    """The tables that start saturation.cpp's Newton steps, as C++."""
    mp.dps = 40
    shift = mpf(2) ** -54  # t = (1 - shift) T, p = (1 - shift)^2 P

    def lambda_of_T(T):  # ln g + Q - ln Q, Q = 27 / (8t)
        t = (1 - shift) * T
        g = curve_at(y_where(0, t))[3]
        Q = 27 / (8 * t)
        return log(g) + Q - log(Q)

    def x_beta_of_x(x):  # x = -ln p
        return x * curve_at(y_where(1, exp(-x)))[2]

    def y_near(which):
        return lambda d: y_where(which, 1 - d) / sqrt(d)

    def rows(name, table):
        lines = [f"constexpr double {name}[{len(table)}][{len(table[0])}] = {{"]
        lines += ["    {" + ", ".join(repr(c) for c in row) + "}," for row in table]
        return lines + ["};"]

    T_rows = [fit(lambda_of_T, mpf(0.01) + i * mpf(0.89) / 16, mpf(0.01) + (i + 1) * mpf(0.89) / 16, 8)
              for i in range(16)]
    T_rows.append(fit(lambda_of_T, mpf(0.9), mpf(0.925), 8))
    x_rows = []
    for k in range(-2, 9):
        for j in range(2) if k < 8 else range(1):
            a, b = mpf(2) ** k * (1 + mpf(j) / 2), mpf(2) ** k * (1 + mpf(j + 1) / 2)
            # The lowest pressure has x = 334.2: no node beyond it.
            x_rows.append(fit(x_beta_of_x, a, b, 8, None if k < 8 else mpf(334)))
    lines = rows("LAMBDA_OF_T", T_rows) + rows("X_BETA_OF_X", x_rows)
    lines.append("constexpr double Y_NEAR_T[] = {" + ", ".join(repr(c) for c in fit(y_near(0), 0, mpf("0.1"), 8)) + "};")
    lines.append("constexpr double Y_NEAR_P[] = {" + ", ".join(repr(c) for c in fit(y_near(1), 0, mpf("0.36"), 10)) + "};")
    return "\n".join(lines) + "\n"


def main(argv):
    if "--compare" in argv:
        return compare(sys.stdin.read().splitlines())
    if "--fits" in argv:
        sys.stdout.write(fits())
        return 0
    check = "--check" in argv
    paths = [a for a in argv if a != "--check"]
    path = Path(paths[0]) if paths else Path(__file__).with_name("saturation_reference.inc")
    text = table()
    if check:
        if path.read_text() != text:
            print(f"{path} differs from what saturation_reference.py computes", file=sys.stderr)
            return 1
        print(f"{path}: {text.count(chr(10))} lines as computed")
        return 0
    path.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
