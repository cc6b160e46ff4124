#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "model/datum.hpp"
#include "vdw/model/curves.hpp"
#include "vdw/model/derivatives.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

#include "datum_reference.inc"

// The value of `p` in `state`, found by its letter among the library's
// fields (STATE_FIELDS), which the surfaces read: a path of its own, apart
// from the one the pairs search along.
double value_of(const State& state, Property p) {
  const char letter[] = {property_letter(p), '\0'};
  for (const StateField& field : STATE_FIELDS) {
    if (std::string_view(field.name) == letter) return state.*field.value;
  }
  ADD_FAILURE() << "no field named " << letter;
  return kNaN;
}

const char* name_of(Property p) {
  static const char* const names[] = {"T", "P", "V", "u", "h", "s", "g", "a", "x"};
  return names[static_cast<int>(p)];
}

struct ValueSlope {
  const char* region;
  State state;
  Branch branch;
};

// States in every region, each from (T, P) or (T, x) on its branch.
std::vector<ValueSlope> samples(const Fluid& fluid) {
  std::vector<ValueSlope> out;
  const auto add = [&](const char* region, double T, Property p, double value, Branch branch) {
    const States states = states_from(fluid, Property::T, T, p, value, branch);
    ASSERT_EQ(states.count, 1) << region << " T = " << T << " " << value;
    out.push_back({region, states.states[0], branch});
  };
  // Near the lowest temperature the lines of u with h or s leave the
  // model's range of temperatures between two points of their grid.
  add("cold liquid", 0.0102, Property::P, 1e-3, Branch::stable);
  add("cold vapour", 0.0102, Property::P, 1e-144, Branch::stable);
  for (const double T : {0.3, 0.6, 0.9, 0.97}) {
    const Saturation sat = saturation_at_temperature(T);
    const Spinodal spin = spinodal_at_temperature(T);
    for (const double f : {1.5, 10.0, 1e3})
      add("liquid", T, Property::P, sat.P * f, Branch::stable);
    for (const double f : {0.9, 0.3, 1e-3})
      add("vapour", T, Property::P, sat.P * f, Branch::stable);
    // x = 0.02: an isochore just inside the dome, colder than where the
    // equation of state at its volume reaches the lowest pressure.
    for (const double x : {0.0, 0.02, 0.1, 0.5, 0.9, 1.0}) {
      add("two-phase", T, Property::x, x, Branch::stable);
    }
    const double floor = std::fmax(spin.liquid.P, 0.0);
    for (const double f : {0.2, 0.8}) {
      add("metastable liquid", T, Property::P, sat.P - f * (sat.P - floor), Branch::liquid);
      add("metastable vapour", T, Property::P, sat.P + f * (spin.vapour.P - sat.P), Branch::vapour);
    }
  }
  for (const double T : {1.0, 1.05, 2.0, 10.0}) {
    for (const double P : {0.01, 0.9, 1.0, 3.0, 100.0}) {
      add("supercritical", T, Property::P, P, Branch::stable);
    }
  }
  return out;
}

// Whether two states hold the same doubles (NaN where the other has NaN)
// and the same phase.
bool same_bits(const State& a, const State& b) {
  const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.T, b.T) && same(a.P, b.P) && same(a.V, b.V) && same(a.u, b.u) && same(a.h, b.h) &&
         same(a.s, b.s) && same(a.g, b.g) && same(a.a, b.a) && same(a.Z, b.Z) && same(a.cv, b.cv) &&
         same(a.cp, b.cp) && same(a.w, b.w) && same(a.kappa_T, b.kappa_T) &&
         same(a.alpha_P, b.alpha_P) && same(a.mu_JT, b.mu_JT) && same(a.phi, b.phi) &&
         same(a.x, b.x) && a.phase == b.phase;
}

// How far apart two states are: the larger of their temperatures' and
// volumes' relative differences.
double distance(const State& a, const State& b) {
  return std::fmax(std::fabs(a.T - b.T) / b.T, std::fabs(a.V - b.V) / b.V);
}

// A state on a boundary between phases may come back on either side of it:
// at T = 1, or saturated.
bool same_phase(const State& back, const State& state) {
  if (back.phase == state.phase || state.T == 1 || back.T == 1) return true;
  const auto saturated = [](const State& mixed, const State& one) {
    return mixed.phase == Phase::two_phase && ((mixed.x == 0 && one.phase == Phase::liquid) ||
                                               (mixed.x == 1 && one.phase == Phase::vapour));
  };
  return saturated(state, back) || saturated(back, state);
}

// A unit in the last place of a value as a State carries it: of the sum of
// the sizes of its terms (h = (cv T + ZC P V) - A / V + h0, and so on).
double rounding(const Fluid& fluid, const State& st, Property p) {
  constexpr double kEps = std::numeric_limits<double>::epsilon();
  const double u_terms = fluid.cv * st.T + ATTRACTION / st.V + std::fabs(enthalpy_offset(fluid));
  switch (p) {
    case Property::u:
      return kEps * u_terms;
    case Property::h:
      return kEps * (u_terms + Z_CRITICAL * std::fabs(st.P) * st.V);
    case Property::s:
      return kEps * (fluid.cv * std::fabs(std::log(st.T)) +
                     std::fabs(std::log(Z_CRITICAL * (st.V - COVOLUME))) +
                     std::fabs(entropy_offset(fluid)));
    default:
      return kEps * std::fabs(value_of(st, p));
  }
}

// How far the rounding of a one-phase state's two values moves its T and V,
// relative to them: where a pair fixes the state poorly (u or h in a thin
// vapour, which hardly depend on V; P in a liquid, which hardly moves V),
// the round trip can do no better.
double conditioning(const Fluid& fluid, const State& st, Property a, Property b) {
  double worst = 0;
  for (const Property of : {Property::T, Property::V}) {
    const double moved =
        std::fabs(partial_derivative(fluid, st, of, a, b)) * rounding(fluid, st, a) +
        std::fabs(partial_derivative(fluid, st, of, b, a)) * rounding(fluid, st, b);
    worst = std::fmax(worst, moved / value_of(st, of));
  }
  return worst;
}

// The state from `pair`'s values of `sample`: how far the nearest state
// given lies from it, over what the pair's conditioning allows (so at most 1).
double round_trip(const Fluid& fluid, const PairInfo& pair, const ValueSlope& sample) {
  const State& state = sample.state;
  const double a = value_of(state, pair.first);
  const double b = value_of(state, pair.second);
  SCOPED_TRACE(::testing::Message()
               << name_of(pair.first) << " = " << a << ", " << name_of(pair.second) << " = " << b
               << " (" << sample.region << ")");
  const Branch branch = pair.branches ? sample.branch : Branch::stable;
  const States states = states_from(fluid, pair.first, a, pair.second, b, branch);
  // state_from is the first of them, to the bit, in either order of the pair.
  for (const StateResult& first : {state_from(fluid, pair.first, a, pair.second, b, branch),
                                   state_from(fluid, pair.second, b, pair.first, a, branch)}) {
    EXPECT_EQ(first.problem.reason, states.problem.reason);
    EXPECT_TRUE(same_bits(first.state, states.states[0]));
  }
  if (pair.first == Property::T && pair.second == Property::P && state.phase == Phase::two_phase) {
    EXPECT_EQ(states.problem.reason, NoState::on_saturation_line);
    return 0;
  }
  EXPECT_GE(states.count, 1) << static_cast<int>(states.problem.reason);
  // Where the pair does not fix the state to a part in a million (h along a
  // thin vapour's isotherm), states of the stretch it leaves open may come
  // with it.
  const bool fixed =
      state.phase == Phase::two_phase || conditioning(fluid, state, pair.first, pair.second) < 1e-6;
  if (fixed) {
    EXPECT_LE(states.count, pair.most_states);
  }
  double nearest = INFINITY;
  const State* back = nullptr;
  for (int i = 0; i < states.count; ++i) {
    if (distance(states.states[i], state) < nearest) {
      nearest = distance(states.states[i], state);
      back = &states.states[i];
    }
  }
  if (back != nullptr) {
    EXPECT_TRUE(same_phase(*back, state)) << static_cast<int>(back->phase);
  }
  // A saturated phase may come back as a liquid or vapour, no better than
  // the pair fixes that one-phase state.
  double allowed = 1e-12;
  if (state.phase != Phase::two_phase) {
    allowed += 16 * conditioning(fluid, state, pair.first, pair.second);
  } else if (state.x == 0 || state.x == 1) {
    const SaturatedPhases phases = saturated_phases(fluid, state);
    const State& one = state.x == 0 ? phases.liquid : phases.vapour;
    allowed += 16 * conditioning(fluid, one, pair.first, pair.second);
  }
  EXPECT_LE(nearest, allowed);
  return nearest / allowed;
}

// Each pair, from its values at states of every region where it fixes one
// (metastable states from the pairs that take a branch), gives that state
// among those it gives. VDW_PRINT_ERRORS=1 prints each pair's worst
// distance over what its conditioning allows.
TEST(StatesFrom, EveryPairGivesTheStateBack) {
  const Fluid fluid{2.5, 0.7, -0.3};
  const std::vector<ValueSlope> all = samples(fluid);
  for (const PairInfo& pair : PAIRS) {
    double worst = 0;
    for (const ValueSlope& sample : all) {
      const State& state = sample.state;
      const bool metastable =
          state.phase == Phase::metastable_liquid || state.phase == Phase::metastable_vapour;
      if (metastable && !pair.branches) continue;
      // x of a one-phase state
      if (std::isnan(value_of(state, pair.first)) || std::isnan(value_of(state, pair.second))) {
        continue;
      }
      worst = std::fmax(worst, round_trip(fluid, pair, sample));
    }
    if (std::getenv("VDW_PRINT_ERRORS") != nullptr) {
      std::printf("%s %s %.1e\n", name_of(pair.first), name_of(pair.second), worst);
    }
  }
}

// The table lists each of the 21 pairs once.
TEST(StatesFrom, TableHoldsEveryPairOnce) {
  int seen[9][9] = {};
  for (const PairInfo& pair : PAIRS) {
    EXPECT_LT(pair.first, pair.second);
    ++seen[static_cast<int>(pair.first)][static_cast<int>(pair.second)];
  }
  const Property given[] = {Property::T, Property::P, Property::V, Property::u,
                            Property::h, Property::s, Property::x};
  for (const Property a : given) {
    for (const Property b : given) {
      if (a < b) {
        EXPECT_EQ(seen[static_cast<int>(a)][static_cast<int>(b)], 1);
      }
    }
  }
}

struct Case {
  const char* name;
  Property first;
  double a;
  Property second;
  double b;
  Branch branch;
  int count;        // states given
  NoState problem;  // ok where count > 0
  Phase phase;      // of the first state
};

// Pairs with a state, several or none, each with its reason; branches.
TEST(StatesFrom, GivesEveryStateOrSaysWhy) {
  using P = Property;
  const Branch st = Branch::stable;
  const Branch liquid = Branch::liquid;
  const Branch vapour = Branch::vapour;
  const NoState ok = NoState::ok;
  const Case cases[] = {
      {"T with s", P::T, 0.9, P::s, 7.6, st, 1, ok, Phase::vapour},
      {"P with V, closed form", P::P, 0.5, P::V, 2, st, 1, ok, Phase::two_phase},
      {"V with x", P::V, 2, P::x, 0.5, st, 1, ok, Phase::two_phase},
      {"either order", P::x, 0.5, P::V, 2, st, 1, ok, Phase::two_phase},
      {"h falls, then rises along an isotherm", P::T, 2, P::h, 6, st, 2, ok, Phase::supercritical},
      {"x rises, then falls along an isochore", P::V, 0.8, P::x, 0.05, st, 2, ok, Phase::two_phase},
      {"superheated liquid", P::T, 0.9, P::P, 0.6, liquid, 1, ok, Phase::metastable_liquid},
      {"the stable state there", P::T, 0.9, P::P, 0.6, st, 1, ok, Phase::vapour},
      {"subcooled vapour", P::T, 0.9, P::P, 0.7, vapour, 1, ok, Phase::metastable_vapour},
      {"liquid under tension", P::T, 0.5, P::V, 0.45, liquid, 1, ok, Phase::metastable_liquid},
      {"liquid branch, stable part", P::T, 0.9, P::P, 0.9, liquid, 1, ok, Phase::liquid},
      {"saturated liquid on its branch", P::T, 0.5, P::V, 0.5, st, 1, ok, Phase::two_phase},
      {"metastable liquid from P and V", P::P, 0.6, P::V, 0.62, liquid, 1, ok,
       Phase::metastable_liquid},
      {"metastable vapour from T and h", P::T, 0.9, P::h, 3.3, vapour, 1, ok,
       Phase::metastable_vapour},
      {"between the spinodals", P::T, 0.9, P::V, 1, liquid, 0, NoState::mechanically_unstable,
       Phase::liquid},
      {"past the vapour spinodal", P::T, 0.9, P::P, 0.75, vapour, 0, NoState::beyond_spinodal,
       Phase::liquid},
      {"past the liquid spinodal", P::T, 0.9, P::P, 0.3, liquid, 0, NoState::beyond_spinodal,
       Phase::liquid},
      {"liquid volume on the vapour branch", P::T, 0.9, P::V, 0.5, vapour, 0,
       NoState::beyond_spinodal, Phase::liquid},
      {"no branch for P with x", P::P, 0.5, P::x, 0.5, liquid, 0, NoState::no_branch_for_pair,
       Phase::liquid},
      {"the same property twice", P::T, 0.9, P::T, 0.9, st, 0, NoState::pair_not_supported,
       Phase::liquid},
      {"g is no pair's", P::T, 0.9, P::g, 0.9, st, 0, NoState::pair_not_supported, Phase::liquid},
      {"h below the isotherm's least", P::T, 2, P::h, -10, st, 0, NoState::outside_range,
       Phase::liquid},
      {"u above the ideal gas's", P::T, 2, P::u, 10, st, 0, NoState::outside_range, Phase::liquid},
      {"x above 1", P::V, 2, P::x, 1.5, st, 0, NoState::quality_outside_0_1, Phase::liquid},
      {"V at the co-volume", P::V, COVOLUME, P::u, 1, st, 0, NoState::volume_not_above_covolume,
       Phase::liquid},
      {"P not positive", P::P, 0, P::u, 1, st, 0, NoState::pressure_not_positive, Phase::liquid},
      {"T too low", P::T, 0.005, P::h, 1, st, 0, NoState::temperature_below_lowest, Phase::liquid},
      {"P and V give a T too high", P::P, 1e5, P::V, 1e3, st, 0, NoState::temperature_above_highest,
       Phase::liquid},
      {"not finite", P::u, kNaN, P::h, 1, st, 0, NoState::not_finite, Phase::liquid},
  };
  const Fluid fluid{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const States states = states_from(fluid, c.first, c.a, c.second, c.b, c.branch);
    EXPECT_EQ(states.problem.reason, c.problem);
    ASSERT_EQ(states.count, c.count);
    for (int i = 0; i < states.count; ++i) {
      EXPECT_NEAR(value_of(states.states[i], c.first), c.a, 1e-12 * (1 + std::fabs(c.a)));
      EXPECT_NEAR(value_of(states.states[i], c.second), c.b, 1e-12 * (1 + std::fabs(c.b)));
      if (i > 0) {
        const State& before = states.states[i - 1];
        const State& state = states.states[i];
        EXPECT_TRUE(before.T < state.T || (before.T == state.T && before.V < state.V));
      }
    }
    if (c.count > 0) {
      EXPECT_EQ(states.states[0].phase, c.phase);
    }
    for (int i = states.count; i < STATES_MOST; ++i) EXPECT_TRUE(std::isnan(states.states[i].T));
  }
  EXPECT_EQ(states_from(Fluid{-1, 0, 0}, P::T, 1, P::P, 1).problem.reason,
            NoState::fluid_not_valid);
  // A vapour's P and V on the liquid branch, and a liquid's on the vapour's.
  const State gas = states_from(fluid, P::T, 0.9, P::P, 0.3).states[0];
  const State liquid_state = states_from(fluid, P::T, 0.9, P::P, 0.9).states[0];
  EXPECT_EQ(states_from(fluid, P::P, gas.P, P::V, gas.V, liquid).problem.reason,
            NoState::beyond_spinodal);
  EXPECT_EQ(states_from(fluid, P::P, liquid_state.P, P::V, liquid_state.V, vapour).problem.reason,
            NoState::beyond_spinodal);
  EXPECT_EQ(states_from(fluid, P::P, gas.P, P::V, gas.V, vapour).count, 1);
}

// Where a value lies outside the range it takes along the other, the range
// is given: the least h of the isotherm is on the inversion curve.
TEST(StatesFrom, OutsideRangeNamesTheRange) {
  const Fluid fluid{};
  const double T = 2;
  const States states = states_from(fluid, Property::T, T, Property::h, -10);
  ASSERT_EQ(states.problem.reason, NoState::outside_range);
  const CurvePoint inversion = inversion_at_temperature(T);
  const State least = states_from(fluid, Property::T, T, Property::V, inversion.V).states[0];
  EXPECT_NEAR(states.problem.lowest, least.h, 1e-12);
  EXPECT_GT(states.problem.highest, 1e5);  // at the highest pressure
  const States hot = states_from(fluid, Property::T, T, Property::u, 10);
  // The ideal gas's, at the lowest pressure, from the datum.
  EXPECT_NEAR(hot.problem.highest, fluid.cv * T - (fluid.cv / 2 + kDatumEnthalpyRest), 1e-12);
}

// Every state of each query in pairs_reference.inc, computed in 50 digits by
// pairs_reference.py over all 21 pairs, every region and five fluids: the
// library misses none and adds none, and each comes within 1e-12 (relative
// in T and V) or 64 times what the rounding of the pair's values moves it
// by, whichever is more (64: the rounding of the saturation curve, 8 units,
// and of the sums a state's values are made of, several more).
struct ExactState {
  double T, V, x;
  int phase;
  double cond_T, cond_V;
};

struct PairQuery {
  const char* region;
  double cv, h0, s0;
  int first;
  double a;
  int second;
  double b;
  int branch;
  int count;
  ExactState states[4];
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

const PairQuery kPairQueries[] = {
#include "pairs_reference.inc"
};

struct Tolerance {
  double T, V;
};

Tolerance tolerance_of(const ExactState& exact) {
  return {1e-12 + 64 * exact.cond_T, 1e-12 + 64 * exact.cond_V};
}

bool near_state(const State& st, const ExactState& exact) {
  const Tolerance tol = tolerance_of(exact);
  return std::fabs(st.T - exact.T) <= tol.T * exact.T &&
         std::fabs(st.V - exact.V) <= tol.V * exact.V;
}

// A state at the end of the model's range, or of its branch (its spinodal),
// that the rounding of the pair's values may put on either side of it: the
// query may then give it or not.
bool at_range_end(double T, double P, double V, int branch, const Tolerance& tol) {
  const auto near = [](double value, double end, double within) {
    return std::fabs(value - end) <= within * std::fabs(end);
  };
  const double P_within = std::fmax(1e-9, tol.V * 1e6);
  bool at_spinodal = false;
  if (branch != 0 && T < 1) {
    const Spinodal spin = spinodal_at_temperature(T);
    at_spinodal = near(V, branch == 1 ? spin.liquid.V : spin.vapour.V, tol.V + 1e-12);
  }
  return near(T, SATURATION_T_LOWEST, tol.T + 1e-13) || near(T, STATE_T_MAX, tol.T + 1e-13) ||
         near(P, SATURATION_P_LOWEST, P_within) || near(P, STATE_P_MAX, P_within) || at_spinodal;
}

// Whether the query's state i may be missing: one of a double root's two
// states the rounding may split or merge, or a state at the range's end.
bool may_be_missing(const PairQuery& q, int i) {
  const ExactState& exact = q.states[i];
  const Tolerance tol = tolerance_of(exact);
  for (int k = 0; k < q.count; ++k) {
    if (k != i && std::fabs(q.states[k].T - exact.T) <= tol.T * exact.T &&
        std::fabs(q.states[k].V - exact.V) <= tol.V * exact.V) {
      return true;
    }
  }
  const double P = exact.phase == static_cast<int>(Phase::two_phase)
                       ? saturation_at_temperature(exact.T).P
                       : reduced_pressure(exact.T, exact.V);
  return at_range_end(exact.T, P, exact.V, q.branch, tol);
}

// The phase of a state found, as the exact one's: but a saturated state
// may come back as the one phase it borders, a state at the critical
// temperature as supercritical or not, and where the pair fixes the state
// to no better than a part in a million, a state a rounding inside the
// dome and one outside it are the same to the pair.
void expect_phase(const State& st, const ExactState& exact) {
  const Tolerance tol = tolerance_of(exact);
  const bool saturated =
      st.x == 0 || st.x == 1 || std::fabs(exact.x) < 1e-9 || std::fabs(exact.x - 1) < 1e-9 ||
      (exact.phase != static_cast<int>(Phase::two_phase) && st.phase == Phase::two_phase);
  const bool critical = std::fabs(exact.T - 1) <= tol.T;
  const bool loose = tol.V > 1e-6 || tol.T > 1e-6;
  if (!saturated && !critical && !loose) {
    EXPECT_EQ(static_cast<int>(st.phase), exact.phase) << "T = " << exact.T;
  }
}

// What one query's states came to: how many exact states were missed, how
// many states found were added, and the largest distance of a state found
// from its exact one, in its tolerances.
struct QueryTally {
  int missed = 0;
  int added = 0;
  double worst = 0;
};

QueryTally check_query(const PairQuery& q, const States& got) {
  QueryTally tally;
  bool matched[STATES_MOST] = {};
  for (int i = 0; i < q.count; ++i) {
    const ExactState& exact = q.states[i];
    int found = -1;
    for (int j = 0; j < got.count && found < 0; ++j) {
      if (!matched[j] && near_state(got.states[j], exact)) found = j;
    }
    if (found < 0) {
      if (!may_be_missing(q, i)) {
        ++tally.missed;
        ADD_FAILURE() << "missed T = " << exact.T << ", V = " << exact.V << ", x = " << exact.x;
      }
      continue;
    }
    matched[found] = true;
    const State& st = got.states[found];
    const Tolerance tol = tolerance_of(exact);
    tally.worst = std::fmax(tally.worst, std::fmax(std::fabs(st.T - exact.T) / (tol.T * exact.T),
                                                   std::fabs(st.V - exact.V) / (tol.V * exact.V)));
    expect_phase(st, exact);
    // (P, u) in the compressed liquid once lost 60 times what its
    // conditioning allows: there each state comes within twice that, and two
    // units of rounding.
    if (std::string_view(q.region) == "compressed") {
      EXPECT_LE(std::fabs(st.T - exact.T), (2 * exact.cond_T + 2 * kEpsilon) * exact.T);
      EXPECT_LE(std::fabs(st.V - exact.V), (2 * exact.cond_V + 2 * kEpsilon) * exact.V);
    }
  }
  for (int j = 0; j < got.count; ++j) {
    if (matched[j]) continue;
    const State& st = got.states[j];
    // One of a double root's two states, or a state at the range's end.
    bool near = false;
    for (int i = 0; i < q.count; ++i) near = near || near_state(st, q.states[i]);
    if (near || at_range_end(st.T, st.P, st.V, q.branch, {1e-12, 1e-12})) continue;
    ++tally.added;
    ADD_FAILURE() << "added T = " << st.T << ", V = " << st.V << ", x = " << st.x;
  }
  return tally;
}

int pair_index_of(Property first, Property second) {
  int index = 0;
  while (index < 21 && !(PAIRS[index].first == first && PAIRS[index].second == second)) ++index;
  return index;
}

TEST(StatesFrom, EveryStateOfTheReferenceQueries) {
  int missed = 0;
  int added = 0;
  int queries = 0;
  int states = 0;
  double worst[22] = {};
  for (const PairQuery& q : kPairQueries) {
    ++queries;
    states += q.count;
    const Fluid fluid{q.cv, q.h0, q.s0};
    const auto first = static_cast<Property>(q.first);
    const auto second = static_cast<Property>(q.second);
    const States got = states_from(fluid, first, q.a, second, q.b, static_cast<Branch>(q.branch));
    SCOPED_TRACE(::testing::Message()
                 << q.region << ": cv " << q.cv << " " << name_of(first) << " = "
                 << std::setprecision(17) << q.a << ", " << name_of(second) << " = " << q.b
                 << " branch " << q.branch << ": " << got.count << " states of " << q.count
                 << " (problem " << static_cast<int>(got.problem.reason) << ")");
    const QueryTally tally = check_query(q, got);
    missed += tally.missed;
    added += tally.added;
    const int index = pair_index_of(first, second);
    worst[index] = std::fmax(worst[index], tally.worst);
  }
  if (std::getenv("VDW_PRINT_ERRORS") != nullptr) {
    std::printf("%d queries, %d states: %d missed, %d added\n", queries, states, missed, added);
    for (int i = 0; i < 21; ++i) {
      std::printf("%s %s %.2f\n", name_of(PAIRS[i].first), name_of(PAIRS[i].second), worst[i]);
    }
  }
}

// The faults that a 50-digit search over all 21 pairs once found, each a
// row: the pair's values, the fluid and branch, and the temperatures of
// every state (pairs_reference.py computed them).
struct FaultRow {
  const char* fault;
  Fluid fluid;
  Property first;
  double a;
  Property second;
  double b;
  Branch branch;
  std::vector<double> T;  // of every state, in order
};

TEST(StatesFrom, FaultsFoundBeforeAreRows) {
  using P = Property;
  const Branch st = Branch::stable;
  // Measured from the ideal gas, as the values were when the faults were
  // found: the offsets cancel the datum's h and s.
  const auto from_ideal_gas = [](double cv) {
    return Fluid{cv, datum_enthalpy(cv), datum_entropy(cv)};
  };
  const Fluid f15 = from_ideal_gas(1.5);
  const Fluid f25 = from_ideal_gas(2.5);
  const Fluid f37 = from_ideal_gas(3.7);
  // h of the liquid at T = 0.8335, V = 0.4944 (cv = 2.5): its least h on
  // that isotherm lies between 0.4944 and the saturated liquid's volume.
  const double h_liquid = 0.09123773548511521;
  const FaultRow rows[] = {
      {"turn at the end of the liquid's piece",
       f25,
       P::T,
       0.8335,
       P::h,
       h_liquid,
       st,
       {0.8335, 0.8335}},
      {"the same on the liquid's branch",
       f25,
       P::T,
       0.8335,
       P::h,
       h_liquid,
       Branch::liquid,
       {0.8335, 0.8335}},
      {"u with x near the critical point",
       f15,
       P::u,
       0.37707434482885815,
       P::x,
       0.54,
       st,
       {0.99382500173760985, 0.99981778118270833}},
      {"h with x near the critical point",
       f15,
       P::h,
       0.7534166774337925,
       P::x,
       0.54,
       st,
       {0.99062111917419112, 0.99972211467661499}},
      {"s with x, three states",
       f25,
       P::s,
       -1.381770273787873,
       P::x,
       0.54,
       st,
       {0.31254894256251374, 0.98331644458245129, 0.99951153759194046}},
      {"the liquid's branch at low T",
       f37,
       P::T,
       0.08503568713489894,
       P::h,
       -4.918642802108908,
       Branch::liquid,
       {0.085035687134898938, 0.085035687134898938}},
      {"a wet state at low T from P and V",
       f15,
       P::P,
       5.263505136906556e-19,
       P::V,
       3.6290116296039224e+16,
       st,
       {0.074402126561506535}},
      {"s with x up to three states for cv >= 2.5",
       f37,
       P::s,
       -1.2719565092968104,
       P::x,
       0.7146727887203943,
       st,
       {0.36490454650945411, 0.85915069157213058, 0.98595132111891600}},
  };
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.fault);
    const States got = states_from(row.fluid, row.first, row.a, row.second, row.b, row.branch);
    ASSERT_EQ(got.count, static_cast<int>(row.T.size())) << static_cast<int>(got.problem.reason);
    for (int i = 0; i < got.count; ++i) {
      EXPECT_NEAR(got.states[i].T, row.T[i], 1e-12 * row.T[i]);
      EXPECT_NEAR(value_of(got.states[i], row.first), row.a, 1e-12 * std::fabs(row.a));
      EXPECT_NEAR(value_of(got.states[i], row.second), row.b, 1e-12 * std::fabs(row.b));
    }
  }
  // The first row's other state lies in the compressed liquid too.
  const States two = states_from(f25, P::T, 0.8335, P::h, h_liquid);
  EXPECT_EQ(two.states[0].phase, Phase::liquid);
  EXPECT_EQ(two.states[1].phase, Phase::liquid);
  EXPECT_NEAR(two.states[0].V, 0.4944, 1e-13);
  // (s, x) gives as many states as PAIRS says it may.
  for (const PairInfo& pair : PAIRS) {
    if (pair.first == P::s && pair.second == P::x) {
      EXPECT_GE(pair.most_states, 3);
    }
  }
}

// A liquid under tension (below T = 27/32 the liquid spinodal's pressure is
// negative) is a state of the liquid's branch whichever pair names it: (T,
// V), (T, P) and (P, V) give the same one; on the stable branch a pressure
// not above zero is none.
TEST(StatesFrom, LiquidUnderTensionFromEachPair) {
  const Fluid fluid{1.5};
  const double T = 0.49028790244287435;
  const double V = 0.4047643837748888;
  const States from_TV = states_from(fluid, Property::T, T, Property::V, V, Branch::liquid);
  ASSERT_EQ(from_TV.count, 1);
  const State& state = from_TV.states[0];
  EXPECT_EQ(state.phase, Phase::metastable_liquid);
  EXPECT_LT(state.P, 0);
  const States from_TP = states_from(fluid, Property::T, T, Property::P, state.P, Branch::liquid);
  const States from_PV = states_from(fluid, Property::P, state.P, Property::V, V, Branch::liquid);
  for (const States* other : {&from_TP, &from_PV}) {
    ASSERT_EQ(other->count, 1) << static_cast<int>(other->problem.reason);
    EXPECT_EQ(other->states[0].phase, Phase::metastable_liquid);
    // In a liquid P fixes V only to 1e-10 or so: (dP/dV)_T is 2e4 here.
    EXPECT_NEAR(other->states[0].V, V, 1e-12);
    EXPECT_NEAR(other->states[0].T, T, 1e-12);
  }
  EXPECT_EQ(states_from(fluid, Property::T, T, Property::P, state.P).problem.reason,
            NoState::pressure_not_positive);
  EXPECT_EQ(states_from(fluid, Property::P, state.P, Property::V, V).problem.reason,
            NoState::pressure_not_positive);
  // Past the spinodal's pressure there is none on the branch either.
  EXPECT_EQ(states_from(fluid, Property::T, T, Property::P, -20.0, Branch::liquid).problem.reason,
            NoState::beyond_spinodal);
}

// The saturated liquid and vapour at each temperature, given by any pair
// of their values, come back as themselves: two-phase with x = 0 or 1 to
// the bit, not the one phase a rounding beside them (with x NaN) nor a
// mixture with a trace of the other phase. Where the pair fixes T poorly
// (u with s in a cold liquid, whose s hardly changes along its states of
// one u), T comes back to its conditioning, here 1e-7.
TEST(StatesFrom, SaturatedStatesComeBackExactly) {
  for (const Fluid& fluid : {Fluid{2.5, 0.7, -0.3}, Fluid{1.5}, Fluid{3.5}}) {
    for (const double T :
         {0.01, 0.0100001, 0.02, 0.1, 0.3, 0.5, 0.7, 0.8, 0.9, 0.97, 0.999, 0.99999}) {
      for (const double x : {0.0, 1.0}) {
        const State saturated = states_from(fluid, Property::T, T, Property::x, x).states[0];
        for (const PairInfo& pair : PAIRS) {
          if (pair.first == Property::T && pair.second == Property::P) continue;
          SCOPED_TRACE(::testing::Message() << "cv " << fluid.cv << " T " << T << " x " << x << " "
                                            << name_of(pair.first) << name_of(pair.second));
          const States got = states_from(fluid, pair.first, value_of(saturated, pair.first),
                                         pair.second, value_of(saturated, pair.second));
          bool found = false;
          for (int i = 0; i < got.count; ++i) {
            const State& st = got.states[i];
            found = found ||
                    (st.phase == Phase::two_phase && st.x == x && std::fabs(st.T - T) <= 1e-7 * T);
          }
          EXPECT_TRUE(found) << got.count << " states, the first T = " << got.states[0].T
                             << ", x = " << got.states[0].x;
        }
      }
    }
  }
}

// (V, x) gives the x and V asked for, to the bit, at low T too, where x
// moves 340 times as fast as T and T's last unit would leave x 1e-13 off.
TEST(StatesFrom, VolumeAndQualityAsAsked) {
  const Fluid fluid{1.5};
  for (const double T : {0.012, 0.03, 0.3, 0.7}) {
    for (const double x : {0.1, 0.3, 0.7}) {
      const State source = states_from(fluid, Property::T, T, Property::x, x).states[0];
      const States got = states_from(fluid, Property::V, source.V, Property::x, x);
      ASSERT_GE(got.count, 1);
      for (int i = 0; i < got.count; ++i) {
        EXPECT_EQ(got.states[i].x, x);
        EXPECT_EQ(got.states[i].V, source.V);
      }
    }
  }
}

}  // namespace
}  // namespace vdw
