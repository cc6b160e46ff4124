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

writes FILE (tests/model/saturation_reference.inc beside this script by
default), or with --check compares it with what it would write and exits 1
if they differ. With --compare it reads lines "T P Vf Vg" (any other line is
passed over), as a program that uses the library prints them, computes the
exact state at each T and exits 1 unless P, Vf and Vg lie within the
library's promise: 1e-13 relative up to T = 0.9999, 1e-10 closer to the
critical point, the critical point itself from T = 1 on. Needs mpmath
(Debian: python3-mpmath); exits 77 without it.
"""
import sys
from pathlib import Path

try:
    from mpmath import mp, mpf, cosh, sinh, exp, log, matrix, lu_solve, nstr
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
    # Closer to the critical point, where the bound is 1e-10.
    grid += [1 - 1e-7, 1 - 1e-8, 1 - 1e-10, 1 - 1e-12, 1 - 1e-14, 1 - 2.0**-52, 1 - 2.0**-53]
    return sorted(set(grid))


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
        if max(abs(step[i] / x[i]) for i in range(len(x))) < mpf(10) ** -150:
            return list(x)
    raise RuntimeError(f"no convergence from {unknowns}")


def at_temperature(T):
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
    return nstr(x, 25, min_fixed=-5, max_fixed=5, strip_zeros=False).replace("e+", "e")


def table():
    mp.dps = 200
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


def compare(lines):
    """Checks states printed as "T P Vf Vg" against the exact ones; returns the exit status."""
    mp.dps = 200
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
        bound = 1e-13 if T <= 0.9999 else 1e-10
        errors = [float(abs(mpf(mine) / theirs - 1)) for mine, theirs in zip((P, Vf, Vg), exact)]
        checked += 1
        worst = max(worst, *errors)
        if max(errors) > bound:
            failed += 1
            print(f"T = {T!r}: relative errors of P, Vf, Vg {errors}, more than {bound}")
    print(f"{checked} states compared with the exact ones; largest relative error {worst:.3g}")
    return 1 if failed or not checked else 0


def main(argv):
    if "--compare" in argv:
        return compare(sys.stdin.read().splitlines())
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
