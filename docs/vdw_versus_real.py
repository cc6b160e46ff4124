#!/usr/bin/env python3
"""Writes the tables of docs/vdw-versus-real.md: the van der Waals model of argon, nitrogen,
carbon dioxide and water beside the real fluid.

The model of a fluid follows from its critical temperature Tc, critical pressure Pc and molar
mass M alone:

    P = R T / (V - b) - a / V^2,   a = 27 R^2 Tc^2 / (64 Pc),   b = R Tc / (8 Pc),

with R = 8.314462618 J/(mol K). Its saturated liquid and vapour at a temperature T are the
volumes Vf < Vg of equal pressure and equal molar Gibbs energy,

    g = -R T ln(V - b) + R T V / (V - b) - 2 a / V

(the Helmholtz energy, the integral of -P dV, plus P V; what depends on T alone cancels).
This script finds them in 50-digit arithmetic, in SI units and from a and b directly, not
from the program: the saturation pressure is bisected until the two outer roots of the cubic
P V^3 - (P b + R T) V^2 + a V - a b = 0 have equal g.

The real fluid's saturation pressure and saturated-liquid density are those of the auxiliary
equations published with its reference equation of state (water: the IAPWS equations for the
saturation properties). Before it writes anything the script checks that these equations,
with the coefficients typed below, give the values the equations of state themselves publish
(triple points, normal boiling points, IAPWS-95's computer-program check values) within a few
parts in 10^4: far below the four digits shown and the percent to tens of percent by which
the model misses.

    python3 docs/vdw_versus_real.py           rewrites the tables in docs/vdw-versus-real.md
    python3 docs/vdw_versus_real.py --check   exits 1 if the tables there differ from these

Needs mpmath (Debian: python3-mpmath); exits 77 without it.
"""
import sys
from pathlib import Path

try:
    from mpmath import exp, log, mp, mpf, polyroots
except ImportError:
    print("vdw_versus_real.py: needs mpmath (apt-get install python3-mpmath)", file=sys.stderr)
    sys.exit(77)

mp.dps = 50
R = mpf("8.314462618")
REDUCED_TEMPERATURES = ["0.6", "0.7", "0.8", "0.9"]
DOC = Path(__file__).resolve().parent / "vdw-versus-real.md"
BEGIN, END = "<!-- vdw_versus_real.py: begin -->", "<!-- vdw_versus_real.py: end -->"

# Critical constants and molar mass as in data/fluids.csv; the critical density, for the real
# Zc, from the same equation of state. The auxiliary equations, in theta = 1 - T/Tc:
#   "exp":  ln(p/pc) = Tc/T sum a theta^t          (all four fluids' vapour pressure)
#   liquid density, either ln(rho'/rhoc) = sum a theta^t ("ln") or rho'/rhoc = 1 + sum ("lin").
FLUIDS = [
    {"name": "argon", "Tc": "150.687", "Pc": "4863000", "M": "0.039948", "rhoc": "535.6",
     "reference": "Tegeler, Span, Wagner (1999)",
     "p": ([-5.9409785, 1.3553888, -0.46497607, -1.5399043], [1, 1.5, 2, 4.5]),
     "rho": ("ln", [1.5004264, -0.3138129, 0.086461622, -0.041477525],
             [0.334, mpf(2) / 3, mpf(7) / 3, 4]),
     "triple": "83.8058",
     # (T in K, p in Pa or None, rho' in kg/m^3 or None) as the equation of state gives them:
     # here its triple point and normal boiling point.
     "checks": [("83.8058", "68891", "1416.77"), ("87.302", "101325", None)]},
    {"name": "nitrogen", "Tc": "126.192", "Pc": "3395800", "M": "0.02801348",
     "rhoc": str(mpf("11.1839") * mpf("28.01348")),
     "reference": "Span, Lemmon, Jacobsen, Wagner, Yokozeki (2000)",
     "p": ([-6.12445284, 1.26327220, -0.765910082, -1.77570564], [1, 1.5, 2.5, 5]),
     "rho": ("ln", [1.48654237, -0.280476066, 0.0894143085, -0.119879866],
             [0.3294, mpf(4) / 6, mpf(16) / 6, mpf(35) / 6]),
     "triple": "63.151",
     # The triple point (liquid 30.957 mol/dm^3) and the normal boiling point.
     "checks": [("63.151", "12523", str(mpf("30.957") * mpf("28.01348"))),
                ("77.355", "101325", None)]},
    {"name": "carbon dioxide", "Tc": "304.1282", "Pc": "7377300", "M": "0.0440098",
     "rhoc": "467.6", "reference": "Span, Wagner (1996)",
     "p": ([-7.0602087, 1.9391218, -1.6463597, -3.2995634], [1, 1.5, 2, 4]),
     "rho": ("ln", [1.9245108, -0.62385555, -0.32731127, 0.39245142],
             [0.34, 0.5, mpf(10) / 6, mpf(11) / 6]),
     "triple": "216.592",
     "checks": [("216.592", "517950", "1178.46")]},  # the triple point
    {"name": "water", "Tc": "647.096", "Pc": "22064000", "M": "0.018015268", "rhoc": "322",
     "reference": "IAPWS-95; Wagner, Pruß (1993)",
     "p": ([-7.85951783, 1.84408259, -11.7866497, 22.6807411, -15.9618719, 1.80122502],
           [1, 1.5, 3, 3.5, 4, 7.5]),
     "rho": ("lin", [1.99274064, 1.09965342, -0.510839303, -1.75493479, -45.5170352,
                     -6.74694450e5],
             [mpf(1) / 3, mpf(2) / 3, mpf(5) / 3, mpf(16) / 3, mpf(43) / 3, mpf(110) / 3]),
     "triple": "273.16",
     # IAPWS R6-95(2018), Table 8: the formulation's own values on the saturation curve.
     "checks": [("275", "698.451167", "999.887406"), ("450", "932203.564", "890.341250"),
                ("625", "16908269.3", "567.090385")]},
]

# The auxiliary equations follow their equation of state to a few parts in 10^4 (water's
# liquid density at 625 K, 0.97 Tc, is 4.3e-4 off); a wrong coefficient moves them by far more.
CHECK_TOLERANCE = mpf("5e-4")


def real_pressure(f, T):
    Tc, pc = mpf(f["Tc"]), mpf(f["Pc"])
    theta = 1 - T / Tc
    a, t = f["p"]
    return pc * exp(Tc / T * sum(mpf(ai) * theta ** mpf(ti) for ai, ti in zip(a, t)))


def real_liquid_density(f, T):
    theta = 1 - T / mpf(f["Tc"])
    form, a, t = f["rho"]
    s = sum(mpf(ai) * theta ** mpf(ti) for ai, ti in zip(a, t))
    return mpf(f["rhoc"]) * (exp(s) if form == "ln" else 1 + s)


def check_auxiliary_equations():
    """The auxiliary equations against the equation of state's own values; raises if off."""
    for f in FLUIDS:
        for T, p, rho in f["checks"]:
            T = mpf(T)
            for what, published, mine in (("p", p, real_pressure), ("rho'", rho,
                                                                    real_liquid_density)):
                if published is None:
                    continue
                off = mine(f, T) / mpf(published) - 1
                if abs(off) > CHECK_TOLERANCE:
                    raise SystemExit(f"vdw_versus_real.py: {f['name']} at {T} K: the auxiliary "
                                     f"{what} is {float(off):.2e} off the published "
                                     f"{published}; a coefficient is wrong")


class VanDerWaals:
    def __init__(self, f):
        self.Tc, self.Pc, self.M = mpf(f["Tc"]), mpf(f["Pc"]), mpf(f["M"])
        self.a = 27 * R**2 * self.Tc**2 / (64 * self.Pc)
        self.b = R * self.Tc / (8 * self.Pc)

    def pressure(self, T, V):
        return R * T / (V - self.b) - self.a / V**2

    def gibbs(self, T, V):
        return -R * T * log(V - self.b) + R * T * V / (V - self.b) - 2 * self.a / V

    def volumes(self, T, P):
        """The smallest and largest real root of the cubic in V at (T, P)."""
        roots = polyroots([P, -(P * self.b + R * T), self.a, -self.a * self.b],
                          maxsteps=200, extraprec=200)
        real = sorted(r.real for r in roots if abs(r.imag) < mpf(10) ** -30 * abs(r))
        return real[0], real[-1]

    def saturation(self, T):
        """(P, Vf, Vg) of the saturated phases at T, below Tc."""
        # The spinodal volumes, where dP/dV = 0: R T V^3 = 2 a (V - b)^2.
        spinodal = sorted(r.real for r in polyroots(
            [R * T, -2 * self.a, 4 * self.a * self.b, -2 * self.a * self.b**2],
            maxsteps=200, extraprec=200) if abs(r.imag) < mpf(10) ** -30 and r.real > self.b)
        high = self.pressure(T, spinodal[-1])
        low = max(self.pressure(T, spinodal[0]), high * mpf(10) ** -12)
        # Below the saturation pressure the vapour's g is the lower, above it the liquid's.
        # 200 halvings leave an interval of 1e-60 of the pressure, beyond the 50 digits kept.
        for _ in range(200):
            P = (low + high) / 2
            Vf, Vg = self.volumes(T, P)
            if self.gibbs(T, Vf) > self.gibbs(T, Vg):
                low = P
            else:
                high = P
        P = (low + high) / 2
        Vf, Vg = self.volumes(T, P)
        return P, Vf, Vg


def significant(x, digits=4):
    """x to the digits, trailing zeros kept: 0.1390, 1376."""
    return f"{float(x):#.{digits}g}".rstrip(".")


def percent(model, real):
    return f"{float(100 * (model / real - 1)):+.0f} %"


def saturation_table():
    lines = ["| fluid | T/Tc | T (K) | p_sat real (MPa) | p_sat vdW (MPa) | off by "
             "| ρ' real (kg/m³) | ρ' vdW (kg/m³) | off by |",
             "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"]
    for f in FLUIDS:
        model = VanDerWaals(f)
        for tr in REDUCED_TEMPERATURES:
            T = mpf(tr) * model.Tc
            cells = [f["name"], tr, f"{float(T):.2f}"]
            if T < mpf(f["triple"]):
                cells += [f"solid below its triple point, {f['triple']} K"] + [""] * 5
            else:
                P, Vf, _ = model.saturation(T)
                p_real, rho_real = real_pressure(f, T), real_liquid_density(f, T)
                rho = model.M / Vf
                cells += [significant(p_real / 10**6), significant(P / 10**6),
                          percent(P, p_real), significant(rho_real), significant(rho),
                          percent(rho, rho_real)]
            lines.append("| " + " | ".join(cells) + " |")
    return lines


def critical_table():
    lines = ["| fluid | Zc real | Zc vdW | ρc real (kg/m³) | ρc vdW (kg/m³) | off by |",
             "| --- | --- | --- | --- | --- | --- |"]
    for f in FLUIDS:
        model = VanDerWaals(f)
        rhoc = mpf(f["rhoc"])
        zc = model.Pc * model.M / (rhoc * R * model.Tc)
        rhoc_vdw = model.M / (3 * model.b)
        zc_vdw = model.Pc * 3 * model.b / (R * model.Tc)
        lines.append(f"| {f['name']} | {float(zc):.4f} | {float(zc_vdw):.4f} | "
                     f"{significant(rhoc)} | {significant(rhoc_vdw)} | "
                     f"{percent(rhoc_vdw, rhoc)} |")
    return lines


def tables():
    check_auxiliary_equations()
    return "\n".join(saturation_table() + [""] + critical_table())


def main(argv):
    if argv not in ([], ["--check"]):
        print("usage: vdw_versus_real.py [--check]", file=sys.stderr)
        return 2
    text = DOC.read_text(encoding="utf-8")
    head, rest = text.split(BEGIN + "\n", 1)
    old, tail = rest.split(END, 1)
    new = tables() + "\n"
    if argv == ["--check"]:
        if old != new:
            print(f"vdw_versus_real.py: the tables in {DOC} differ from what this script "
                  "computes; run it without --check to rewrite them", file=sys.stderr)
            return 1
        return 0
    DOC.write_text(head + BEGIN + "\n" + new + END + tail, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
