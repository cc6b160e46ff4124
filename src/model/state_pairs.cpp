// The 21 pairs of T, P, V, u, h, s and x, and the states on a branch: the
// pairs of a given T or P, and states_from, which hands every other pair to
// saturation_pairs.cpp.
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/exact_sums.hpp"
#include "model/line_solver.hpp"
#include "model/pair_solvers.hpp"
#include "model/root_finder.hpp"
#include "model/state_build.hpp"
#include "vdw/model/curves.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double EPSILON = std::numeric_limits<double>::epsilon();

States from_result(const StateResult& result) {
  if (result.problem.reason != NoState::ok) return no_states(result.problem.reason);
  return one_state(result.state);
}

NoState given_quality(double x) {
  return x >= 0 && x <= 1 ? NoState::ok : NoState::quality_outside_0_1;
}

// The temperature on the isobar P at volume V: the equation of state solved
// for T.
double isobar_temperature(double P, double V) {
  const double w = V - COVOLUME;
  return w * (Z_CRITICAL * P + (ATTRACTION / V) / V);
}

// Where (T, V) lies below T = 1 among the saturated volumes and the
// spinodals, for a state asked for on `branch`: its phase, or the reason
// there is none on that branch. The stable branch is not asked here.
struct OnBranch {
  Phase phase;
  NoState problem;
};

OnBranch on_branch(double V, const Saturation& sat, const Spinodal& spin, Branch branch) {
  if (V > spin.liquid.V && V < spin.vapour.V)
    return {Phase::liquid, NoState::mechanically_unstable};
  if (branch == Branch::liquid) {
    if (V > spin.liquid.V) return {Phase::liquid, NoState::beyond_spinodal};
    return {V <= sat.Vf ? Phase::liquid : Phase::metastable_liquid, NoState::ok};
  }
  if (V < spin.vapour.V) return {Phase::vapour, NoState::beyond_spinodal};
  return {V >= sat.Vg ? Phase::vapour : Phase::metastable_vapour, NoState::ok};
}

// The one-phase state at (T, V) below T = 1 on a branch, with pressure P
// where the caller has it (NaN: from the equation of state).
States state_on_branch(const Fluid& fluid, double T, double V, double P, Branch branch) {
  const Saturation sat = saturation_at_temperature(T);
  const OnBranch where = on_branch(V, sat, spinodal_at_temperature(T), branch);
  if (where.problem != NoState::ok) return no_states(where.problem);
  if (std::isnan(P)) P = reduced_pressure(T, V);
  // The stable part of a branch keeps its pressure on its side of the
  // saturation pressure, as state_from_TV does.
  if (where.phase == Phase::liquid) P = std::fmax(P, sat.P);
  if (where.phase == Phase::vapour) P = std::fmin(P, sat.P);
  return one_state(one_phase_state(fluid, T, P, V, V - COVOLUME, where.phase));
}

States from_TV(const Fluid& fluid, double T, double V, Branch branch) {
  if (branch == Branch::stable || !(T < 1) || !(V > COVOLUME) ||
      temperature_problem(T) != NoState::ok) {
    return from_result(state_from_TV(fluid, T, V));
  }
  return state_on_branch(fluid, T, V, NaN, branch);
}

// (T, P) on a branch: beyond the saturation pressure, the metastable state
// whose volume lies between the saturated one and the spinodal, where the
// pressure is monotonic in V. The liquid's branch reaches below zero
// pressure (a liquid under tension) down to its spinodal's, as (T, V) and
// (P, V) give it: every P up to STATE_P_MAX is a value of that branch.
States from_TP(const Fluid& fluid, double T, double P, Branch branch) {
  const bool liquid = branch == Branch::liquid;
  const bool any_pressure = liquid && P <= STATE_P_MAX && std::isfinite(P);
  if (branch == Branch::stable || !(T < 1) || temperature_problem(T) != NoState::ok ||
      (!any_pressure && given_pressure(P) != NoState::ok)) {
    return from_result(state_from_TP(fluid, T, P));
  }
  const Saturation sat = saturation_at_temperature(T);
  if (liquid ? P > sat.P : P < sat.P) return from_result(state_from_TP(fluid, T, P));
  const Spinodal spin = spinodal_at_temperature(T);
  const CurvePoint end = liquid ? spin.liquid : spin.vapour;
  if (liquid ? P < end.P : P > end.P) return no_states(NoState::beyond_spinodal);
  const double V_sat = liquid ? sat.Vf : sat.Vg;
  if (P == sat.P) return state_on_branch(fluid, T, V_sat, P, branch);
  // P - P(T, V), which rises with V on both segments.
  const auto f = [T, P](double V) {
    const double w = V - COVOLUME;
    return ValueSlope{P - reduced_pressure(T, V),
                      (T / (w * w) - 2 * (ATTRACTION / V) / (V * V)) / Z_CRITICAL};
  };
  const Root root = find_root(f, std::fmin(V_sat, end.V), std::fmax(V_sat, end.V), 4e-16, 200);
  if (std::isnan(root.x)) return no_states(NoState::beyond_spinodal);
  return state_on_branch(fluid, T, root.x, P, branch);
}

// (P, V): T from the equation of state, T = (V - B) (ZC P + A / V^2). A
// mixture's T is the saturation temperature at P, which can lie far above
// that one (the equation of state's T of a wet state at low pressure lies
// below the model's lowest temperature): the saturated volumes are asked
// first. On the liquid's branch P may be zero or negative, a liquid under
// tension, as (T, V) gives it.
States from_PV(const Fluid& fluid, double P, double V, Branch branch) {
  if (branch == Branch::liquid) {
    if (P > STATE_P_MAX) return no_states(NoState::pressure_above_highest);
  } else if (const NoState why = given_pressure(P); why != NoState::ok) {
    return no_states(why);
  }
  if (!(V > COVOLUME)) return no_states(NoState::volume_not_above_covolume);
  Saturation sat{NaN, NaN, NaN, NaN};
  if (P < 1 && P >= SATURATION_P_LOWEST) {
    sat = saturation_at_pressure(P);
    // A saturated volume found from T lies some units of T away from the
    // one found from P: within that, V is the saturated state.
    const double tol_f = saturated_within(fluid, Property::V, sat, false, 2 * SATURATION_ULPS);
    const double tol_g = saturated_within(fluid, Property::V, sat, true, 2 * SATURATION_ULPS);
    if (branch == Branch::stable && V >= sat.Vf - tol_f && V <= sat.Vg + tol_g) {
      return one_state(
          mixture_state(fluid, sat, quality_between(V, sat.Vf, sat.Vg, tol_f, tol_g), V));
    }
  }
  const double T = isobar_temperature(P, V);
  if (const NoState why = temperature_problem(T); why != NoState::ok) return no_states(why);
  if (T >= 1) return one_state(one_phase_state(fluid, T, P, V, V - COVOLUME, Phase::supercritical));
  if (branch != Branch::stable) return state_on_branch(fluid, T, V, P, branch);
  const Phase phase = P < 1 && V > sat.Vg ? Phase::vapour : Phase::liquid;
  return one_state(one_phase_state(fluid, T, P, V, V - COVOLUME, phase));
}

// The volume at (T, P), or NaN: the end of an isotherm's range of states.
double volume_at(const Fluid& fluid, double T, double P) {
  const StateResult r = state_from_TP(fluid, T, P);
  return r.problem.reason == NoState::ok ? r.state.V : NaN;
}

// --- Along an isotherm: T with u, h or s ---------------------------------------

// The pressures a state found along a line may have: those of the model's
// range, widened by a rounding of the volume it was found at, a part in a
// billion at most (near STATE_P_MAX a liquid's P moves by 1e-9 with one unit
// in the last place of a u or h that fixes it), and then held to the range.
constexpr double RANGE_WIDENED = 1e-9;

// The isotherm T of one fluid on one branch, and what its states are
// measured against below T = 1.
struct Isotherm {
  const Fluid& fluid;
  double T;
  Branch branch;
  Saturation sat;  // NaN from T = 1 on
  Spinodal spin;   // on a branch below T = 1, else NaN
};

Isotherm isotherm_at(const Fluid& fluid, double T, Branch branch) {
  Isotherm line{fluid, T, branch, {NaN, NaN, NaN, NaN}, {{NaN, NaN, NaN}, {NaN, NaN, NaN}}};
  if (T < 1) {
    line.sat = saturation_at_temperature(T);
    if (branch != Branch::stable) line.spin = spinodal_at_temperature(T);
  }
  return line;
}

// The one-phase state of the isotherm at V = B + w, added to `found` where
// it is one of the branch's in the model's range; otherwise the reason it
// is not (none where it lies between the saturated volumes, which the
// mixtures answer for).
NoState add_one_phase(const Isotherm& line, double w, Found& found) {
  const double T = line.T;
  const double V = COVOLUME + w;
  double P = (T / w - (ATTRACTION / V) / V) / Z_CRITICAL;
  Phase phase = Phase::supercritical;
  bool any_pressure = false;
  if (T < 1) {
    const Saturation& sat = line.sat;
    if (line.branch == Branch::stable) {
      if (V >= sat.Vf && V <= sat.Vg) return NoState::ok;
      phase = V < sat.Vf ? Phase::liquid : Phase::vapour;
    } else {
      const OnBranch where = on_branch(V, sat, line.spin, line.branch);
      if (where.problem != NoState::ok) return where.problem;
      phase = where.phase;
      any_pressure = line.branch == Branch::liquid;
    }
    if (phase == Phase::liquid) P = std::fmax(P, sat.P);
    if (phase == Phase::vapour) P = std::fmin(P, sat.P);
  }
  if (P > STATE_P_MAX * (1 + RANGE_WIDENED)) return NoState::outside_range;
  if (!any_pressure && P < SATURATION_P_LOWEST * (1 - RANGE_WIDENED)) return NoState::outside_range;
  P = std::fmin(P, STATE_P_MAX);
  if (!any_pressure) P = std::fmax(P, SATURATION_P_LOWEST);
  found.add(one_phase_state(line.fluid, T, P, V, w, phase));
  return NoState::ok;
}

// Where a value lies against the saturated liquid's and vapour's on the
// stable branch below T = 1: from_f = own - vf and from_g = own - vg (vf <
// vg), each taken so that its rounding is its own, not that of the ideal
// gas's part (in a thin vapour u and h differ from it in their last
// digits), and the roundings tol_f and tol_g a value of either saturated
// phase carries.
struct AgainstSaturated {
  bool below_critical;  // and on the stable branch: the rest means something
  double from_f, from_g, tol_f, tol_g;

  // Between the saturated phases' values: a mixture.
  [[nodiscard]] bool mixed() const { return below_critical && from_f >= 0 && from_g <= 0; }
  // Within a rounding of a saturated phase's value, on either side.
  [[nodiscard]] bool at_liquid() const { return below_critical && std::fabs(from_f) <= tol_f; }
  [[nodiscard]] bool at_vapour() const { return below_critical && std::fabs(from_g) <= tol_g; }
  // The mixture's quality: a saturated phase itself within its rounding.
  [[nodiscard]] double quality() const {
    if (from_f <= tol_f) return 0;
    if (from_g >= -tol_g) return 1;
    return from_f / (from_f - from_g);
  }
};

AgainstSaturated against_saturated(const Isotherm& line, double from_f, double from_g, Property p) {
  AgainstSaturated at{line.branch == Branch::stable && line.T < 1, from_f, from_g, 0, 0};
  if (at.below_critical) {
    const Saturation& sat = line.sat;
    at.tol_f =
        SATURATED_WITHIN * rounding_of(line.fluid, p, line.T, sat.P, sat.Vf, sat.Vf - COVOLUME);
    at.tol_g =
        SATURATED_WITHIN * rounding_of(line.fluid, p, line.T, sat.P, sat.Vg, sat.Vg - COVOLUME);
  }
  return at;
}

// The isotherm's one-phase root at V = B + w where the value lies against
// the saturated phases as `at` says, and changes with V at `slope` there: a
// root that lies within what a rounding of the value moves it by (or a part
// in a billion) of a saturated volume is that saturated state: none where
// the mixtures hold it, else the saturated state itself, where the value
// lies a rounding beyond the mixtures'. Any other root is the one-phase
// state, where it is the branch's.
NoState add_root(const Isotherm& line, const AgainstSaturated& at, double w, double slope,
                 Found& found) {
  if (at.below_critical) {
    const double V = COVOLUME + w;
    const double within_f = std::fmax(1e-9 * line.sat.Vf, 4 * at.tol_f / std::fabs(slope));
    const double within_g = std::fmax(1e-9 * line.sat.Vg, 4 * at.tol_g / std::fabs(slope));
    const bool near_f = std::fabs(V - line.sat.Vf) <= within_f;
    const bool near_g = !near_f && std::fabs(V - line.sat.Vg) <= within_g;
    if ((near_f || near_g) && at.mixed()) return NoState::ok;
    if ((near_f && at.at_liquid()) || (near_g && at.at_vapour())) {
      found.add(mixture_state(line.fluid, line.sat, near_f ? 0 : 1));
      return NoState::ok;
    }
  }
  return add_one_phase(line, w, found);
}

// Where nothing else was found, a value a rounding beyond a saturated
// phase's is that saturated state: at low T the saturated vapour's u is cv
// T to its last bit, and no one-phase state has it.
void add_saturated(const Isotherm& line, const AgainstSaturated& at, Found& found) {
  if (at.at_liquid()) found.add(mixture_state(line.fluid, line.sat, 0));
  if (at.at_vapour()) found.add(mixture_state(line.fluid, line.sat, 1));
}

void add_mixture(const Isotherm& line, const AgainstSaturated& at, Found& found) {
  if (at.mixed()) found.add(mixture_state(line.fluid, line.sat, at.quality()));
}

// The range of volumes of the isotherm T on `branch`, from the highest
// pressure to the lowest (the saturated vapour's where that is lower, the
// spinodal's on a branch): the range of a value where it has no state.
struct Span {
  double lo, hi;
};

Span isotherm_span(const Isotherm& line) {
  const Fluid& fluid = line.fluid;
  const double T = line.T;
  double lo = volume_at(fluid, T, STATE_P_MAX);
  double hi = volume_at(fluid, T, SATURATION_P_LOWEST);
  if (std::isnan(hi)) hi = T < 1 ? line.sat.Vg : NaN;
  if (T < 1 && line.branch == Branch::liquid) hi = line.spin.liquid.V;
  if (T < 1 && line.branch == Branch::vapour) {
    lo = line.spin.vapour.V;
    if (std::isnan(hi)) hi = volume_at(fluid, T, SATURATION_P_LOWEST);
  }
  return {lo, hi};
}

// The range of the own value `value_at(V)` along the isotherm, which is
// monotonic in V but for h's least value at `turn` (NaN for none): from the
// ends of its span and the turn, and on the stable branch below T = 1 the
// saturated phases' values between.
template <class ValueAt>
void reach_isotherm(const Isotherm& line, double offset, double turn, const ValueAt& value_at,
                    Found& found) {
  const Span span = isotherm_span(line);
  for (const double V : {span.lo, span.hi}) found.reach(value_at(V) + offset);
  if (turn > span.lo && turn < span.hi) {
    const bool in_liquid = line.branch != Branch::stable || !(line.T < 1) || turn < line.sat.Vf;
    if (in_liquid) found.reach(value_at(turn) + offset);
  }
}

// own - cv T for a given u or h less its offset, to all its digits: where
// a thin vapour's value differs from the ideal gas's in the last few, they
// are what fix its volume.
double from_ideal(double value, double offset, double cv, double T, double& rest) {
  const double own = value - offset;
  double cvT = 0;
  double cvT_rest = 0;
  exact_product(cv, T, cvT, cvT_rest);
  const double d = own - cvT;
  rest = ((sum_error(value, -offset, own) - cvT_rest) + sum_error(own, -cvT, d));
  return d;
}

// u = cv T - A / V + offset, so V = A / (cv T - u_own): one state on each
// branch.
States from_Tu(const Fluid& fluid, double T, double u, Branch branch) {
  if (const NoState why = temperature_problem(T); why != NoState::ok) return no_states(why);
  const Isotherm line = isotherm_at(fluid, T, branch);
  const double cv = fluid.cv;
  double rest = 0;
  const double d_head = from_ideal(u, offsets_of(fluid).h, cv, T, rest);
  const double d = d_head + rest;  // u_own - cv T = -A / V
  const AgainstSaturated at = against_saturated(line, (d + ATTRACTION / line.sat.Vf),
                                                (d + ATTRACTION / line.sat.Vg), Property::u);
  Found found;
  add_mixture(line, at, found);
  NoState why = NoState::outside_range;
  if (found.count() == 0 && -d > 0 && ATTRACTION / -d > COVOLUME) {
    const double V = ATTRACTION / -d;
    why = add_root(line, at, V - COVOLUME, ATTRACTION / (V * V), found);
  }
  add_saturated(line, at, found);
  if (found.count() > 0) return found.result();
  if (why != NoState::outside_range) return no_states(why);
  reach_isotherm(
      line, offsets_of(fluid).h, NaN, [cv, T](double V) { return cv * T - ATTRACTION / V; }, found);
  return found.result();
}

// s = cv ln T + ln(ZC w) + offset, so w = exp(s_own - cv ln T) / ZC.
States from_Ts(const Fluid& fluid, double T, double s, Branch branch) {
  if (const NoState why = temperature_problem(T); why != NoState::ok) return no_states(why);
  const Isotherm line = isotherm_at(fluid, T, branch);
  const double cv = fluid.cv;
  const double own = own_value(fluid, Property::s, s);
  const double cv_lnT = cv * std::log(T);
  const auto s_at = [cv_lnT](double V) { return cv_lnT + std::log(Z_CRITICAL * (V - COVOLUME)); };
  const AgainstSaturated at =
      against_saturated(line, own - s_at(line.sat.Vf), own - s_at(line.sat.Vg), Property::s);
  Found found;
  add_mixture(line, at, found);
  const double w = std::exp(own - cv_lnT) / Z_CRITICAL;
  NoState why = NoState::outside_range;
  if (found.count() == 0 && w > 0 && std::isfinite(w)) why = add_root(line, at, w, 1 / w, found);
  add_saturated(line, at, found);
  if (found.count() > 0) return found.result();
  if (why != NoState::outside_range) return no_states(why);
  reach_isotherm(line, offsets_of(fluid).s, NaN, s_at, found);
  return found.result();
}

// h along an isotherm: h_own = cv T + T V / w - 2 A / V, so that h_own = h
// is, with c = h_own - cv T, the quadratic in w
//   (c - T) w^2 + (2 A + c B - 2 T B) w - T B^2 = 0.
// Its two roots lie on either side of h's least value, on the inversion
// curve at V = B / (1 - sqrt(T B / (2 A))), which is the liquid's (stable or
// metastable) below T = 6.75; above, h falls along the whole isotherm. c - T
// = h - (cv + 1) T, the distance from the ideal gas's enthalpy, is taken
// from h, the offset and cv T exactly: a thin vapour's h differs from the
// ideal gas's in the last few of its digits, and they fix its volume.
States from_Th(const Fluid& fluid, double T, double h, Branch branch) {
  if (const NoState why = temperature_problem(T); why != NoState::ok) return no_states(why);
  const Isotherm line = isotherm_at(fluid, T, branch);
  const double cv = fluid.cv;
  const double offset = offsets_of(fluid).h;
  double rest = 0;
  const double c_head = from_ideal(h, offset, cv, T, rest);  // h_own - cv T
  const double c = c_head + rest;
  const double a2_head = c_head - T;
  const double a2 = a2_head + (rest + sum_error(c_head, -T, a2_head));  // h_own - cp T
  const double a1 = (2 * ATTRACTION + c * COVOLUME) - 2 * T * COVOLUME;
  const double a0 = -T * COVOLUME * COVOLUME;
  const auto h_at = [cv, T](double V) {
    return (cv * T + T * V / (V - COVOLUME)) - 2 * ATTRACTION / V;
  };
  // h_own less the saturated phases' h, as their states give it: cv T + ZC
  // P V - A / V, with the saturation pressure, which in a cold liquid keeps
  // digits that the equation of state's two terms at the saturated volume
  // lose (its pressure there moves by 1e-12 with one unit of Vf at T =
  // 0.02); the vapour's as cp T + T B / w - 2 A / V, which in a thin vapour
  // keeps the last digits by which it differs from the ideal gas's.
  const Saturation& sat = line.sat;
  const double from_f = c - ((Z_CRITICAL * sat.P * sat.Vf) - ATTRACTION / sat.Vf);
  const double from_g = a2 - (T * COVOLUME / (sat.Vg - COVOLUME) - 2 * ATTRACTION / sat.Vg);
  const AgainstSaturated at = against_saturated(line, from_f, from_g, Property::h);
  Found found;
  add_mixture(line, at, found);
  const double D = a1 * a1 - 4 * a2 * a0;
  if (D >= 0) {
    const double q = -0.5 * (a1 + std::copysign(std::sqrt(D), a1));
    for (const double w : {q / a2, a0 / q}) {
      if (!(w > 0) || !std::isfinite(w)) continue;
      const double V = COVOLUME + w;
      add_root(line, at, w, -T * COVOLUME / (w * w) + 2 * ATTRACTION / (V * V), found);
    }
  }
  add_saturated(line, at, found);
  if (found.count() > 0) return found.result();
  const double turn = T < 2 * ATTRACTION / COVOLUME
                          ? COVOLUME / (1 - std::sqrt(T * COVOLUME / (2 * ATTRACTION)))
                          : NaN;
  reach_isotherm(line, offset, turn, h_at, found);
  return found.result();
}

// (P, u), with the range of u along the isobar, from the lowest
// temperature to the highest, where it has no state.
States from_Pu(const Fluid& fluid, double P, double u) {
  const StateResult r = state_from_Pu(fluid, P, u);
  if (r.problem.reason != NoState::outside_range) return from_result(r);
  Found found;
  StateResult cold = state_from_TP(fluid, SATURATION_T_LOWEST, P);
  if (cold.problem.reason != NoState::ok) cold = state_from_Px(fluid, P, 0);
  found.reach(cold.state.u);
  found.reach(state_from_TP(fluid, STATE_T_MAX, P).state.u);
  return found.result();
}

bool takes_branch(Property first, Property second) {
  for (const PairInfo& pair : PAIRS) {
    if (pair.first == first && pair.second == second) return pair.branches;
  }
  return false;
}

}  // namespace

States no_states(NoState why) {
  States list{};
  list.states.fill(nan_state());
  list.count = 0;
  list.problem = Refusal{why};
  list.problem.lowest = NaN;
  list.problem.highest = NaN;
  return list;
}

States one_state(const State& state) {
  States list = no_states(NoState::ok);
  list.states[0] = state;
  list.count = 1;
  return list;
}

NoState temperature_problem(double T) {
  if (T < SATURATION_T_LOWEST) return NoState::temperature_below_lowest;
  if (T > STATE_T_MAX) return NoState::temperature_above_highest;
  return NoState::ok;
}

double rounding_of(const Fluid& fluid, Property p, double T, double P, double V, double w) {
  const Offsets offsets = offsets_of(fluid);
  const double u_terms = fluid.cv * T + ATTRACTION / V + std::fabs(offsets.h);
  switch (p) {
    case Property::u:
      return EPSILON * u_terms;
    case Property::h:
      return EPSILON * (u_terms + Z_CRITICAL * std::fabs(P) * V);
    case Property::s:
      return EPSILON * (fluid.cv * std::fabs(std::log(T)) + std::fabs(std::log(Z_CRITICAL * w)) +
                        std::fabs(offsets.s));
    default:
      return NaN;
  }
}

double saturated_slope(const Fluid& fluid, Property p, const Saturation& sat, bool vapour) {
  const double T = sat.T;
  const double V = vapour ? sat.Vg : sat.Vf;
  const double w = V - COVOLUME;
  const double dP_dT =
      std::log((sat.Vg - COVOLUME) / (sat.Vf - COVOLUME)) / (Z_CRITICAL * (sat.Vg - sat.Vf));
  const double P_T = 1 / (Z_CRITICAL * w);
  const double P_V = (-T / (w * w) + 2 * ATTRACTION / (V * V * V)) / Z_CRITICAL;
  const double dV_dT = (dP_dT - P_T) / P_V;
  switch (p) {
    case Property::V:
      return dV_dT;
    case Property::u:
      return fluid.cv + (ATTRACTION / (V * V)) * dV_dT;
    case Property::h:
      return (fluid.cv + Z_CRITICAL * (V * dP_dT + sat.P * dV_dT)) + (ATTRACTION / (V * V)) * dV_dT;
    case Property::s:
      return fluid.cv / T + dV_dT / w;
    default:
      return NaN;
  }
}

double saturated_within(const Fluid& fluid, Property p, const Saturation& sat, bool vapour,
                        double T_ulps) {
  const double V = vapour ? sat.Vg : sat.Vf;
  const double rounding =
      p == Property::V ? EPSILON * V : rounding_of(fluid, p, sat.T, sat.P, V, V - COVOLUME);
  if (T_ulps == 0) return SATURATED_WITHIN * rounding;
  double moved = std::fabs(saturated_slope(fluid, p, sat, vapour)) * T_ulps * EPSILON * sat.T;
  // Near the critical point the slope grows without bound while the phases
  // close up: no more than a quarter of what the two phases' values differ
  // by, so that a value between them stays a mixture.
  double gap = NaN;
  switch (p) {
    case Property::V:
      gap = sat.Vg - sat.Vf;
      break;
    case Property::u:
      gap = ATTRACTION / sat.Vf - ATTRACTION / sat.Vg;
      break;
    case Property::h:
      gap = Z_CRITICAL * sat.P * (sat.Vg - sat.Vf) + (ATTRACTION / sat.Vf - ATTRACTION / sat.Vg);
      break;
    default:
      gap = std::log((sat.Vg - COVOLUME) / (sat.Vf - COVOLUME));
  }
  moved = std::fmin(moved, 0.25 * gap);
  return SATURATED_WITHIN * rounding + moved;
}

namespace {

// T with each other property, T's value a.
States from_T(const Fluid& fluid, double a, Property second, double b, Branch branch) {
  switch (second) {
    case Property::P:
      return from_TP(fluid, a, b, branch);
    case Property::V:
      return from_TV(fluid, a, b, branch);
    case Property::u:
      return from_Tu(fluid, a, b, branch);
    case Property::h:
      return from_Th(fluid, a, b, branch);
    case Property::s:
      return from_Ts(fluid, a, b, branch);
    default:
      return from_result(state_from_Tx(fluid, a, b));
  }
}

// P with each property after it, P's value a.
States from_P(const Fluid& fluid, double a, Property second, double b, Branch branch) {
  switch (second) {
    case Property::V:
      return from_PV(fluid, a, b, branch);
    case Property::u:
      return from_Pu(fluid, a, b);
    case Property::h:
      return from_result(state_from_Ph(fluid, a, b));
    case Property::s:
      return from_result(state_from_Ps(fluid, a, b));
    default:
      return from_result(state_from_Px(fluid, a, b));
  }
}

// V, u, h or s with each property after it.
States from_rest(const Fluid& fluid, Property first, double a, Property second, double b) {
  if (first == Property::V && !(a > COVOLUME)) return no_states(NoState::volume_not_above_covolume);
  if (first == Property::h && second == Property::s) return from_result(state_from_hs(fluid, a, b));
  if (second == Property::x) {
    if (const NoState why = given_quality(b); why != NoState::ok) return no_states(why);
    return quality_states(fluid, b, first, a);
  }
  if (first == Property::V) return isochore_states(fluid, a, second, b);
  return energy_states(fluid, a, second, b);
}

}  // namespace

namespace {

// A pair as asked, in the order the table lists it, or why it is no pair.
struct Asked {
  Property first, second;
  double a, b;
  NoState problem;
};

Asked asked(const Fluid& fluid, Property first, double a, Property second, double b,
            Branch branch) {
  Asked given{first, second, a, b, NoState::ok};
  const auto in_pairs = [](Property p) { return p != Property::g && p != Property::a; };
  if (!fluid_is_valid(fluid)) {
    given.problem = NoState::fluid_not_valid;
  } else if (first == second || !in_pairs(first) || !in_pairs(second)) {
    given.problem = NoState::pair_not_supported;
  } else if (!std::isfinite(a) || !std::isfinite(b)) {
    given.problem = NoState::not_finite;
  } else {
    if (second < first) given = {second, first, b, a, NoState::ok};
    if (branch != Branch::stable && !takes_branch(given.first, given.second)) {
      given.problem = NoState::no_branch_for_pair;
    }
  }
  return given;
}

// The refusal names the pair as the table lists it, so that its words can
// say which value lies where.
States named(States states, const Asked& given) {
  states.problem.first = given.first;
  states.problem.second = given.second;
  return states;
}

}  // namespace

States states_from(const Fluid& fluid, Property first, double a, Property second, double b,
                   Branch branch) {
  const Asked given = asked(fluid, first, a, second, b, branch);
  if (given.problem != NoState::ok) return named(no_states(given.problem), given);
  if (given.first == Property::T) {
    return named(from_T(fluid, given.a, given.second, given.b, branch), given);
  }
  if (given.first == Property::P) {
    return named(from_P(fluid, given.a, given.second, given.b, branch), given);
  }
  return named(from_rest(fluid, given.first, given.a, given.second, given.b), given);
}

StateResult state_from(const Fluid& fluid, Property first, double a, Property second, double b,
                       Branch branch) {
  const States states = states_from(fluid, first, a, second, b, branch);
  return {states.states[0], states.problem};
}

}  // namespace vdw
