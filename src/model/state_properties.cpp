// Every property of a State from one place: the residual Helmholtz energy's
// derivatives in (T, V) (helmholtz.hpp) and the fluid's ideal-gas cv. The
// energies themselves are written out rather than summed from a_r and a_T,
// whose two T ln((V - B) / V) terms cancel in u = a - T a_T, and keep the
// digits of a cold liquid: u - u_ideal = -A / V, and h and s as state.cpp has
// always given them.
#include <cmath>
#include <limits>

#include "model/datum.hpp"
#include "model/state_build.hpp"
#include "vdw/model/derivatives.hpp"
#include "vdw/model/helmholtz.hpp"
#include "vdw/model/pairs.hpp"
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
  return {(1 / V - ar.a_TV) / Z_CRITICAL, ((-T / V) / V - ar.a_VV) / Z_CRITICAL,
          fluid.cv - T * ar.a_TT};
}

// The slopes of a state that is not unstable, whose (dP/dV)_T is negative,
// or zero at the critical point and on the spinodals. There its terms
// cancel, and their rounding leaves it a few units of the largest term's
// last place either side of zero, which would make cp, kappa_T and alpha_P
// a rounding's +-1e16. Within that of zero, and wherever rounding has put
// it above zero (a volume a unit in the last place past a spinodal), it is
// -0.0, the limit from the stable side: those three are then +infinity.
Slopes stable_slopes_at(const Fluid& fluid, double T, double V) {
  Slopes d = slopes_at(fluid, T, V);
  const double w = V - COVOLUME;
  const double b_over = (COVOLUME / V) / w;
  const double terms =
      (((T / V) / V + T * b_over * (1 / w + 1 / V)) + 2 * ((ATTRACTION / V) / V) / V) / Z_CRITICAL;
  if (!(d.P_V < -8 * std::numeric_limits<double>::epsilon() * terms)) d.P_V = -0.0;
  return d;
}

// (dh/dV)_T = ZC (T (dP/dT)_V + V (dP/dV)_T), written as what is left of it:
// 2 A / V^2 - T B / (V - B)^2. The sum cancels to that, losing digits in
// proportion to V (all of them at V = 1e16).
double enthalpy_by_volume(double T, double V) {
  const double w = V - COVOLUME;
  return 2 * ((ATTRACTION / V) / V) - T * ((COVOLUME / w) / w);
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
      return {d.cv, Z_CRITICAL * (T * d.P_T - P)};
    case Property::h:
      return {d.cv + Z_CRITICAL * V * d.P_T, enthalpy_by_volume(T, V)};
    case Property::s:
      return {d.cv / T, Z_CRITICAL * d.P_T};
    case Property::g:
      return {Z_CRITICAL * V * d.P_T - st.s, Z_CRITICAL * V * d.P_V};
    case Property::a:
      return {-st.s, -Z_CRITICAL * P};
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
  const bool unstable = phase == Phase::unstable;
  const Slopes d = unstable ? slopes_at(fluid, T, V) : stable_slopes_at(fluid, T, V);
  // cp times -(dP/dV)_T: positive wherever the state is mechanically stable,
  // and finite at the critical point and on the spinodals, where cp, kappa_T
  // and alpha_P are not. w and mu_JT are written over it so that they stay
  // finite there too.
  const double D = T * Z_CRITICAL * d.P_T * d.P_T - d.cv * d.P_V;
  State st = nan_state();
  st.T = T;
  st.P = P;
  st.V = V;
  // Measured from the datum: at the datum itself the offsets cancel the
  // first terms to +0.0 (datum.hpp).
  const double h_offset = enthalpy_offset(fluid);
  st.u = (fluid.cv * T - ATTRACTION / V) + h_offset;
  st.h = ((fluid.cv * T + Z_CRITICAL * P * V) - ATTRACTION / V) + h_offset;
  st.s = (fluid.cv * std::log(T) + std::log(Z_CRITICAL * w)) + entropy_offset(fluid);
  st.g = st.h - T * st.s;
  st.a = st.u - T * st.s;
  st.Z = ((P * Z_CRITICAL) * V) / T;
  st.cv = d.cv;
  // Held at constant pressure, an unstable state has no neighbours: what
  // these derive from is no physical state's.
  if (!unstable) {
    st.cp = D / -d.P_V;
    st.w = V * std::sqrt(Z_CRITICAL * D / d.cv);
    st.kappa_T = -1 / (V * d.P_V);
    st.alpha_P = -d.P_T / (V * d.P_V);
    // (dT/dP)_h = (dh/dV)_T over d(P, h)/d(T, V), which is D: zero on the
    // inversion curve, where (dh/dV)_T = 0.
    st.mu_JT = enthalpy_by_volume(T, V) / D;
  }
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
  // As one_phase_state measures them from the datum.
  const double h_offset = enthalpy_offset(fluid);
  share.u = (fluid.cv * T - ATTRACTION / V) + h_offset;
  share.h = ((fluid.cv * T + Z_CRITICAL * P * V) - ATTRACTION / V) + h_offset;
  share.s = (fluid.cv * ln_T + std::log(Z_CRITICAL * (V - COVOLUME))) + entropy_offset(fluid);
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
  st.Z = ((P * Z_CRITICAL) * V) / T;
  // Along the isochore through the dome, u = (1 - x) uf + x ug with x =
  // (V - Vf) / (Vg - Vf): each phase's u moves with T along the saturation
  // curve, (du/dT)_V + (du/dV)_T dV/dT, and the quality with the two volumes,
  // dx/dT = -((1 - x) dVf/dT + x dVg/dT) / (Vg - Vf); the latter carries the
  // latent heat ug - uf. (du/dV)_T = ZC (T (dP/dT)_V - P).
  const double gap = sat.Vg - sat.Vf;
  const double dP_sat = (g.s - f.s) / (Z_CRITICAL * gap);
  const double dVf = volume_slope(dP_sat, f.d);
  const double dVg = volume_slope(dP_sat, g.d);
  const double uf_slope = f.d.cv + Z_CRITICAL * (T * f.d.P_T - P) * dVf;
  const double ug_slope = g.d.cv + Z_CRITICAL * (T * g.d.P_T - P) * dVg;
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
  if (state.phase == Phase::unstable) return NaN;
  if (!(state.T > 0) || !(state.V > COVOLUME) || std::isnan(state.P) || std::isnan(state.s))
    return NaN;
  if (by == held) return NaN;
  const Slopes d = stable_slopes_at(fluid, state.T, state.V);
  const Partials X = partials(state, d, of);
  const Partials Y = partials(state, d, by);
  const Partials Z = partials(state, d, held);
  return (X.by_T * Z.by_V - X.by_V * Z.by_T) / (Y.by_T * Z.by_V - Y.by_V * Z.by_T);
}

double second_virial_coefficient(double T) {
  if (!(T > 0)) return NaN;
  return COVOLUME - ATTRACTION / T;
}

SaturatedPhases saturated_phases(const Fluid& fluid, const State& state) {
  if (!fluid_is_valid(fluid) || state.phase != Phase::two_phase || !(state.T < 1)) {
    return {nan_state(), nan_state()};
  }
  const Saturation sat = saturation_at_temperature(state.T);
  if (std::isnan(sat.P)) return {nan_state(), nan_state()};
  SaturatedPhases phases{
      one_phase_state(fluid, sat.T, sat.P, sat.Vf, sat.Vf - COVOLUME, Phase::liquid),
      one_phase_state(fluid, sat.T, sat.P, sat.Vg, sat.Vg - COVOLUME, Phase::vapour)};
  phases.liquid.x = 0;
  phases.vapour.x = 1;
  return phases;
}

}  // namespace vdw
