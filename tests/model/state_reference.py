#!/usr/bin/env python3
"""Writes the exact states whose every property the model's tests check against.

The fluid is cv = 2.5 with h0 = 0.7 and s0 = -0.3 (in R*Tc and R). Its
Helmholtz energy, in units of R*Tc, is built from what fluid.hpp and
helmholtz.hpp state, not from the library's formulas for the properties:

    a(T, V) = a_ideal(T, V) + a_r(T, V),
    a_ideal = u_ideal - T s_ideal, u_ideal = h_ideal - T = cv T + h0 - h_d,
              s_ideal = cp ln T - ln P_ideal + s0 - s_d with P_ideal = T / (ZC V),
    a_r     = -T ln((V - B) / V) - A / V,

where h_d and s_d are the datum's enthalpy and entropy without them: those
of the saturated liquid at T = 0.5 (saturation_reference.py, 200 digits),
measured from the ideal gas at T = 0 and at T = 1, P = 1, so that the datum
has h = s = 0. Both are linear in cv, h_d = cv / 2 + ZC P Vf - A / Vf and
s_d = cv ln(1/2) + ln(ZC (Vf - B)); datum_reference.inc holds the parts that
do not depend on cv, for the tests that measure from the ideal gas.

dilute_reference.inc holds the Joule-Thomson coefficient of thin gases,
where numerical differentiation of a fails: by its textbook form
mu_JT = ZC (T (dV/dT)_P - V) / cp, with (dV/dT)_P = -P_T / P_V and
cp = cv - ZC T P_T^2 / P_V from the equation of state's derivatives, in 60
digits more than V has, which the cancellation of T (dV/dT)_P and V costs.

and every property follows from its definition by mpmath's numerical
differentiation of a in 60-digit arithmetic: P = -a_V / ZC (checked against the
equation of state), s = -a_T, u = a + T s, h = u + ZC P V, g = a + ZC P V,
cv = -T a_TT; cp = T (ds/dT)_P, kappa_T, alpha_P and mu_JT = (dT/dP)_h from
(dV/dT)_P = -P_T / P_V; the speed of sound from w^2 = ZC V^2 (dP/drho)_s over
(T, V); ln phi = a_r / T + Z - 1 - ln Z.

One-phase states are given by (T, P), their V being a root of the cubic
ZC P V^3 - (ZC P B + T) V^2 + A V - A B = 0 (mpmath's polyroots): the smallest
real root above B for a liquid (stable or metastable), the largest for a
vapour. Two-phase states are given by (T, x), the saturated volumes from
saturation_reference.py (200 digits); the mixture's cv is the derivative of its
u along the isochore, (1 - x) uf + x ug with x = (V - Vf) / (Vg - Vf) at the
saturation states of each T, by numerical differentiation.

Fifty states in each of five regions: liquid, vapour and metastable states
from T = 0.3 to 0.98 (the metastable ones between the saturation pressure and
the spinodal's, or zero where that is negative), supercritical ones from
T = 1.01 to 10, two-phase ones from T = 0.3 to 0.98.

    /usr/bin/python3 tests/model/state_reference.py [--check]

writes state_reference.inc, datum_reference.inc and dilute_reference.inc
beside this script, or
with --check compares them with what it would write and exits 1 if they
differ.
Needs mpmath (Debian: python3-mpmath); exits 77 without it.
"""
import sys
from pathlib import Path

try:
    from mpmath import mp, mpf, log, sqrt, diff, polyroots, nstr
except ImportError:
    print("state_reference.py: needs mpmath (apt-get install python3-mpmath)", file=sys.stderr)
    sys.exit(77)

sys.path.insert(0, str(Path(__file__).parent))
import saturation_reference as saturation  # noqa: E402
import curves_reference as curves  # noqa: E402

A, ZC = mpf(9) / 8, mpf(3) / 8
B = mpf(1 / 3)  # the double nearest 1/3, exactly
CV, H0, S0 = mpf(2.5), mpf(0.7), mpf(-0.3)
COUNT = 50
DATUM = None  # (h_rest, s_rest), set in main


def residual(T, V):
    return -T * log((V - B) / V) - A / V


def datum_rest():
    """The datum's h and s from the ideal gas, less their cv terms."""
    with mp.workdps(200):
        P, Vf, _ = saturation.at_temperature(0.5)
        return +(ZC * P * Vf - A / Vf), +log(ZC * (Vf - B))


def helmholtz(T, V):
    h_rest, s_rest = DATUM
    h_d = CV / 2 + h_rest
    s_d = CV * log(mpf(1) / 2) + s_rest
    u_ideal = CV * T + H0 - h_d
    s_ideal = (CV + 1) * log(T) - log(T / (ZC * V)) + S0 - s_d
    return u_ideal - T * s_ideal + residual(T, V)


def one_phase(T, V):
    """T, P, V, u, h, s, g, a, Z, cv, cp, w, kappa_T, alpha_P, mu_JT, phi."""
    a = helmholtz(T, V)
    a_T = diff(helmholtz, (T, V), (1, 0))
    a_V = diff(helmholtz, (T, V), (0, 1))
    a_TT = diff(helmholtz, (T, V), (2, 0))
    a_TV = diff(helmholtz, (T, V), (1, 1))
    a_VV = diff(helmholtz, (T, V), (0, 2))
    P = -a_V / ZC
    eos = (T / (V - B) - A / V / V) / ZC
    assert abs(P - eos) <= mpf(10) ** -40 * (T / (V - B) + A / V / V), (T, V)
    s = -a_T
    u = a + T * s
    h = u + ZC * P * V
    g = a + ZC * P * V
    Z = ZC * P * V / T
    cv = -T * a_TT
    P_T, P_V = -a_TV / ZC, -a_VV / ZC
    s_T, s_V = -a_TT, -a_TV
    V_T = -P_T / P_V  # (dV/dT)_P
    cp = T * (s_T + s_V * V_T)
    kappa = -1 / (V * P_V)
    alpha = V_T / V
    # At constant s, dT/dV = -s_V / s_T; with rho = 1/V, dP/drho = -V^2 dP/dV.
    dP_dV_s = P_V + P_T * (-s_V / s_T)
    w = sqrt(-ZC * V * V * dP_dV_s)
    # (dT/dP)_h: dh = h_T dT + h_V dV along P: dT/dP = -h_V/(det) ...; by its
    # definition with h_T and h_V from the derivatives of a.
    h_T = -T * a_TT + ZC * V * P_T
    h_V = -T * a_TV + ZC * V * P_V
    mu = h_V / (P_T * h_V - P_V * h_T)
    phi = mp.e ** (residual(T, V) / T + Z - 1 - log(Z)) if Z > 0 else None
    return [T, P, V, u, h, s, g, a, Z, cv, cp, w, kappa, alpha, mu, phi]


def cubic_roots(T, P):
    roots = polyroots([ZC * P, -(ZC * P * B + T), A, -A * B], maxsteps=400, extraprec=400)
    return sorted(r.real for r in roots if abs(r.imag) < mpf(10) ** -40 and r.real > B)


def saturation_at(T):
    with mp.workdps(200):
        P, Vf, Vg = saturation.at_temperature(T)
    return +P, +Vf, +Vg


def mixture(T, x):
    T, x = mpf(T), mpf(x)
    P, Vf, Vg = saturation_at(T)
    f, g = one_phase(T, Vf), one_phase(T, Vg)
    V = (1 - x) * Vf + x * Vg

    def u_mix(t):
        _, vf, vg = saturation_at(t)
        xt = (V - vf) / (vg - vf)
        return (1 - xt) * helmholtz_u(t, vf) + xt * helmholtz_u(t, vg)

    lever = [(1 - x) * f[i] + x * g[i] for i in (3, 4, 5, 6, 7)]
    cv = diff(u_mix, T, h=mpf(10) ** -20)
    return [T, P, V] + lever + [ZC * P * V / T, cv, None, None, None, None, None, g[15]]


def helmholtz_u(T, V):
    return helmholtz(T, V) - T * diff(helmholtz, (T, V), (1, 0))


def to_double(x):
    return float(x)


def inputs():
    """(region, T, P or x, branch) as doubles."""
    rows = []
    for i in range(COUNT):
        T = round(0.3 + 0.68 * i / (COUNT - 1), 6)
        k = i % 10
        Psat = saturation_at(T)[0]
        rows.append(("kLiquid", T, to_double(Psat * (1.02 + 0.9 * k)), 0))
        rows.append(("kVapour", T, to_double(Psat * (0.05 + 0.09 * k)), 0))
        rows.append(("kTwoPhase", T, round(0.02 + 0.96 * k / 9, 6), 0))
        spin = curves.spinodal(T)
        frac = mpf(0.1) + mpf(0.8) * k / 9
        if i % 2 == 0:
            floor = max(spin[0], mpf(0))
            rows.append(("kMetastable", T, to_double(Psat - frac * (Psat - floor)), 1))
        else:
            rows.append(("kMetastable", T, to_double(Psat + frac * (spin[2] - Psat)), 2))
        Tc = round(1.01 + 9 * (i / (COUNT - 1)) ** 2, 6)
        rows.append(("kSupercritical", Tc, round(0.1 + 20 * ((i * 7) % COUNT) / COUNT, 6), 0))
    return rows


def digits(x):
    if x is None:
        return "kNaN"
    return nstr(x, 25, min_fixed=-5, max_fixed=5, strip_zeros=False).replace("e+", "e")


def exact(region, T, second, branch):
    Tm, Pm = mpf(T), mpf(second)
    if region == "kTwoPhase":
        return mixture(T, second)
    roots = cubic_roots(Tm, Pm)
    V = roots[-1] if region == "kVapour" or branch == 2 else roots[0]
    return one_phase(Tm, V)


def datum_table():
    mp.dps = 60
    h_rest, s_rest = DATUM
    return "\n".join([
        "// Written by state_reference.py, which says how; do not edit.",
        "// The datum's enthalpy and entropy measured from the ideal gas (zero at T = 0,",
        "// and at T = 1, P = 1) are cv / 2 + kDatumEnthalpyRest and",
        "// cv ln(1/2) + kDatumEntropyRest.",
        f"constexpr double kDatumEnthalpyRest = {digits(h_rest)};",
        f"constexpr double kDatumEntropyRest = {digits(s_rest)};",
    ]) + "\n"


# (T, V, cv) of thin gases: T = 1 where the cancellation once cost 4e-5 of
# mu_JT at V = 1e12 and all of it at 1e22, a cold gas where it gave -1e19,
# and hot ones.
DILUTE = [(1.0, 1e6, 1.5), (1.0, 1e12, 1.5), (1.0, 1e16, 1.5), (1.0, 1e22, 1.5),
          (0.041, 3e35, 1.5), (0.5, 1e8, 2.5), (3.0, 1e20, 1.5), (10.0, 1e30, 3.7),
          (6.75, 1e100, 1.5), (0.2, 1e140, 2.5)]


def joule_thomson(T, V, cv):
    w = V - B
    P_T = 1 / (ZC * w)
    P_V = (-T / w ** 2 + 2 * A / V ** 3) / ZC
    cp = cv - ZC * T * P_T ** 2 / P_V
    return ZC * (T * (-P_T / P_V) - V) / cp


def dilute_table():
    lines = ["// Written by state_reference.py, which says how; do not edit.",
             "// Each row: T, V, cv and the Joule-Thomson coefficient there.",
             "constexpr double kDilute[][4] = {"]
    for T, V, cv in DILUTE:
        # T (dV/dT)_P and V agree to about V digits: as many more are kept.
        with mp.workdps(60 + 2 * len(str(int(V)))):
            mu = joule_thomson(mpf(T), mpf(V), mpf(cv))
        lines.append(f"    {{{T!r}, {V!r}, {cv!r}, {digits(mu)}}},")
    lines.append("};")
    return "\n".join(lines) + "\n"


def table():
    mp.dps = 60
    rows = inputs()
    lines = ["// Written by state_reference.py, which says how; do not edit.",
             "// Each row: the pair's two values (T with P, or T with x), the branch",
             "// (0 stable, 1 liquid, 2 vapour), then T, P, V, u, h, s, g, a, Z, cv, cp, w,",
             "// kappa_T, alpha_P, mu_JT, phi."]
    for region in ("kLiquid", "kVapour", "kSupercritical", "kTwoPhase", "kMetastable"):
        lines.append(f"constexpr ExactState {region}[] = {{")
        for name, T, second, branch in rows:
            if name != region:
                continue
            values = ", ".join(digits(v) for v in exact(name, T, second, branch))
            lines.append(f"    {{{T!r}, {second!r}, {branch}, {{{values}}}}},")
        lines.append("};")
    return "\n".join(lines) + "\n"


def main(argv):
    global DATUM
    check = "--check" in argv
    mp.dps = 60
    DATUM = datum_rest()
    here = Path(__file__).parent
    status = 0
    for path, text in ((here / "state_reference.inc", table()),
                       (here / "datum_reference.inc", datum_table()),
                       (here / "dilute_reference.inc", dilute_table())):
        if not check:
            path.write_text(text)
        elif path.read_text() != text:
            print(f"{path} differs from what state_reference.py computes", file=sys.stderr)
            status = 1
        else:
            print(f"{path}: {text.count(chr(10))} lines as computed")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
