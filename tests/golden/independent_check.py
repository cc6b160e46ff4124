#!/usr/bin/env python3
"""Checks the golden output against an independent computation.

The program finds each saturation state by 32 bisection steps in double
precision. Here the same states come from Newton's method on equal pressure
and equal fugacity of the two phases, in 50-digit decimal arithmetic, and
every table entry and chart point is recomputed from them and formatted as
the program prints it. Values that are zero up to rounding are the only ones
allowed to differ (the program prints its rounding noise, here they are 0).

    python3 tests/golden/independent_check.py [GOLDEN_DIR]

Exits 1 and names the lines where the golden files disagree.
"""
import sys
from decimal import Decimal as D, getcontext
from pathlib import Path

getcontext().prec = 50
CP, ZC, A = D("2.5"), D("0.375"), D("1.125")
B = D(1) / D(3)


def pressure(T, V):
    return (T / (V - B) - (A / V) / V) / ZC


def ln_fugacity_coefficient(T, V):
    Z = pressure(T, V) * ZC * V / T
    return Z - 1 - Z.ln() + (V / (V - B)).ln() - A / V / T


def enthalpy_departure(T, V):
    Z = pressure(T, V) * ZC * V / T
    return (1 - Z) * T + A / V


def enthalpy(T, V, h_ref):
    return CP * T + h_ref - enthalpy_departure(T, V)


def entropy(T, V, s_ref):
    departure = ln_fugacity_coefficient(T, V) + enthalpy_departure(T, V) / T
    return CP * T.ln() + s_ref - departure - pressure(T, V).ln()


def saturation(T, Vf, Vg):
    """Newton's method on P(Vf) = P(Vg), ln phi(Vf) = ln phi(Vg), from (Vf, Vg)."""
    Vf, Vg = D(Vf), D(Vg)
    h = D("1e-25")
    for _ in range(60):
        f1 = pressure(T, Vf) - pressure(T, Vg)
        f2 = ln_fugacity_coefficient(T, Vf) - ln_fugacity_coefficient(T, Vg)
        a11 = (pressure(T, Vf + h) - pressure(T, Vg) - f1) / h
        a12 = (pressure(T, Vf) - pressure(T, Vg + h) - f1) / h
        a21 = (ln_fugacity_coefficient(T, Vf + h) - ln_fugacity_coefficient(T, Vg) - f2) / h
        a22 = (ln_fugacity_coefficient(T, Vf) - ln_fugacity_coefficient(T, Vg + h) - f2) / h
        det = a11 * a22 - a12 * a21
        dVf = (f1 * a22 - f2 * a12) / det
        dVg = (a11 * f2 - a21 * f1) / det
        Vf -= dVf
        Vg -= dVg
        if abs(dVf) + abs(dVg) < D("1e-40"):
            return pressure(T, Vf), Vf, Vg
    raise RuntimeError(f"no convergence at T = {T}")


def as_printf_G(x):
    """x to six significant digits, as C's %G writes it."""
    s = format(x, ".6G")
    if "E" in s:
        mantissa, exponent = s.split("E")
        if "." in mantissa:
            mantissa = mantissa.rstrip("0").rstrip(".")
        e = int(exponent)
        return f"{mantissa}E{'-' if e < 0 else '+'}{abs(e):02d}"
    return s.rstrip("0").rstrip(".") if "." in s else s


def main():
    golden = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
    problems = []

    # The table; the program's own volumes serve only as Newton's starting point.
    stdout = (golden / "stdout.txt").read_text().split("\n")
    rows = stdout[3:54]
    start = []
    h_ref = s_ref = None
    T = 0.5  # accumulated in double precision, as the program does
    for number, row in enumerate(rows, 4):
        fields = row.split()
        start.append((fields[2], fields[3]))
        Td = D(T)
        P, Vf, Vg = saturation(Td, fields[2], fields[3]) if T < 1 else (D(1), D(1), D(1))
        if h_ref is None:
            h_ref, s_ref = -enthalpy(Td, Vf, D(0)), -entropy(Td, Vf, D(0))
        values = [P, Vf, Vg, ZC * P * Vg / Td, enthalpy(Td, Vf, h_ref), enthalpy(Td, Vg, h_ref),
                  entropy(Td, Vf, s_ref), entropy(Td, Vg, s_ref)]
        expected = [f"{T:4.2f}"] + [format(v, ".4f").replace("-0.0000", "0.0000") for v in values]
        if expected != fields:
            problems.append(f"stdout.txt line {number}: {row!r}, expected {' '.join(expected)!r}")
        T = T + 0.01

    # The chart.
    points = []  # (s, h), or None for the empty line that ends a curve
    closest = D(1)

    def point(T, V):
        return entropy(T, V, s_ref), enthalpy(T, V, h_ref)

    def clipped(p):
        nonlocal closest
        s, h = p
        closest = min(closest, abs(h - (D("0.65") * s + 1)))
        return h < D("0.65") * s + 1

    def volume(V0, V1, k):
        return V0 * ((k * (V1 / V0).ln()) / 20).exp()

    saturated = []
    for i in range(25):
        Tf = 0.5 + (0.5 * i) / 25
        Td = D(Tf)
        _, Vf, Vg = saturation(Td, *start[2 * i])  # the table row at the same T
        saturated.append((Td, Vf, Vg))
        points += [p for p in (point(Td, volume(B, Vf, k)) for k in range(1, 21)) if clipped(p)]
        points += [point(Td, Vf), point(Td, Vg)]
        points += [point(Td, volume(Vg, D(100), k)) for k in range(1, 21)]
        points.append(None)
    points += [point(Td, Vf) for Td, Vf, _ in saturated]
    points.append(point(saturated[-1][0], D(1)))
    points += [point(Td, Vg) for Td, _, Vg in reversed(saturated)]
    points.append(None)
    Tf = 1.0
    while True:
        points += [p for p in (point(D(Tf), volume(B, D(100), k)) for k in range(1, 21)) if clipped(p)]
        points.append(None)
        Tf = Tf + 0.02
        if not Tf < 1.61:
            break

    chart = (golden / "Mollier.csv").read_text().split("\n")
    if chart[-1] != "":
        problems.append("Mollier.csv does not end with a line end")
    chart = chart[:-1]
    if len(chart) != len(points):
        problems.append(f"Mollier.csv has {len(chart)} lines, expected {len(points)}")
    for number, (line, p) in enumerate(zip(chart, points), 1):
        expected = "" if p is None else f"{as_printf_G(p[0])},{as_printf_G(p[1])}"
        if line == expected:
            continue
        if p is not None and "," in line:
            near_zero = all(abs(float(x)) < 1e-14 for x in line.split(","))
            if near_zero and abs(p[0]) < D("1e-30") and abs(p[1]) < D("1e-30"):
                continue
        problems.append(f"Mollier.csv line {number}: {line!r}, expected {expected!r}")

    for problem in problems:
        print(problem)
    print(f"{len(rows)} table rows and {len(chart)} chart lines checked; "
          f"closest point to the clipping line: {float(closest):.3g}; "
          f"{len(problems)} disagreement(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
