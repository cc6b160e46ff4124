// The 21 pairs of T, P, V, u, h, s and x, and the states on a branch.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "model/datum.hpp"
#include "model/direct_pairs.hpp"
#include "model/root_finder.hpp"
#include "model/state_build.hpp"
#include "vdw/model/curves.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

States no_states(NoState why, double lowest = NaN, double highest = NaN) {
  States list{};
  list.states.fill(nan_state());
  list.count = 0;
  list.problem = {why, Property::T, Property::T, lowest, highest};
  return list;
}

States from_result(const StateResult& result) {
  if (result.problem.reason != NoState::ok) return no_states(result.problem.reason);
  States list = no_states(NoState::ok);
  list.states[0] = result.state;
  list.count = 1;
  return list;
}

bool comes_after(const State& a, const State& b) { return a.T > b.T || (a.T == b.T && a.V > b.V); }

// The states a line of states holds at one value of a property, gathered
// across the line's pieces, with the range the property takes along them.
struct Found {
  std::array<State, STATES_MOST> states{};
  int count = 0;
  double lowest = INF;
  double highest = -INF;

  // A state found twice, at the common end of two pieces, is kept once.
  void add(const State& state) {
    for (int i = 0; i < count; ++i) {
      if (std::fabs(states[i].V - state.V) <= 1e-9 * state.V &&
          std::fabs(states[i].T - state.T) <= 1e-9 * state.T) {
        return;
      }
    }
    if (count < STATES_MOST) states[count++] = state;
  }

  void reach(double value) {
    if (std::isnan(value)) return;
    lowest = std::fmin(lowest, value);
    highest = std::fmax(highest, value);
  }

  // The sampled state nearest the value, where it lies within rounding of
  // it: two pieces of a line (a mixture's and a vapour's, say) meet at one
  // state that each computes its own way, a few units in the last place
  // apart, and a value between their two ends crosses neither piece.
  State nearest{};
  double nearest_gap = INF;

  void near(const State& state, double gap, double rounding) {
    if (gap <= rounding && gap < nearest_gap) {
      nearest = state;
      nearest_gap = gap;
    }
  }

  [[nodiscard]] States result() const {
    if (count == 0 && nearest_gap < INF) {
      States list = no_states(NoState::ok);
      list.states[0] = nearest;
      list.count = 1;
      return list;
    }
    if (count == 0) {
      if (!(lowest <= highest)) return no_states(NoState::outside_range);
      return no_states(NoState::outside_range, lowest, highest);
    }
    States list = no_states(NoState::ok);
    // Insertion in order: a handful of states.
    for (int i = 0; i < count; ++i) {
      int j = i;
      for (; j > 0 && comes_after(list.states[j - 1], states[i]); --j) {
        list.states[j] = list.states[j - 1];
      }
      list.states[j] = states[i];
    }
    list.count = count;
    return list;
  }
};

// The point of [lo, hi] where value(t), which has one turn there, turns:
// golden-section search for its maximum (sign +1) or minimum (-1). Near
// the turn the value changes with the square of the distance, so a turn
// found to 1e-10 of the interval gives its value to about 1e-20.
template <class Value>
double turning_point(const Value& value, double lo, double hi, double sign) {
  const double r = 0.5 * (std::sqrt(5.0) - 1);
  double c = hi - r * (hi - lo);
  double d = lo + r * (hi - lo);
  double fc = sign * value(c);
  double fd = sign * value(d);
  for (int step = 0; step < 60 && hi - lo > 1e-12 * (std::fabs(lo) + std::fabs(hi)); ++step) {
    if (fc > fd) {
      hi = d;
      d = c;
      fd = fc;
      c = hi - r * (hi - lo);
      fc = sign * value(c);
    } else {
      lo = c;
      c = d;
      fc = fd;
      d = lo + r * (hi - lo);
      fd = sign * value(d);
    }
  }
  return fc > fd ? c : d;
}

// The end of the line's states between t_state, where at(t) has one, and
// t_none, where it has none: halved down to adjacent doubles.
template <class Value>
double edge_of_states(const Value& value, double t_state, double t_none) {
  for (int step = 0; step < 80; ++step) {
    const double mid = t_state + 0.5 * (t_none - t_state);
    if (mid == t_state || mid == t_none) break;
    if (std::isnan(value(mid))) {
      t_none = mid;
    } else {
      t_state = mid;
    }
  }
  return t_state;
}

// Points of a line and the value less the target there, in order of t:
// the grid's, up to 8 beside each of its intervals (the ends of states and
// the finer samples), and as many turns again.
constexpr int GRID = 32;
constexpr std::size_t POINTS_MOST = 24 * static_cast<std::size_t>(GRID);
struct Points {
  std::array<double, POINTS_MOST> t{};
  std::array<double, POINTS_MOST> v{};
  int n = 0;
  void push(double at_t, double value) {
    t[n] = at_t;
    v[n++] = value;
  }
};

// The line's values on a grid from lo to hi, with the ends of its states
// where at(t) has none over part of it (NaN fields). The stretch from an
// end to the grid's next point is sampled again, finer: the line may turn
// there (s along the states of one u, at zero pressure, just before they
// reach the lowest temperature).
template <class Value>
Points sampled(const Value& value, double lo, double hi) {
  constexpr int FINER = 8;
  Points grid;
  const auto finer = [&](double from, double to) {
    for (int k = 1; k < FINER; ++k) {
      const double t = from + (to - from) * k / FINER;
      grid.push(t, value(t));
    }
  };
  for (int i = 0; i <= GRID; ++i) {
    const double t = i == GRID ? hi : lo + (hi - lo) * i / GRID;
    const double v = value(t);
    if (i > 0 && std::isnan(v) != std::isnan(grid.v[grid.n - 1])) {
      const double before = grid.t[grid.n - 1];
      if (std::isnan(v)) {
        const double edge = edge_of_states(value, before, t);
        finer(before, edge);
        grid.push(edge, value(edge));
      } else {
        const double edge = edge_of_states(value, t, before);
        grid.push(edge, value(edge));
        finer(edge, t);
      }
    }
    grid.push(t, v);
  }
  return grid;
}

// The grid's points with a point added at each turn of the value between
// them, so that the value is monotonic from each point to the next. A turn
// by no more than `noise` is the value's rounding where it is flat.
template <class Value>
Points split_at_turns(const Value& value, const Points& grid, double noise) {
  Points points;
  for (int i = 0; i < grid.n; ++i) {
    points.push(grid.t[i], grid.v[i]);
    if (i == 0 || i + 1 == grid.n) continue;
    const double before = grid.v[i] - grid.v[i - 1];
    const double after = grid.v[i + 1] - grid.v[i];
    if (!(before * after < 0) || std::fabs(before) <= noise || std::fabs(after) <= noise) continue;
    const double turn = turning_point(value, grid.t[i - 1], grid.t[i + 1], before > 0 ? 1 : -1);
    // The turn goes in order among the grid's points.
    if (turn < grid.t[i]) {
      points.n--;
      points.push(turn, value(turn));
      points.push(grid.t[i], grid.v[i]);
    } else {
      points.push(turn, value(turn));
    }
  }
  return points;
}

// Every state of the line at(t), lo <= t <= hi, where property p has the
// value `target`: the line sampled on a grid, split at each turn of p, and
// each crossing between neighbours bisected to adjacent doubles of t.
// A line may run on through states that are not the pair's (an unstable
// one-phase state, a mixture of x outside [0, 1]), so that the value stays
// smooth there; `accept` keeps only the pair's own.
template <class At, class Accept>
void solve_along(const At& at, double lo, double hi, Property p, double target, Found& found,
                 const Accept& accept) {
  if (!(lo <= hi)) return;
  const auto value = [&](double t) { return property_of(at(t), p) - target; };
  // Where the value stays within rounding of the target over a stretch of
  // the line (h along a thin vapour's isotherm, say), the pair does not fix
  // the state there: its rounding changes sign at random. One state stands
  // for the stretch.
  const double noise = 64 * std::numeric_limits<double>::epsilon() * std::fabs(target);
  const Points points = split_at_turns(value, sampled(value, lo, hi), noise);
  const auto keep = [&](double t) {
    const State state = at(t);
    if (accept(state)) found.add(state);
  };
  const auto f = [&](double t) { return ValueSlope{value(t), NaN}; };
  bool in_flat = false;
  for (int i = 0; i < points.n; ++i) {
    if (const State state = at(points.t[i]); accept(state)) {
      found.reach(points.v[i] + target);
      found.near(state, std::fabs(points.v[i]), noise);
    }
    const bool flat =
        i + 1 < points.n && std::fabs(points.v[i]) <= noise && std::fabs(points.v[i + 1]) <= noise;
    if (flat && in_flat) continue;
    in_flat = flat;
    if (points.v[i] == 0) {
      keep(points.t[i]);
      continue;
    }
    if (i + 1 == points.n || !(points.v[i] * points.v[i + 1] < 0)) continue;
    const Root root = find_root(f, points.t[i], points.t[i + 1], 1e-16, 200);
    // Not converged within the steps only where the root is so near t = 0
    // that the bracket, 2^-200 of its first width, is far below rounding.
    if (!std::isnan(root.x)) keep(root.x);
  }
}

template <class At>
void solve_along(const At& at, double lo, double hi, Property p, double target, Found& found) {
  solve_along(at, lo, hi, p, target, found, [](const State&) { return true; });
}

NoState given_temperature(double T) {
  if (T < SATURATION_T_LOWEST) return NoState::temperature_below_lowest;
  if (T > STATE_T_MAX) return NoState::temperature_above_highest;
  return NoState::ok;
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
  StateResult result{one_phase_state(fluid, T, P, V, V - COVOLUME, where.phase),
                     Refusal{NoState::ok}};
  return from_result(result);
}

States from_TV(const Fluid& fluid, double T, double V, Branch branch) {
  if (branch == Branch::stable || !(T < 1) || !(V > COVOLUME) ||
      given_temperature(T) != NoState::ok) {
    return from_result(state_from_TV(fluid, T, V));
  }
  return state_on_branch(fluid, T, V, NaN, branch);
}

// (T, P) on a branch: beyond the saturation pressure, the metastable state
// whose volume lies between the saturated one and the spinodal, where the
// pressure is monotonic in V.
States from_TP(const Fluid& fluid, double T, double P, Branch branch) {
  if (branch == Branch::stable || !(T < 1) || given_pressure(P) != NoState::ok ||
      given_temperature(T) != NoState::ok) {
    return from_result(state_from_TP(fluid, T, P));
  }
  const Saturation sat = saturation_at_temperature(T);
  const bool liquid = branch == Branch::liquid;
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

States from_PV(const Fluid& fluid, double P, double V, Branch branch) {
  if (const NoState why = given_pressure(P); why != NoState::ok) return no_states(why);
  if (!(V > COVOLUME)) return no_states(NoState::volume_not_above_covolume);
  const double T = isobar_temperature(P, V);
  if (const NoState why = given_temperature(T); why != NoState::ok) return no_states(why);
  if (P < 1 && T < 1) {
    const Saturation sat = saturation_at_pressure(P);
    if (V >= sat.Vf && V <= sat.Vg) {
      if (branch != Branch::stable) return state_on_branch(fluid, T, V, P, branch);
      StateResult result{mixture_state(fluid, sat, (V - sat.Vf) / (sat.Vg - sat.Vf), V),
                         Refusal{NoState::ok}};
      return from_result(result);
    }
    const Phase phase = V < sat.Vf ? Phase::liquid : Phase::vapour;
    if (branch == Branch::liquid && phase == Phase::vapour)
      return no_states(NoState::beyond_spinodal);
    if (branch == Branch::vapour && phase == Phase::liquid)
      return no_states(NoState::beyond_spinodal);
    return from_result(
        {one_phase_state(fluid, T, P, V, V - COVOLUME, phase), Refusal{NoState::ok}});
  }
  const Phase phase = T >= 1 ? Phase::supercritical : Phase::liquid;
  return from_result({one_phase_state(fluid, T, P, V, V - COVOLUME, phase), Refusal{NoState::ok}});
}

// The volume at (T, P), or NaN: the end of an isotherm's range of states.
double volume_at(const Fluid& fluid, double T, double P) {
  const StateResult r = state_from_TP(fluid, T, P);
  return r.problem.reason == NoState::ok ? r.state.V : NaN;
}

// The range of volumes of the isotherm T, from the highest pressure to the
// lowest (where the lowest is the saturation pressure, the saturated vapour's).
struct Span {
  double lo, hi;
};

Span isotherm_span(const Fluid& fluid, double T) {
  double hi = volume_at(fluid, T, SATURATION_P_LOWEST);
  if (std::isnan(hi)) hi = saturation_at_temperature(T).Vg;
  return {volume_at(fluid, T, STATE_P_MAX), hi};
}

// (T, u): u less the enthalpy offset (datum.hpp) is cv T - A / V in one
// phase, so V = A / (cv T - (u - offset)).
States from_Tu(const Fluid& fluid, double T, double u, Branch branch) {
  if (const NoState why = given_temperature(T); why != NoState::ok) return no_states(why);
  const Span span = isotherm_span(fluid, T);
  const double offset = enthalpy_offset(fluid);
  const auto u_at = [&](double V) { return (fluid.cv * T - ATTRACTION / V) + offset; };
  const double lowest = u_at(span.lo);
  const double highest = u_at(span.hi);
  if (!(u >= lowest && u <= highest)) return no_states(NoState::outside_range, lowest, highest);
  if (T < 1 && branch == Branch::stable) {
    const Saturation sat = saturation_at_temperature(T);
    const double uf = u_at(sat.Vf);
    const double ug = u_at(sat.Vg);
    if (u >= uf && u <= ug) {
      return from_result({mixture_state(fluid, sat, (u - uf) / (ug - uf)), Refusal{NoState::ok}});
    }
  }
  const double V = std::clamp(ATTRACTION / (fluid.cv * T - (u - offset)), span.lo, span.hi);
  return from_TV(fluid, T, V, branch);
}

// T with h or s: along the isotherm in ln(V - B), piece by piece: the
// liquid, the mixtures (in x) and the vapour, or on a branch its one piece
// out to the spinodal.
States along_isotherm(const Fluid& fluid, double T, Property p, double value, Branch branch) {
  if (const NoState why = given_temperature(T); why != NoState::ok) return no_states(why);
  const Span span = isotherm_span(fluid, T);
  Found found;
  const auto one_phase_at = [&](Phase phase) {
    return [&fluid, T, phase](double t) {
      const double w = std::exp(t);
      return one_phase_state(fluid, T, reduced_pressure(T, COVOLUME + w), COVOLUME + w, w, phase);
    };
  };
  if (T >= 1) {
    solve_along(one_phase_at(Phase::supercritical), std::log(span.lo - COVOLUME),
                std::log(span.hi - COVOLUME), p, value, found);
    return found.result();
  }
  const Saturation sat = saturation_at_temperature(T);
  const Spinodal spin = spinodal_at_temperature(T);
  const double lo = std::log(span.lo - COVOLUME);
  const double hi = std::log(span.hi - COVOLUME);
  if (branch != Branch::vapour) {
    const double end = branch == Branch::liquid ? spin.liquid.V : sat.Vf;
    solve_along(
        [&](double t) {
          const double w = std::exp(t);
          const double V = COVOLUME + w;
          const double P = reduced_pressure(T, V);
          if (V <= sat.Vf)
            return one_phase_state(fluid, T, std::fmax(P, sat.P), V, w, Phase::liquid);
          return one_phase_state(fluid, T, P, V, w, Phase::metastable_liquid);
        },
        lo, std::log(end - COVOLUME), p, value, found);
  }
  if (branch == Branch::stable) {
    solve_along([&](double x) { return mixture_state(fluid, sat, x); }, 0, 1, p, value, found);
  }
  if (branch != Branch::liquid) {
    const double end = branch == Branch::vapour ? spin.vapour.V : sat.Vg;
    solve_along(
        [&](double t) {
          const double w = std::exp(t);
          const double V = COVOLUME + w;
          const double P = reduced_pressure(T, V);
          if (V >= sat.Vg)
            return one_phase_state(fluid, T, std::fmin(P, sat.P), V, w, Phase::vapour);
          return one_phase_state(fluid, T, P, V, w, Phase::metastable_vapour);
        },
        std::log(end - COVOLUME), hi, p, value, found);
  }
  return found.result();
}

// P with u: along the isobar in ln(V - B), whose temperature the equation of
// state gives, from T = SATURATION_T_LOWEST to STATE_T_MAX.
States along_isobar(const Fluid& fluid, double P, Property p, double value) {
  if (const NoState why = given_pressure(P); why != NoState::ok) return no_states(why);
  Found found;
  const double w_hot = volume_at(fluid, STATE_T_MAX, P) - COVOLUME;
  double w_cold = volume_at(fluid, SATURATION_T_LOWEST, P) - COVOLUME;
  const auto at = [&](double t) {
    const double w = std::exp(t);
    const double V = COVOLUME + w;
    const double T = isobar_temperature(P, V);
    if (!(T >= SATURATION_T_LOWEST && T <= STATE_T_MAX)) return nan_state();
    const Phase phase =
        T >= 1 ? Phase::supercritical : (P < 1 && V > 1 ? Phase::vapour : Phase::liquid);
    return one_phase_state(fluid, T, P, V, w, phase);
  };
  if (P < 1) {
    const Saturation sat = saturation_at_pressure(P);
    if (std::isnan(w_cold)) w_cold = sat.Vf - COVOLUME;
    solve_along(at, std::log(w_cold), std::log(sat.Vf - COVOLUME), p, value, found);
    solve_along([&](double x) { return mixture_state(fluid, sat, x); }, 0, 1, p, value, found);
    solve_along(at, std::log(sat.Vg - COVOLUME), std::log(w_hot), p, value, found);
  } else {
    solve_along(at, std::log(w_cold), std::log(w_hot), p, value, found);
  }
  return found.result();
}

// V with u, h, s or x: along the isochore in ln T. x is there only in the
// two-phase region, which the isochore leaves at the temperature where a
// saturated volume is V: the line of mixtures ends there.
States along_isochore(const Fluid& fluid, double V, Property p, double value) {
  if (!(V > COVOLUME)) return no_states(NoState::volume_not_above_covolume);
  if (p == Property::x) {
    if (const NoState why = given_quality(value); why != NoState::ok) return no_states(why);
  }
  Found found;
  const auto at = [&](double t) {
    const StateResult r = state_from_TV(fluid, std::exp(t), V);
    return r.problem.reason == NoState::ok ? r.state : nan_state();
  };
  if (p != Property::x) {
    // From the lowest temperature: below the dome the isochore runs through
    // mixtures at the saturation pressure, colder than where the equation
    // of state at V reaches the lowest pressure.
    const double hot = std::fmin(STATE_T_MAX, isobar_temperature(STATE_P_MAX, V));
    solve_along(at, std::log(SATURATION_T_LOWEST), std::log(hot), p, value, found);
    return found.result();
  }
  // The saturated volume that meets V: Vf rises to 1 with T, Vg falls to it.
  const auto gap = [V](double T) {
    const Saturation sat = saturation_at_temperature(T);
    return ValueSlope{V < 1 ? sat.Vf - V : V - sat.Vg, NaN};
  };
  const double below_critical = std::nextafter(1.0, 0.0);
  double leaves = below_critical;
  if (V != 1) {
    const Root root = find_root(gap, SATURATION_T_LOWEST, below_critical, 1e-16, 200);
    if (std::isnan(root.x)) return no_states(NoState::outside_range, 0, 0);
    leaves = root.x;
  }
  const double end = std::log(leaves);
  const auto mixture_at = [&](double t) {
    const Saturation sat = saturation_at_temperature(std::exp(t));
    // The line ends at the saturated state of volume V, x = 0 or 1 exactly;
    // the rounding of that volume would leave V a unit in its last place on
    // either side.
    const double x =
        t >= end ? (V < 1 ? 0.0 : 1.0) : std::clamp((V - sat.Vf) / (sat.Vg - sat.Vf), 0.0, 1.0);
    return mixture_state(fluid, sat, x, V);
  };
  solve_along(mixture_at, std::log(SATURATION_T_LOWEST), end, p, value, found);
  return found.result();
}

// u with h or s: two smooth lines, each run on past the states of that u and
// those kept. In one phase T = (u - offset + A / V) / cv, a line in ln(V - B)
// in four parts (the liquid's volumes, those near the critical one, and two
// of the vapour's), whose states between the saturated volumes are not
// stable. In two phases, at each T below 1, the mixture whose u is the given
// one: a line in T whose mixtures of x outside [0, 1] are none.
States along_constant_u(const Fluid& fluid, double u, Property p, double value) {
  Found found;
  const double u_own = u - enthalpy_offset(fluid);
  const auto one_phase_at = [&](double t) {
    const double w = std::exp(t);
    const double V = COVOLUME + w;
    const double T = (u_own + ATTRACTION / V) / fluid.cv;
    if (!(T >= SATURATION_T_LOWEST && T <= STATE_T_MAX)) return nan_state();
    const double P = reduced_pressure(T, V);
    return one_phase_state(fluid, T, P, V, w, T >= 1 ? Phase::supercritical : Phase::liquid);
  };
  // The pressure's range is state_from_TV's to judge (below): in a cold
  // liquid the equation of state's P is the rounding of its terms.
  const auto stable = [](const State& state) {
    if (std::isnan(state.T)) return false;
    if (state.T >= 1) return true;
    const Saturation sat = saturation_at_temperature(state.T);
    return state.V <= sat.Vf || state.V >= sat.Vg;
  };
  Found one_phase;
  const double ends[] = {1e-12, 1e-3, 1, 1e3, 1e150};
  for (int i = 0; i < 4; ++i) {
    solve_along(one_phase_at, std::log(ends[i]), std::log(ends[i + 1]), p, value, one_phase,
                stable);
  }
  // Labelled as state_from_TV labels them.
  for (int i = 0; i < one_phase.count; ++i) {
    const StateResult r = state_from_TV(fluid, one_phase.states[i].T, one_phase.states[i].V);
    if (r.problem.reason == NoState::ok) found.add(r.state);
  }
  found.reach(one_phase.lowest);
  found.reach(one_phase.highest);
  const auto mixture_at = [&](double T) {
    const Saturation sat = saturation_at_temperature(T);
    const double uf = (fluid.cv * T - ATTRACTION / sat.Vf);
    const double ug = (fluid.cv * T - ATTRACTION / sat.Vg);
    return mixture_state(fluid, sat, (u_own - uf) / (ug - uf));
  };
  // A saturated phase, found as a mixture, may come with an x a rounding
  // outside [0, 1]: it is that phase, x = 0 or 1.
  const auto mixed = [](const State& state) { return state.x >= -1e-12 && state.x <= 1 + 1e-12; };
  Found mixtures;
  solve_along(mixture_at, SATURATION_T_LOWEST, 0.5, p, value, mixtures, mixed);
  solve_along(mixture_at, 0.5, std::nextafter(1.0, 0.0), p, value, mixtures, mixed);
  for (int i = 0; i < mixtures.count; ++i) {
    const State& state = mixtures.states[i];
    const double x = std::clamp(state.x, 0.0, 1.0);
    found.add(x == state.x ? state : mixture_state(fluid, saturation_at_temperature(state.T), x));
  }
  found.reach(mixtures.lowest);
  found.reach(mixtures.highest);
  return found.result();
}

// x with u, h or s: along the saturation curve, in T.
States along_saturation(const Fluid& fluid, double x, Property p, double value) {
  if (const NoState why = given_quality(x); why != NoState::ok) return no_states(why);
  Found found;
  const auto at = [&](double T) {
    const StateResult r = state_from_Tx(fluid, T, x);
    return r.problem.reason == NoState::ok ? r.state : nan_state();
  };
  solve_along(at, SATURATION_T_LOWEST, std::nextafter(1.0, 0.0), p, value, found);
  return found.result();
}

bool takes_branch(Property first, Property second) {
  for (const PairInfo& pair : PAIRS) {
    if (pair.first == first && pair.second == second) return pair.branches;
  }
  return false;
}

}  // namespace

namespace {

// The arguments of a pair as the table has them, or the reason they are no
// pair: a fluid with no states, a pair that is none, a value that is no
// number, a branch the pair does not take.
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

// The pairs whose one state its own function gives, stable, or null.
using DirectPair = StateResult (*)(const Fluid&, double, double);
DirectPair direct_pair(Property first, Property second, Branch branch) {
  using P = Property;
  if (branch != Branch::stable) return nullptr;
  if (first == P::T) {
    if (second == P::P) return state_from_TP;
    if (second == P::V) return state_from_TV;
    if (second == P::x) return state_from_Tx;
  }
  if (first == P::P) {
    if (second == P::h) return state_from_Ph;
    if (second == P::s) return state_from_Ps;
    if (second == P::x) return state_from_Px;
  }
  if (first == P::h && second == P::s) return state_from_hs;
  return nullptr;
}

// The states of a pair that asked() lets through and no direct function
// gives, each along its line of states.
States solved(const Fluid& fluid, const Asked& given, Branch branch) {
  const Property first = given.first;
  const Property second = given.second;
  const double a = given.a;
  const double b = given.b;
  using P = Property;
  switch (first) {
    case P::T:
      switch (second) {
        case P::P:
          return from_TP(fluid, a, b, branch);
        case P::V:
          return from_TV(fluid, a, b, branch);
        case P::u:
          return from_Tu(fluid, a, b, branch);
        default:
          return along_isotherm(fluid, a, second, b, branch);
      }
    case P::P:
      if (second == P::V) return from_PV(fluid, a, b, branch);
      return along_isobar(fluid, a, second, b);
    case P::V:
      return along_isochore(fluid, a, second, b);
    case P::u:
      if (second == P::x) return along_saturation(fluid, b, first, a);
      return along_constant_u(fluid, a, second, b);
    default:
      return along_saturation(fluid, b, first, a);
  }
}

// `result` with the pair it answers named in its refusal.
template <class Result>
Result named(Result result, const Asked& given) {
  result.problem.first = given.first;
  result.problem.second = given.second;
  return result;
}

}  // namespace

States states_from(const Fluid& fluid, Property first, double a, Property second, double b,
                   Branch branch) {
  const Asked given = asked(fluid, first, a, second, b, branch);
  if (given.problem != NoState::ok) return named(no_states(given.problem), given);
  if (const DirectPair direct = direct_pair(given.first, given.second, branch)) {
    return named(from_result(direct(fluid, given.a, given.b)), given);
  }
  return named(solved(fluid, given, branch), given);
}

StateResult state_from(const Fluid& fluid, Property first, double a, Property second, double b,
                       Branch branch) {
  const Asked given = asked(fluid, first, a, second, b, branch);
  if (given.problem != NoState::ok) {
    return named(StateResult{nan_state(), Refusal{given.problem}}, given);
  }
  if (const DirectPair direct = direct_pair(given.first, given.second, branch)) {
    return named(direct(fluid, given.a, given.b), given);
  }
  const States states = named(solved(fluid, given, branch), given);
  return {states.states[0], states.problem};
}

}  // namespace vdw
