#!/usr/bin/env python3
"""Writes real_fluid_reference.inc: states of real fluids in SI, computed in SI from the van der
Waals equation itself, which the model's tests compare the reduced model with, converted.

Nothing here is reduced: the fluid is a = 27 R^2 Tc^2 / (64 Pc), b = R Tc / (8 Pc) with
R = 8.314462618 J/(mol K), and in 50-digit arithmetic (mpmath)

    P = R T / (V - b) - a / V^2,
    u = cv R T - a / V + C_u,  h = u + P V,  s = cv R ln T + R ln(V - b) + C_s,  g = h - T s,
    Z = P V / (R T),  cp = cv R - T (dP/dT)_V^2 / (dP/dV)_T,  kappa_T = -1 / (V (dP/dV)_T),
    alpha_P = -(dP/dT)_V / (V (dP/dV)_T),  w^2 = -(V^2 / M) (cp / (cv R)) (dP/dV)_T,
    mu_JT = V (T alpha_P - 1) / cp,

with C_u and C_s such that h = s = 0 for the saturated liquid at T = Tc / 2 (the datum). A one-phase
state's V is the smallest real root above b of P V^3 - (P b + R T) V^2 + a V - a b = 0 for a
liquid, the largest for a vapour or a supercritical state. A saturation state at T is where
the two phases' Gibbs energies -R T ln(V - b) - a / V + P V are equal: P found by bisection
between the spinodals' pressures, to 1e-45 of itself. A two-phase state mixes the saturated
phases by its quality x.

Rows with the reference iir have h and s per kilogram measured so that the saturated liquid at
273.15 K has h = 200 kJ/kg and s = 1 kJ/(kg K); the others are per mole, from the datum.

    /usr/bin/python3 tests/model/real_fluid_reference.py [--check]

writes the file beside this script, or with --check compares it with what it would write and
exits 1 if they differ (77 where Python has no mpmath).
"""
import sys
from pathlib import Path

try:
    from mpmath import findroot, log, mp, mpf, polyroots, sqrt  # noqa: F401
except ImportError:
    print("real_fluid_reference.py: needs mpmath (Debian: python3-mpmath)", file=sys.stderr)
    sys.exit(77)

mp.dps = 50
R = mpf("8.314462618")
OUT = Path(__file__).resolve().parent / "real_fluid_reference.inc"

# (name in the test, Tc K, Pc Pa, M kg/mol, cv in R): carbon dioxide as data/fluids.csv has it,
# and a fluid known only by its constants.
FLUIDS = [("carbon dioxide", "304.1282", "7377300", "0.0440098", "3.4663"),
          ("constants", "420", "4500000", "0.058", "2.6")]

# (fluid, reference, T in K, second value, what it is: P in Pa for "liquid", "vapour" or
# "supercritical", else x for "two-phase")
STATES = [("carbon dioxide", "datum", "300", "6e6", "vapour"),
          ("carbon dioxide", "datum", "250", "6e6", "liquid"),
          ("carbon dioxide", "datum", "400", "1e7", "supercritical"),
          ("carbon dioxide", "datum", "280", "0.4", "two-phase"),
          ("carbon dioxide", "iir", "300", "6e6", "vapour"),
          ("constants", "datum", "300", "1e5", "vapour"),
          ("constants", "datum", "300", "5e6", "liquid"),
          ("constants", "datum", "500", "8e6", "supercritical"),
          ("constants", "datum", "350", "0.3", "two-phase")]


class Fluid:
    def __init__(self, Tc, Pc, M, cv):
        self.Tc, self.Pc, self.M, self.cv = mpf(Tc), mpf(Pc), mpf(M), mpf(cv)
        self.a = 27 * R**2 * self.Tc**2 / (64 * self.Pc)
        self.b = R * self.Tc / (8 * self.Pc)
        Td = self.Tc / 2
        Pd, Vf, _ = self.saturation(Td)
        self.Cu = 0
        self.Cs = 0
        self.Cu = -self.h(Td, Vf, Pd)
        self.Cs = -self.s(Td, Vf)

    def P(self, T, V):
        return R * T / (V - self.b) - self.a / V**2

    def roots(self, T, P):
        found = polyroots([P, -(P * self.b + R * T), self.a, -self.a * self.b],
                          maxsteps=200, extraprec=200)
        return sorted(r.real for r in found if abs(r.imag) < mpf(10)**-40 and r.real > self.b)

    def spinodal_pressures(self, T):
        # R T V^3 - 2 a (V - b)^2 = 0
        found = polyroots([R * T, -2 * self.a, 4 * self.a * self.b, -2 * self.a * self.b**2],
                          maxsteps=200, extraprec=200)
        volumes = sorted(r.real for r in found if abs(r.imag) < mpf(10)**-40
                         and r.real > self.b)
        return self.P(T, volumes[0]), self.P(T, volumes[-1])

    def gibbs(self, T, V, P):
        return -R * T * log(V - self.b) - self.a / V + P * V

    def saturation(self, T):
        low, high = self.spinodal_pressures(T)
        lo, hi = max(low, mpf(10)**-30 * self.Pc), high
        for _ in range(400):
            P = (lo + hi) / 2
            roots = self.roots(T, P)
            if self.gibbs(T, roots[-1], P) > self.gibbs(T, roots[0], P):
                hi = P
            else:
                lo = P
            if hi - lo < mpf(10)**-45 * hi:
                break
        P = (lo + hi) / 2
        roots = self.roots(T, P)
        return P, roots[0], roots[-1]

    def u(self, T, V):
        return self.cv * R * T - self.a / V + self.Cu

    def h(self, T, V, P):
        return self.u(T, V) + P * V

    def s(self, T, V):
        return self.cv * R * log(T) + R * log(V - self.b) + self.Cs

    def one_phase(self, T, P, kind):
        roots = self.roots(T, P)
        V = roots[0] if kind == "liquid" else roots[-1]
        dPdT = R / (V - self.b)
        dPdV = -R * T / (V - self.b)**2 + 2 * self.a / V**3
        cvm = self.cv * R
        cp = cvm - T * dPdT**2 / dPdV
        alpha = -dPdT / (V * dPdV)
        h, s = self.h(T, V, P), self.s(T, V)
        return {"T": T, "P": P, "V": V, "u": self.u(T, V), "h": h, "s": s, "g": h - T * s,
                "Z": P * V / (R * T), "cp": cp, "w": sqrt(-(V**2 / self.M) * (cp / cvm) * dPdV),
                "kappa_T": -1 / (V * dPdV), "alpha_P": alpha, "mu_JT": V * (T * alpha - 1) / cp}

    def two_phase(self, T, x):
        P, Vf, Vg = self.saturation(T)
        mix = {}
        for name, f in (("u", lambda V: self.u(T, V)), ("h", lambda V: self.h(T, V, P)),
                        ("s", lambda V: self.s(T, V)), ("V", lambda V: V)):
            mix[name] = (1 - x) * f(Vf) + x * f(Vg)
        mix.update({"T": T, "P": P, "g": mix["h"] - T * mix["s"],
                    "Z": P * mix["V"] / (R * T)})
        return mix


FIELDS = ["T", "P", "V", "u", "h", "s", "g", "Z", "cp", "w", "kappa_T", "alpha_P", "mu_JT"]


def rows():
    fluids = {name: Fluid(*constants) for name, *constants in FLUIDS}
    out = []
    for name, reference, T, second, kind in STATES:
        f = fluids[name]
        T = mpf(T)
        state = (f.two_phase(T, mpf(second)) if kind == "two-phase"
                 else f.one_phase(T, mpf(second), kind))
        if reference == "iir":
            P0, Vf0, _ = f.saturation(mpf("273.15"))
            h0, s0 = f.h(mpf("273.15"), Vf0, P0), f.s(mpf("273.15"), Vf0)
            for key in ("u", "h", "g"):
                state[key] = state[key] / f.M
            state["u"] = state["u"] - (h0 / f.M - 200000)
            state["h"] = state["h"] - (h0 / f.M - 200000)
            state["s"] = (state["s"] - s0) / f.M + 1000
            state["g"] = state["h"] - T * state["s"]
        values = ", ".join(mp.nstr(state[k], 25) if k in state else "NaN" for k in FIELDS)
        out.append(f'    {{"{name}", "{reference}", {T}, {second}, Phase::'
                   f'{kind.replace("-", "_")}, {{{values}}}}},')
    return out


def text():
    return "\n".join([
        "// Written by real_fluid_reference.py, which says how; do not edit.",
        "// Each row: the fluid, the reference, T in K, P in Pa (x for a two-phase state), the",
        "// phase, then in SI per mole (iir: u, h, s and g per kg), NaN where the phase has none:",
        "// " + ", ".join(FIELDS) + ".",
        "constexpr RealState kRealStates[] = {",
        *rows(),
        "};",
        ""])


def main(argv):
    if argv not in ([], ["--check"]):
        print(__doc__.strip().splitlines()[-4].strip(), file=sys.stderr)
        return 2
    written = text()
    if argv:
        if OUT.read_text() != written:
            print(f"real_fluid_reference.py: {OUT} differs from what it computes",
                  file=sys.stderr)
            return 1
        return 0
    OUT.write_text(written)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
