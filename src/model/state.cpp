#include "vdw/model/state.hpp"
#include "vdw/model/pairs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

#include "model/datum.hpp"
#include "model/direct_pairs.hpp"
#include "model/pair_solvers.hpp"
#include "model/root_finder.hpp"
#include "model/state_build.hpp"

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double EPSILON = std::numeric_limits<double>::epsilon();

StateResult no_state(NoState why) { return {nan_state(), Refusal{why}}; }

// Enthalpy and entropy without the offsets, at (T, P, V) with w = V - B, of
// a fluid whose ideal-gas heat capacity at constant volume is cv. They follow
// from enthalpy and entropy with the pressure's part worked out:
// h = cv T + ZC P V - A / V and s = cv ln T + ln(ZC (V - B)). Neither
// subtracts the equation of state's two terms, which in a cold liquid cancel
// to a pressure smaller than their rounding. A State's h and s
// (state_properties.cpp) are these plus the offsets.
double enthalpy_of(double cv, double T, double P, double V) {
  return (cv * T + Z_CRITICAL * P * V) - ATTRACTION / V;
}
double entropy_of(double cv, double T, double w) {
  return cv * std::log(T) + std::log(Z_CRITICAL * w);
}

StateResult one_phase(const Fluid& fluid, double T, double P, double V, double w, Phase phase) {
  return {one_phase_state(fluid, T, P, V, w, phase), Refusal{NoState::ok}};
}

// The saturated liquid (x = 0) and vapour (x = 1) at `sat`, and mixtures of
// them, by the lever rule.
StateResult mixture(const Fluid& fluid, const Saturation& sat, double x) {
  return {mixture_state(fluid, sat, x), Refusal{NoState::ok}};
}

// The phase of a one-phase state below T = 1 is known from the branch it was
// found on; at and above T = 1 it is supercritical.
Phase phase_at(double T, Phase below_critical) {
  return T >= 1 ? Phase::supercritical : below_critical;
}

// The pressure of a one-phase state below T = 1 that was found from its
// volume: the equation of state's terms are rounded, and within a few units
// in the last place of the saturated volumes (in a cold liquid, much
// further) that can put P on the wrong side of the saturation pressure, or
// even below zero. There it is the saturation pressure: the state is
// saturated, to the precision of its volume.
double pressure_on_its_side(double P, const Saturation& sat, Phase phase) {
  if (phase == Phase::liquid) return P > sat.P ? P : sat.P;
  return P < sat.P ? P : sat.P;
}

NoState out_of_range(double T, double P) {
  if (T < SATURATION_T_LOWEST) return NoState::temperature_below_lowest;
  if (T > STATE_T_MAX) return NoState::temperature_above_highest;
  if (P < SATURATION_P_LOWEST) return NoState::pressure_below_lowest;
  if (P > STATE_P_MAX) return NoState::pressure_above_highest;
  return NoState::ok;
}

// The x in [lo, hi] where f (a ValueSlope of x), negative below it and
// positive above, crosses zero, f_lo and f_hi being its values at the ends:
// the model's root finder from `x`, halving the ratio of a wide bracket, to
// a few units in the last place. NaN where it does not converge.
template <class F>
double find_crossing(const F& f, double lo, double f_lo, double hi, double f_hi, double x) {
  const Root root = find_root(f, lo, f_lo, hi, f_hi, x, 4 * EPSILON, 300, Halving::ratio);
  return root.converged ? root.x : NaN;
}

// The same, f evaluated at the ends first.
template <class F>
double find_crossing(const F& f, double lo, double hi, double x) {
  return find_crossing(f, lo, f(lo).value, hi, f(hi).value, x);
}

// Along the isobar P, with w = V - B as the variable: the temperature, which
// the equation of state gives explicitly, T = w (ZC P + A / V^2), and its
// slope.
double isobar_T(double P, double w) {
  const double V = COVOLUME + w;
  return w * (Z_CRITICAL * P + (ATTRACTION / V) / V);
}
double isobar_T_slope(double P, double w) {
  const double V = COVOLUME + w;
  return Z_CRITICAL * P + ATTRACTION * (COVOLUME - w) / (V * V * V);
}

// The volume on the isobar P at temperature T, in the branch [lo, hi] of
// w, where T(lo) <= T <= T(hi). Up to w = 2B the isobar's T(w) is concave,
// beyond it convex: Newton's method starts on the side from which it cannot
// overshoot, the tangent at w = 0 in the concave part, hi in the convex one.
double isobar_w_at(double P, double T, double lo, double hi) {
  const auto f = [P, T](double w) { return ValueSlope{isobar_T(P, w) - T, isobar_T_slope(P, w)}; };
  // A P within a few units in the last place of the saturation pressure
  // can leave T(w) at a saturated volume a rounding on the wrong side of T:
  // the state is that end of the branch.
  const double f_hi = f(hi).value;
  if (f_hi <= 0) return hi;
  const double f_lo = f(lo).value;
  if (f_lo >= 0) return lo;
  const bool concave = lo < 2 * COVOLUME && (hi <= 2 * COVOLUME || isobar_T(P, 2 * COVOLUME) > T);
  const double start = concave ? T / (Z_CRITICAL * P + ATTRACTION / (COVOLUME * COVOLUME)) : hi;
  return find_crossing(f, lo, f_lo, hi, f_hi, start);
}

// The largest w worth searching on the isobar P: T(w) > ZC P w reaches
// STATE_T_MAX there.
double isobar_w_top(double P) { return STATE_T_MAX / (Z_CRITICAL * P); }

// Where the search on an isobar starts: in a vapour the ideal gas's volume
// for the given enthalpy or entropy (h = cp T and s = cp ln T - ln P there,
// with T = ZC P w and cp = cv + 1), in a liquid the middle of its branch;
// find_crossing takes the middle of the bracket for a start outside it.
double ideal_w_with_h(double cv, double P, double h) { return h / (cv + 1) / (Z_CRITICAL * P); }
double ideal_w_with_u(double cv, double P, double u) { return u / cv / (Z_CRITICAL * P); }
double ideal_w_with_s(double cv, double P, double s) {
  return std::exp((s - cv * std::log(P)) / (cv + 1)) / Z_CRITICAL;
}

// On the isobar P, in the branch [lo, hi] of w (named by `below_critical`),
// the one-phase state where f, a property's value less the one sought,
// crosses zero from below; `too_cold` is the reason where that state's T is
// below SATURATION_T_LOWEST, `beyond_hi` the answer where f is still
// negative at hi.
template <class F>
StateResult isobar_state(const Fluid& fluid, double P, F f, double lo, double hi, double start,
                         Phase below_critical, NoState too_cold, const StateResult& beyond_hi) {
  const double f_hi = f(hi).value;
  if (f_hi < 0) return beyond_hi;
  const double w = find_crossing(f, lo, f(lo).value, hi, f_hi, start);
  if (std::isnan(w)) return no_state(NoState::search_not_converged);
  const double T = isobar_T(P, w);
  if (T < SATURATION_T_LOWEST) return no_state(too_cold);
  if (T > STATE_T_MAX) return no_state(NoState::temperature_above_highest);
  return one_phase(fluid, T, P, COVOLUME + w, w, phase_at(T, below_critical));
}

// On the isobar P, the one-phase state whose enthalpy (without offset) is h,
// in the branch [lo, hi] of w; `below_critical` names the branch, and
// `beyond_hi` is the answer for an h above the branch's.
StateResult isobar_state_with_h(const Fluid& fluid, double P, double h, double lo, double hi,
                                Phase below_critical, const StateResult& beyond_hi) {
  const double cv = fluid.cv;
  const auto f = [cv, P, h](double w) {
    const double V = COVOLUME + w;
    const double T = isobar_T(P, w);
    const double dT = isobar_T_slope(P, w);
    return ValueSlope{enthalpy_of(cv, T, P, V) - h,
                      cv * dT + Z_CRITICAL * P + (ATTRACTION / V) / V};
  };
  // Spares the search where even T = 0 has more enthalpy.
  if (f(lo).value > 0) return no_state(NoState::h_below_lowest_at_pressure);
  const double start =
      below_critical == Phase::vapour ? ideal_w_with_h(cv, P, h) : lo + 0.5 * (hi - lo);
  return isobar_state(fluid, P, f, lo, hi, start, below_critical,
                      NoState::h_below_lowest_at_pressure, beyond_hi);
}

// At w = 0 the entropy is minus infinity: every s lies above the bracket's
// lower end, and only the temperature found tells whether it is too low.
StateResult isobar_state_with_s(const Fluid& fluid, double P, double s, double lo, double hi,
                                Phase below_critical, const StateResult& beyond_hi) {
  const double cv = fluid.cv;
  const auto f = [cv, P, s](double w) {
    const double T = isobar_T(P, w);
    return ValueSlope{entropy_of(cv, T, w) - s, cv * isobar_T_slope(P, w) / T + 1 / w};
  };
  const double start =
      below_critical == Phase::vapour ? ideal_w_with_s(cv, P, s) : lo + 0.5 * (hi - lo);
  return isobar_state(fluid, P, f, lo, hi, start, below_critical,
                      NoState::s_below_lowest_at_pressure, beyond_hi);
}

StateResult too_hot() { return no_state(NoState::temperature_above_highest); }

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The reason that comes before all others: a fluid with no states, or a
// value that is no number.
NoState given_values(const Fluid& fluid, double a, double b) {
  if (!fluid_is_valid(fluid)) return NoState::fluid_not_valid;
  if (!finite(a, b)) return NoState::not_finite;
  return NoState::ok;
}

}  // namespace

NoState given_pressure(double P) {
  if (P <= 0) return NoState::pressure_not_positive;
  if (P < SATURATION_P_LOWEST) return NoState::pressure_below_lowest;
  if (P > STATE_P_MAX) return NoState::pressure_above_highest;
  return NoState::ok;
}

StateResult state_from_TP(const Fluid& fluid, double T, double P) {
  if (const NoState why = given_values(fluid, T, P); why != NoState::ok) return no_state(why);
  if (P <= 0) return no_state(NoState::pressure_not_positive);
  if (const NoState why = out_of_range(T, P); why != NoState::ok) return no_state(why);
  double lo = 0;
  double hi = T / (Z_CRITICAL * P);  // the ideal gas's; a real one's is smaller
  Phase phase = Phase::supercritical;
  if (T < 1) {
    const Saturation sat = saturation_at_temperature(T);
    // sat.P is within SATURATION_ULPS of the exact saturation pressure, so
    // a P that close cannot be told apart from it: the exact value rounded
    // to a double included.
    if (std::fabs(P - sat.P) <= SATURATION_ULPS * (std::nextafter(sat.P, 2.0) - sat.P)) {
      return no_state(NoState::on_saturation_line);
    }
    if (P > sat.P) {
      hi = sat.Vf - COVOLUME;
      phase = Phase::liquid;
    } else {
      lo = sat.Vg - COVOLUME;
      phase = Phase::vapour;
    }
  }
  // The critical point itself, where the isotherm is flat to third order:
  // the search would stop 6e-6 from V = 1, where P's rounding can no longer
  // tell the two apart, and with a finite cp.
  if (T == 1 && P == 1) return one_phase(fluid, T, P, 1.0, 1.0 - COVOLUME, phase);
  const double w = isobar_w_at(P, T, lo, hi);
  if (std::isnan(w)) return no_state(NoState::search_not_converged);
  return one_phase(fluid, T, P, COVOLUME + w, w, phase);
}

StateResult state_from_TV(const Fluid& fluid, double T, double V) {
  if (const NoState why = given_values(fluid, T, V); why != NoState::ok) return no_state(why);
  if (V <= COVOLUME) return no_state(NoState::volume_not_above_covolume);
  if (T < SATURATION_T_LOWEST) return no_state(NoState::temperature_below_lowest);
  if (T > STATE_T_MAX) return no_state(NoState::temperature_above_highest);
  double P = reduced_pressure(T, V);
  Phase phase = Phase::supercritical;
  if (T < 1) {
    const Saturation sat = saturation_at_temperature(T);
    if (V >= sat.Vf && V <= sat.Vg) {
      return {mixture_state(fluid, sat, (V - sat.Vf) / (sat.Vg - sat.Vf), V), Refusal{NoState::ok}};
    }
    phase = V < sat.Vf ? Phase::liquid : Phase::vapour;
    P = pressure_on_its_side(P, sat, phase);
  }
  if (const NoState why = out_of_range(T, P); why != NoState::ok) return no_state(why);
  return one_phase(fluid, T, P, V, V - COVOLUME, phase);
}

StateResult state_from_Tx(const Fluid& fluid, double T, double x) {
  if (const NoState why = given_values(fluid, T, x); why != NoState::ok) return no_state(why);
  if (!(x >= 0 && x <= 1)) return no_state(NoState::quality_outside_0_1);
  if (T < SATURATION_T_LOWEST) return no_state(NoState::temperature_below_lowest);
  if (T >= 1) return no_state(NoState::no_two_phases_at_temperature);
  return mixture(fluid, saturation_at_temperature(T), x);
}

StateResult state_from_Px(const Fluid& fluid, double P, double x) {
  if (const NoState why = given_values(fluid, P, x); why != NoState::ok) return no_state(why);
  if (!(x >= 0 && x <= 1)) return no_state(NoState::quality_outside_0_1);
  if (P <= 0) return no_state(NoState::pressure_not_positive);
  if (P < SATURATION_P_LOWEST) return no_state(NoState::pressure_below_lowest);
  if (P >= 1) return no_state(NoState::no_two_phases_at_pressure);
  return mixture(fluid, saturation_at_pressure(P), x);
}

namespace {

// On the isobar P below the critical pressure, the state whose property p
// has the model's own value `own`, given the saturated phases' values vf
// and vg and their roundings: the liquid's branch below vf, the vapour's
// above vg, a mixture between. A value within the roundings of a
// saturated phase's gives that phase (x = 0 or 1), whichever side of it
// the roundings put it; so does a search that ends a rounding beyond the
// end of its branch.
template <class Search>
StateResult isobar_below_critical(const Fluid& fluid, const Saturation& sat, double own, double vf,
                                  double vg, double tol_f, double tol_g, const Search& search) {
  if (own < vf - tol_f) return search(0, sat.Vf - COVOLUME, Phase::liquid, mixture(fluid, sat, 0));
  if (own > vg + tol_g) {
    const StateResult vapour =
        search(sat.Vg - COVOLUME, isobar_w_top(sat.P), Phase::vapour, too_hot());
    if (vapour.problem.reason == NoState::h_below_lowest_at_pressure ||
        vapour.problem.reason == NoState::outside_range) {
      return mixture(fluid, sat, 1);
    }
    return vapour;
  }
  return mixture(fluid, sat, quality_between(own, vf, vg, tol_f, tol_g));
}

// The saturated states found from P lie some units of their T from those
// found from T (SATURATION_ULPS each): where the saturated phase's value
// moves fast along the curve, near the critical point, so does that of
// the state a pair's values were taken from.
double tolerance(const Fluid& fluid, Property p, const Saturation& sat, double V) {
  return saturated_within(fluid, p, sat, V != sat.Vf, 2 * SATURATION_ULPS);
}

}  // namespace

StateResult state_from_Ph(const Fluid& fluid, double P, double h) {
  if (const NoState why = given_values(fluid, P, h); why != NoState::ok) return no_state(why);
  if (const NoState why = given_pressure(P); why != NoState::ok) return no_state(why);
  const double h_own = h - enthalpy_offset(fluid);
  const auto search = [&](double lo, double hi, Phase phase, const StateResult& beyond_hi) {
    return isobar_state_with_h(fluid, P, h_own, lo, hi, phase, beyond_hi);
  };
  if (P < 1) {
    const Saturation sat = saturation_at_pressure(P);
    const double hf = enthalpy_of(fluid.cv, sat.T, P, sat.Vf);
    const double hg = enthalpy_of(fluid.cv, sat.T, P, sat.Vg);
    return isobar_below_critical(fluid, sat, h_own, hf, hg,
                                 tolerance(fluid, Property::h, sat, sat.Vf),
                                 tolerance(fluid, Property::h, sat, sat.Vg), search);
  }
  return search(0, isobar_w_top(P), Phase::liquid, too_hot());
}

StateResult state_from_Ps(const Fluid& fluid, double P, double s) {
  if (const NoState why = given_values(fluid, P, s); why != NoState::ok) return no_state(why);
  if (const NoState why = given_pressure(P); why != NoState::ok) return no_state(why);
  const double s_own = s - entropy_offset(fluid);
  const auto search = [&](double lo, double hi, Phase phase, const StateResult& beyond_hi) {
    return isobar_state_with_s(fluid, P, s_own, lo, hi, phase, beyond_hi);
  };
  if (P < 1) {
    const Saturation sat = saturation_at_pressure(P);
    const double sf = entropy_of(fluid.cv, sat.T, sat.Vf - COVOLUME);
    const double sg = entropy_of(fluid.cv, sat.T, sat.Vg - COVOLUME);
    return isobar_below_critical(fluid, sat, s_own, sf, sg,
                                 tolerance(fluid, Property::s, sat, sat.Vf),
                                 tolerance(fluid, Property::s, sat, sat.Vg), search);
  }
  return search(0, isobar_w_top(P), Phase::liquid, too_hot());
}

// u = cv T - A / V + h0 rises along the isobar too: (du/dT)_P = cp - ZC P
// (dV/dT)_P, and u = cv T - A / V grows with both T and V. The reason for a
// u outside the isobar's range is NoState::outside_range.
StateResult state_from_Pu(const Fluid& fluid, double P, double u) {
  if (const NoState why = given_values(fluid, P, u); why != NoState::ok) return no_state(why);
  if (const NoState why = given_pressure(P); why != NoState::ok) return no_state(why);
  const double u_own = u - enthalpy_offset(fluid);
  const double cv = fluid.cv;
  const auto search = [&](double lo, double hi, Phase phase, const StateResult& beyond_hi) {
    const auto f = [cv, P, u_own](double w) {
      const double V = COVOLUME + w;
      return ValueSlope{(cv * isobar_T(P, w) - ATTRACTION / V) - u_own,
                        cv * isobar_T_slope(P, w) + (ATTRACTION / V) / V};
    };
    if (f(lo).value > 0) return no_state(NoState::outside_range);
    const double start =
        phase == Phase::vapour ? ideal_w_with_u(cv, P, u_own) : lo + 0.5 * (hi - lo);
    return isobar_state(fluid, P, f, lo, hi, start, phase, NoState::outside_range, beyond_hi);
  };
  if (P < 1) {
    const Saturation sat = saturation_at_pressure(P);
    const double uf = cv * sat.T - ATTRACTION / sat.Vf;
    const double ug = cv * sat.T - ATTRACTION / sat.Vg;
    return isobar_below_critical(fluid, sat, u_own, uf, ug,
                                 tolerance(fluid, Property::u, sat, sat.Vf),
                                 tolerance(fluid, Property::u, sat, sat.Vg), search);
  }
  return search(0, isobar_w_top(P), Phase::liquid, too_hot());
}

namespace {

// The state of entropy s (without offset) at temperature T: a mixture where
// s lies between the saturated phases' entropies, else the one phase whose
// entropy cv ln T + ln(ZC w) is s.
struct IsentropePoint {
  double h;        // without offset
  double slope;    // dh/dT along the isentrope, NaN in the two-phase region
  Saturation sat;  // below T = 1
  double x;        // NaN outside the two-phase region
  double w;
  Phase phase;
};

IsentropePoint isentrope_at(double cv, double T, double s) {
  IsentropePoint point{NaN, NaN, {NaN, NaN, NaN, NaN}, NaN, NaN, Phase::supercritical};
  if (T < 1) {
    point.sat = saturation_at_temperature(T);
    const double sf = entropy_of(cv, T, point.sat.Vf - COVOLUME);
    const double sg = entropy_of(cv, T, point.sat.Vg - COVOLUME);
    if (s >= sf && s <= sg) {
      point.x = (s - sf) / (sg - sf);
      point.h = (1 - point.x) * enthalpy_of(cv, T, point.sat.P, point.sat.Vf) +
                point.x * enthalpy_of(cv, T, point.sat.P, point.sat.Vg);
      // Along an isentrope dh = ZC V dP, and along the saturation curve
      // ZC dP/dT = (sg - sf) / (Vg - Vf) (Clapeyron).
      const double V = (1 - point.x) * point.sat.Vf + point.x * point.sat.Vg;
      point.slope = V * (sg - sf) / (point.sat.Vg - point.sat.Vf);
      point.phase = Phase::two_phase;
      return point;
    }
    point.phase = s < sf ? Phase::liquid : Phase::vapour;
  }
  // ZC P V = T V / w - A / V, so h = cv T + T V / w - 2 A / V, written
  // so that a w too large for a double (a vapour far below the lowest
  // pressure) gives the ideal gas's cp T rather than infinity over infinity.
  const double cp = cv + 1;
  point.w = std::exp((s - cv * std::log(T)) - std::log(Z_CRITICAL));
  const double V = COVOLUME + point.w;
  point.h = (cp * T + T * COVOLUME / point.w) - 2 * ATTRACTION / V;
  point.slope = (cp + cp * COVOLUME / point.w) - 2 * ATTRACTION * cv * point.w / (T * V * V);
  return point;
}

// The saturated liquid (or vapour) whose entropy is s (the model's own),
// by Newton's method in T from T_start along the saturation curve, where
// its h is h to within the roundings of both; none (NoState::outside_range)
// elsewhere.
StateResult saturated_with_s(const Fluid& fluid, double s, double h, double T_start, bool vapour) {
  const double cv = fluid.cv;
  const auto at = [cv, vapour](double T) {
    const Saturation sat = saturation_at_temperature(T);
    const double V = vapour ? sat.Vg : sat.Vf;
    return entropy_of(cv, T, V - COVOLUME);
  };
  double T = T_start;
  for (int step = 0; step < 8; ++step) {
    const Saturation sat = saturation_at_temperature(T);
    const double move = (at(T) - s) / saturated_slope(fluid, Property::s, sat, vapour);
    T = std::clamp(T - move, SATURATION_T_LOWEST, std::nextafter(1.0, 0.0));
    if (std::fabs(move) <= 4 * EPSILON * T) break;
  }
  const Saturation sat = saturation_at_temperature(T);
  const double V = vapour ? sat.Vg : sat.Vf;
  const double within_s = saturated_within(fluid, Property::s, sat, vapour, 16);
  const double within_h = saturated_within(fluid, Property::h, sat, vapour, 16) +
                          std::fabs(saturated_slope(fluid, Property::h, sat, vapour) /
                                    saturated_slope(fluid, Property::s, sat, vapour)) *
                              within_s;
  if (std::fabs(at(T) - s) > within_s || std::fabs(enthalpy_of(cv, T, sat.P, V) - h) > within_h) {
    return no_state(NoState::outside_range);
  }
  return mixture(fluid, sat, vapour ? 1 : 0);
}

// The mixture of entropy s_own and enthalpy h_own (the model's own) at T,
// below the critical point, with the saturation state sat of that T; none
// (NoState::outside_range) where s_own lies outside the saturated phases'.
// A state found by a search has its T to some units in its last place, and
// a saturated state's s within what those move it by is that saturated
// state.
StateResult isentrope_mixture(const Fluid& fluid, double T, const Saturation& sat, double h_own,
                              double s_own) {
  const double cv = fluid.cv;
  const double sf = entropy_of(cv, T, sat.Vf - COVOLUME);
  const double sg = entropy_of(cv, T, sat.Vg - COVOLUME);
  const double tol_f = saturated_within(fluid, Property::s, sat, false, 16);
  const double tol_g = saturated_within(fluid, Property::s, sat, true, 16);
  if (!(s_own >= sf - tol_f && s_own <= sg + tol_g)) return no_state(NoState::outside_range);
  const double x = quality_between(s_own, sf, sg, tol_f, tol_g);
  // At low T the saturated liquid's line and the mixtures' in the h-s
  // plane are nearly parallel (dh = T ds along both, less ZC V dP): a
  // mixture of a trace of vapour a little colder has the saturated
  // liquid's h and s to their rounding. Where the saturated phase of s has
  // the given h, it is that state.
  if (x > 0 && x < 1e-6) {
    const StateResult saturated = saturated_with_s(fluid, s_own, h_own, T, false);
    if (saturated.problem.reason == NoState::ok) return saturated;
  }
  if (x < 1 && x > 1 - 1e-6) {
    const StateResult saturated = saturated_with_s(fluid, s_own, h_own, T, true);
    if (saturated.problem.reason == NoState::ok) return saturated;
  }
  return mixture(fluid, sat, x);
}

// The one-phase state of entropy s and enthalpy h (the model's own) on the
// isentrope's one-phase continuation, w = exp(s - cv ln T) / ZC and h = cp T
// + T B / w - 2 A / V, which needs no saturation state: Newton's method in
// ln T from the ideal gas's T = h / cp, where that lies in the range. NaN
// where it finds none. The
// continuation turns back where it runs between the spinodals, so a T it
// gives is the answer only where that state is stable.
double one_phase_isentrope_T(double cv, double h, double s) {
  const double cp = cv + 1;
  const auto f = [cv, cp, h, s](double t) {
    const double T = std::exp(t);
    const double w = std::exp((s - cv * t) - std::log(Z_CRITICAL));
    const double V = COVOLUME + w;
    const double value = (cp * T + T * COVOLUME / w) - 2 * ATTRACTION / V;
    const double slope = (cp + cp * COVOLUME / w) - 2 * ATTRACTION * cv * w / (T * V * V);
    return ValueSlope{value - h, slope * T};
  };
  const double lo = std::log(SATURATION_T_LOWEST);
  const double hi = std::log(STATE_T_MAX);
  const ValueSlope at_lo = f(lo);
  const ValueSlope at_hi = f(hi);
  // Where the ideal gas's T lies outside the range (a cold liquid's h is
  // far below cp T), Newton's step from the nearer end.
  double guess = std::log(h / cp);
  if (!(guess > lo)) guess = lo - at_lo.value / at_lo.slope;
  if (!(guess > lo)) guess = lo + 1;
  if (!(guess < hi)) guess = hi - at_hi.value / at_hi.slope;
  return std::exp(find_root(f, lo, at_lo.value, hi, at_hi.value, guess, 1e-15, 100).x);
}

}  // namespace

StateResult state_from_hs(const Fluid& fluid, double h, double s) {
  if (const NoState why = given_values(fluid, h, s); why != NoState::ok) return no_state(why);
  const double h_own = h - enthalpy_offset(fluid);
  const double s_own = s - entropy_offset(fluid);
  const double cv = fluid.cv;
  // An h within a few units of rounding of the given one is a root: where
  // the isentrope enters the dome at low T its slope jumps, and a step from
  // there would halve its way back.
  const auto f = [cv, s_own, h_own](double T) {
    const IsentropePoint point = isentrope_at(cv, T, s_own);
    const double d = point.h - h_own;
    const double within = 4 * EPSILON * (std::fabs(h_own) + std::fabs(point.h));
    return ValueSlope{std::fabs(d) <= within ? 0.0 : d, point.slope};
  };
  // Where the one-phase continuation gives a stable state, it is the one
  // state; else the search along the isentrope itself, mixtures included.
  double T = one_phase_isentrope_T(cv, h_own, s_own);
  IsentropePoint point = isentrope_at(cv, T, s_own);
  if (std::isnan(T) || point.phase == Phase::two_phase) {
    // At the lowest temperature an h a rounding above that of the
    // isentrope's is its state there.
    const ValueSlope cold = f(SATURATION_T_LOWEST);
    const double cold_within =
        SATURATED_WITHIN * EPSILON * (std::fabs(h_own) + std::fabs(cold.value + h_own));
    if (cold.value > cold_within) return no_state(NoState::h_below_lowest_at_entropy);
    if (f(STATE_T_MAX).value < 0) return no_state(NoState::temperature_above_highest);
    T = cold.value >= 0
            ? SATURATION_T_LOWEST
            : find_crossing(f, SATURATION_T_LOWEST, STATE_T_MAX, std::isnan(T) ? 1.0 : T);
    if (std::isnan(T)) return no_state(NoState::search_not_converged);
    point = isentrope_at(cv, T, s_own);
  }
  if (T < 1) {
    const StateResult mixed = isentrope_mixture(fluid, T, point.sat, h_own, s_own);
    if (mixed.problem.reason == NoState::ok) return mixed;
  }
  const double V = COVOLUME + point.w;
  double P = (T / point.w - (ATTRACTION / V) / V) / Z_CRITICAL;
  if (T < 1) P = pressure_on_its_side(P, point.sat, point.phase);
  if (P < SATURATION_P_LOWEST) return no_state(NoState::pressure_below_lowest);
  if (P > STATE_P_MAX) return no_state(NoState::pressure_above_highest);
  return one_phase(fluid, T, P, V, point.w, point.phase);
}

}  // namespace vdw
