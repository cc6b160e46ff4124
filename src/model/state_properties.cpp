// Every property of a State from one place: the residual Helmholtz energy's
// derivatives in (T, V) (helmholtz.hpp) and the fluid's ideal-gas cv. The
// energies themselves are written out rather than summed from a_r and a_T,
// whose two T ln((V - B) / V) terms cancel in u = a - T a_T, and keep the
// digits of a cold liquid: u - u_ideal = -A / V, and h and s as state.cpp has
// always given them.
#include <cmath>
#include <limits>

#include "model/state_build.hpp"
#include "vdw/model/helmholtz.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The pressure's partial derivatives, (dP/dT)_V and (dP/dV)_T, and cv: with
// the state's own T, V, P and s, the Jacobian of every property over (T, V).
struct Slopes {
  double P_T, P_V, cv;
};

Slopes slopes_at(const Fluid& fluid, double T, double V) {
  const ResidualHelmholtz ar = residual_helmholtz(T, V);
  return {(1 / V - ar.a_TV) / ZC, ((-T / V) / V - ar.a_VV) / ZC, fluid.cv - T * ar.a_TT};
}

// (dX/dT)_V and (dX/dV)_T of one property at a one-phase state. With
// (ds/dV)_T = ZC (dP/dT)_V (Maxwell), du = T ds - ZC P dV, h = u + ZC P V,
// a = u - T s and g = h - T s.
struct Partials {
  double by_T, by_V;
};

Partials partials(const State& st, const Slopes& d, Property p) {
  const double T = st.T;
  const double V = st.V;
  const double P = st.P;
  switch (p) {
    case Property::T:
      return {1, 0};
    case Property::P:
      return {d.P_T, d.P_V};
    case Property::V:
      return {0, 1};
    case Property::u:
      return {d.cv, ZC * (T * d.P_T - P)};
    case Property::h:
      return {d.cv + ZC * V * d.P_T, ZC * (T * d.P_T + V * d.P_V)};
    case Property::s:
      return {d.cv / T, ZC * d.P_T};
    case Property::g:
      return {ZC * V * d.P_T - st.s, ZC * V * d.P_V};
    case Property::a:
      return {-st.s, -ZC * P};
    case Property::x:
      break;
  }
  return {NaN, NaN};
}

// The slope of a saturated phase's volume along the saturation curve, from
// the curve's own slope (Clapeyron: ZC dP/dT = (sg - sf) / (Vg - Vf)) and
// the phase's pressure derivatives: dP/dT = P_T + P_V dV/dT.
double volume_slope(double dP_sat, const Slopes& d) { return (dP_sat - d.P_T) / d.P_V; }

}  // namespace

State nan_state() {
  return {NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN,
          NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, Phase::liquid};
}

State one_phase_state(const Fluid& fluid, double T, double P, double V, double w, Phase phase) {
  const Slopes d = slopes_at(fluid, T, V);
  // cp times -(dP/dV)_T: positive wherever the state is mechanically stable,
  // and finite at the critical point and on the spinodals, where cp, kappa_T
  // and alpha_P are not. w and mu_JT are written over it so that they stay
  // finite there too.
  const double D = T * ZC * d.P_T * d.P_T - d.cv * d.P_V;
  State st = nan_state();
  st.T = T;
  st.P = P;
  st.V = V;
  st.u = (fluid.cv * T - A / V) + fluid.h0;
  st.h = ((fluid.cv * T + ZC * P * V) - A / V) + fluid.h0;
  st.s = (fluid.cv * std::log(T) + std::log(ZC * w)) + fluid.s0;
  st.g = st.h - T * st.s;
  st.a = st.u - T * st.s;
  st.Z = ((P * ZC) * V) / T;
  st.cv = d.cv;
  st.cp = D / -d.P_V;
  st.w = V * std::sqrt(ZC * D / d.cv);
  st.kappa_T = -1 / (V * d.P_V);
  st.alpha_P = -d.P_T / (V * d.P_V);
  // (dT/dP)_h = (dh/dV)_T / (d(P, h)/d(T, V)), which is D / ZC over
  // (dh/dV)_T: zero on the inversion curve, T (dP/dT)_V + V (dP/dV)_T = 0.
  st.mu_JT = ZC * (T * d.P_T + V * d.P_V) / D;
  st.phi = P > 0 ? std::exp(ln_fugacity_at(T, V, P)) : NaN;
  st.phase = phase;
  return st;
}

namespace {

// What a mixture takes from one saturated phase at (T, P, V): its energies
// and entropy, each as one_phase_state gives it (ln T from the caller), and
// its pressure's slopes.
struct PhaseShare {
  double u, h, s, g, a;
  Slopes d;
};

PhaseShare phase_share(const Fluid& fluid, double T, double P, double V, double ln_T) {
  PhaseShare share{};
  share.d = slopes_at(fluid, T, V);
  share.u = (fluid.cv * T - A / V) + fluid.h0;
  share.h = ((fluid.cv * T + ZC * P * V) - A / V) + fluid.h0;
  share.s = (fluid.cv * ln_T + std::log(ZC * (V - B))) + fluid.s0;
  share.g = share.h - T * share.s;
  share.a = share.u - T * share.s;
  return share;
}

}  // namespace

State mixture_state(const Fluid& fluid, const Saturation& sat, double x, double V) {
  const double T = sat.T;
  const double P = sat.P;
  const double ln_T = std::log(T);
  const PhaseShare f = phase_share(fluid, T, P, sat.Vf, ln_T);
  const PhaseShare g = phase_share(fluid, T, P, sat.Vg, ln_T);
  const double y = 1 - x;
  State st = nan_state();
  st.T = T;
  st.P = P;
  st.V = V;
  st.u = y * f.u + x * g.u;
  st.h = y * f.h + x * g.h;
  st.s = y * f.s + x * g.s;
  st.g = y * f.g + x * g.g;
  st.a = y * f.a + x * g.a;
  st.Z = ((P * ZC) * V) / T;
  // Along the isochore through the dome, u = (1 - x) uf + x ug with x =
  // (V - Vf) / (Vg - Vf): each phase's u moves with T along the saturation
  // curve, (du/dT)_V + (du/dV)_T dV/dT, and the quality with the two volumes,
  // dx/dT = -((1 - x) dVf/dT + x dVg/dT) / (Vg - Vf); the latter carries the
  // latent heat ug - uf. (du/dV)_T = ZC (T (dP/dT)_V - P).
  const double gap = sat.Vg - sat.Vf;
  const double dP_sat = (g.s - f.s) / (ZC * gap);
  const double dVf = volume_slope(dP_sat, f.d);
  const double dVg = volume_slope(dP_sat, g.d);
  const double uf_slope = f.d.cv + ZC * (T * f.d.P_T - P) * dVf;
  const double ug_slope = g.d.cv + ZC * (T * g.d.P_T - P) * dVg;
  st.cv = (y * uf_slope + x * ug_slope) - (g.u - f.u) * (y * dVf + x * dVg) / gap;
  // The vapour's, as one_phase_state gives it: the mixture's phases share it.
  st.phi = P > 0 ? std::exp(ln_fugacity_at(T, sat.Vg, P)) : NaN;
  st.x = x;
  st.phase = Phase::two_phase;
  return st;
}

State mixture_state(const Fluid& fluid, const Saturation& sat, double x) {
  return mixture_state(fluid, sat, x, (1 - x) * sat.Vf + x * sat.Vg);
}

double property_of(const State& state, Property p) {
  switch (p) {
    case Property::T:
      return state.T;
    case Property::P:
      return state.P;
    case Property::V:
      return state.V;
    case Property::u:
      return state.u;
    case Property::h:
      return state.h;
    case Property::s:
      return state.s;
    case Property::g:
      return state.g;
    case Property::a:
      return state.a;
    case Property::x:
      return state.x;
  }
  return NaN;
}

double partial_derivative(const Fluid& fluid, const State& state, Property of, Property by,
                          Property held) {
  if (!fluid_is_valid(fluid) || state.phase == Phase::two_phase) return NaN;
  if (!(state.T > 0) || !(state.V > B) || std::isnan(state.P) || std::isnan(state.s)) return NaN;
  if (by == held) return NaN;
  const Slopes d = slopes_at(fluid, state.T, state.V);
  const Partials X = partials(state, d, of);
  const Partials Y = partials(state, d, by);
  const Partials Z = partials(state, d, held);
  return (X.by_T * Z.by_V - X.by_V * Z.by_T) / (Y.by_T * Z.by_V - Y.by_V * Z.by_T);
}

double second_virial_coefficient(double T) {
  if (!(T > 0)) return NaN;
  return B - A / T;
}

SaturatedPhases saturated_phases(const Fluid& fluid, const State& state) {
  if (!fluid_is_valid(fluid) || state.phase != Phase::two_phase || !(state.T < 1)) {
    return {nan_state(), nan_state()};
  }
  const Saturation sat = saturation_at_temperature(state.T);
  if (std::isnan(sat.P)) return {nan_state(), nan_state()};
  SaturatedPhases phases{one_phase_state(fluid, sat.T, sat.P, sat.Vf, sat.Vf - B, Phase::liquid),
                         one_phase_state(fluid, sat.T, sat.P, sat.Vg, sat.Vg - B, Phase::vapour)};
  phases.liquid.x = 0;
  phases.vapour.x = 1;
  return phases;
}

}  // namespace vdw
