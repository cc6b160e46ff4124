#include "vdw/model/state.hpp"
#include "vdw/model/pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();

#include "datum_reference.inc"

// The monatomic fluid measured from the ideal gas, unless a test says otherwise.
constexpr Fluid kFluid{};

// A pair of the properties that fix one state, and where each is read from
// a State.
struct Pair {
  const char* name;
  Property first, second;
  double State::*a;
  double State::*b;
  bool operator==(const Pair& other) const {
    return first == other.first && second == other.second;
  }
};

constexpr Pair kTP{"(T, P)", Property::T, Property::P, &State::T, &State::P};
constexpr Pair kTV{"(T, V)", Property::T, Property::V, &State::T, &State::V};
constexpr Pair kTx{"(T, x)", Property::T, Property::x, &State::T, &State::x};
constexpr Pair kPx{"(P, x)", Property::P, Property::x, &State::P, &State::x};
constexpr Pair kPh{"(P, h)", Property::P, Property::h, &State::P, &State::h};
constexpr Pair kPs{"(P, s)", Property::P, Property::s, &State::P, &State::s};
constexpr Pair kHs{"(h, s)", Property::h, Property::s, &State::h, &State::s};
constexpr Pair kPairs[] = {kTP, kTV, kTx, kPx, kPh, kPs, kHs};

StateResult solve(const Fluid& fluid, const Pair& pair, double a, double b) {
  return state_from(fluid, pair.first, a, pair.second, b);
}

// States across the liquid, the vapour, the two-phase region, the critical
// region and the supercritical one, each made from (T, P) or, in the
// two-phase region, from (T, x).
std::vector<State> grid(const Fluid& fluid) {
  std::vector<State> states;
  for (const double T :
       {0.02, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 0.999, 1.0, 1.001, 1.01, 1.1, 1.5, 3.0, 10.0, 1e4}) {
    for (const double P :
         {1e-100, 1e-20, 0.001, 0.01, 0.1, 0.5, 0.9, 0.99, 0.999, 1.01, 1.5, 5.0, 50.0, 1e4}) {
      const StateResult r = solve(fluid, kTP, T, P);
      if (r.problem.reason == NoState::ok) states.push_back(r.state);
    }
  }
  for (const double T : {0.02, 0.1, 0.3, 0.6, 0.9, 0.99, 0.9999}) {
    for (const double x : {0.0, 0.3, 1.0}) states.push_back(solve(fluid, kTx, T, x).state);
  }
  // A mixture of volume 2, between the 1.1 and 5.3 of those at x = 0.3
  // above: given a two-phase isentrope's slope without its factor V, the
  // search from (h, s) stops 3e-5 short in T here, and nowhere above.
  states.push_back(solve(fluid, kTx, 0.8, 0.4).state);
  return states;
}

void expect_near(const char* what, double value, double expected, double tolerance) {
  EXPECT_NEAR(value, expected, tolerance) << what;
}

// How far the rounding of a pair's own values (one or a few units in their
// last place, and in the largest terms they are sums of) moves the state it
// fixes; the round trips allow that beside their 1e-12. It matters where a
// pair fixes a value poorly:
// - in a liquid neither V nor (h, s) fixes P well: from (T, V) one unit of V
//   moves P by dP/dV times it, and from (h, s), dh = T ds + ZC V dP turns
//   their rounding into dP = (dh + T ds) / (ZC V), and h with it by ZC V dP;
// - an enthalpy much larger than cp T (a liquid at P = 1e4) fixes T only to
//   its rounding over dh/dT >= cv, and an entropy to T ds / cv;
// - at low T, Vg is 1e13 times Vf: an x of 1e-17, below the rounding of h
//   or s over hg - hf or sg - sf, moves V by 1e-4.
struct Slack {
  double T = 0, P = 0, V = 0, h = 0, s = 0, x = 0;
};

Slack slack(const Fluid& fluid, const Pair& from, const State& state) {
  const double T = state.T;
  const double P = state.P;
  const double V = state.V;
  const double w = V - COVOLUME;
  const double cv = fluid.cv;
  // The offsets that h and s are measured with (the fluid's own and the
  // datum's, which is at most 0.5 cv + 3 and cv ln 2 + 4 in size) are
  // terms of them too.
  const double h_terms =
      cv * T + Z_CRITICAL * P * V + ATTRACTION / V + std::fabs(fluid.h0) + 0.5 * cv + 3;
  const double s_terms = cv * std::fabs(std::log(T)) + std::fabs(std::log(Z_CRITICAL * w)) +
                         std::fabs(fluid.s0) + cv * std::log(2.0) + 4;
  Slack slack;
  if (state.phase == Phase::two_phase) {
    if (from == kTV || from == kTx || from == kPx) return slack;
    const State f = solve(fluid, kTx, T, 0).state;
    const State g = solve(fluid, kTx, T, 1).state;
    double dx = 0;
    if (from != kPs) {
      dx += 4 * kEps * std::max({std::fabs(f.h), std::fabs(g.h)}) / (g.h - f.h);
    }
    if (from != kPh) {
      dx += 4 * kEps * std::max({std::fabs(f.s), std::fabs(g.s)}) / (g.s - f.s);
    }
    double dT = 0;
    if (from == kHs) {
      // In the dome too dh = T ds + ZC V dP: the rounding of h and s moves
      // P by (dh + T ds) / (ZC V), and T by that over the saturation curve's
      // dP/dT = (sg - sf) / (ZC (Vg - Vf)), which is tiny where it is cold.
      // x follows T: with s held, by about (cv + x (sg - sf)) dT / T over
      // sg - sf.
      const double dP = 8 * kEps * (h_terms + T * s_terms) / (Z_CRITICAL * V);
      dT = dP * Z_CRITICAL * (g.V - f.V) / (g.s - f.s);
      dx += 2 * dT * (cv + state.x * (g.s - f.s)) / (T * (g.s - f.s));
    }
    slack = {dT, 0, dx * (g.V - f.V), dx * (g.h - f.h), dx * (g.s - f.s), dx};
    // The saturated liquid may come back from (h, s) as a liquid, whose P
    // they fix no better than any liquid's.
    if (state.x != 0 || from != kHs) return slack;
  }
  if (from == kTV) {
    slack.P = 2 * kEps * V * std::fabs(-T / (w * w) + 2 * ATTRACTION / (V * V * V)) / Z_CRITICAL;
  } else if (from == kHs) {
    // Eight units: the offsets' subtraction rounds h and s once more.
    slack.P = std::max(slack.P, 8 * kEps * (h_terms + T * s_terms) / (Z_CRITICAL * V));
  } else if (from == kPh) {
    slack.T = 4 * kEps * h_terms / cv;
  } else if (from == kPs) {
    slack.T = 4 * kEps * T * s_terms / cv;
  }
  slack.h = Z_CRITICAL * V * slack.P;
  return slack;
}

// A state on a boundary between phases may come back on either side of it,
// with the same numbers: at T = 1, or saturated.
bool same_phase(const State& back, const State& state) {
  if (back.phase == state.phase) return true;
  if (state.T == 1 || back.T == 1) return true;
  if (state.phase == Phase::two_phase) {
    return (state.x == 0 && back.phase == Phase::liquid) ||
           (state.x == 1 && back.phase == Phase::vapour);
  }
  if (back.phase == Phase::two_phase) {
    return (back.x == 0 && state.phase == Phase::liquid) ||
           (back.x == 1 && state.phase == Phase::vapour);
  }
  return false;
}

void round_trips(const Fluid& fluid) {
  for (const State& state : grid(fluid)) {
    for (const Pair& pair : kPairs) {
      const double a = state.*pair.a;
      const double b = state.*pair.b;
      if (std::isnan(a) || std::isnan(b)) continue;  // x of a one-phase state
      SCOPED_TRACE(::testing::Message() << pair.name << " from T = " << state.T
                                        << ", P = " << state.P << ", x = " << state.x);
      const StateResult r = solve(fluid, pair, a, b);
      if (state.phase == Phase::two_phase && pair == kTP) {
        EXPECT_EQ(r.problem.reason, NoState::on_saturation_line);
        continue;
      }
      ASSERT_EQ(r.problem.reason, NoState::ok);
      EXPECT_TRUE(same_phase(r.state, state)) << static_cast<int>(r.state.phase);
      const Slack allowed = slack(fluid, pair, state);
      expect_near("T", r.state.T, state.T, 1e-12 * state.T + allowed.T);
      expect_near("P", r.state.P, state.P, 1e-12 * state.P + allowed.P);
      expect_near("V", r.state.V, state.V, 1e-12 * state.V + allowed.V);
      expect_near("h", r.state.h, state.h, 1e-12 * std::max(1.0, std::fabs(state.h)) + allowed.h);
      expect_near("s", r.state.s, state.s, 1e-12 * std::max(1.0, std::fabs(state.s)) + allowed.s);
      if (state.phase == Phase::two_phase && r.state.phase == Phase::two_phase) {
        expect_near("x", r.state.x, state.x, 1e-12 + allowed.x);
      }
    }
  }
}

// With the offsets zero and with the program's (the saturated liquid at
// T = 0.5 as the reference), since the solvers work without them; and with
// a diatomic and a polyatomic gas's heat capacity, which the searches on
// isobars and isentropes take into their slopes and starts.
TEST(State, EveryPairGivesTheStateBack) {
  const double Vf = saturation_at_temperature(0.5).Vf;
  const Fluid fluids[] = {Fluid{}, *with_reference(Fluid{}, 0.5, Vf),
                          *with_reference(Fluid{2.5}, 0.5, Vf), Fluid{3.0, -1.0, 2.0}};
  for (const Fluid& fluid : fluids) {
    SCOPED_TRACE(::testing::Message()
                 << "cv = " << fluid.cv << ", h0 = " << fluid.h0 << ", s0 = " << fluid.s0);
    round_trips(fluid);
  }
}

// cv decides h and s, and so which state an h or an s fixes, but not T, P,
// V or x: the ideal gas's cv T and cv ln T are all it adds, measured from
// the datum at T = 0.5: cv (T - 0.5) and cv ln(T / 0.5).
TEST(State, HeatCapacityMovesOnlyEnthalpyAndEntropy) {
  const Fluid monatomic{};
  const Fluid diatomic{2.5};
  for (const State& state : grid(monatomic)) {
    SCOPED_TRACE(::testing::Message()
                 << "T = " << state.T << ", P = " << state.P << ", x = " << state.x);
    const StateResult r = std::isnan(state.x) ? solve(diatomic, kTP, state.T, state.P)
                                              : solve(diatomic, kTx, state.T, state.x);
    ASSERT_EQ(r.problem.reason, NoState::ok);
    EXPECT_EQ(r.state.T, state.T);
    EXPECT_EQ(r.state.P, state.P);
    EXPECT_EQ(r.state.V, state.V);
    EXPECT_EQ(r.state.phase, state.phase);
    EXPECT_NEAR(r.state.h, state.h + (state.T - DATUM_T),
                1e-13 * std::max(1.0, std::fabs(r.state.h)));
    EXPECT_NEAR(r.state.s, state.s + std::log(state.T / DATUM_T),
                1e-13 * std::max(1.0, std::fabs(r.state.s)));
  }
}

// A fluid with no states is the first reason, before the values'.
TEST(State, FluidNotValidGivesNoState) {
  const Fluid fluids[] = {Fluid{0.0}, Fluid{-2.5}, Fluid{kInf}, Fluid{1.5, kNaN, 0}};
  for (const Fluid& fluid : fluids) {
    for (const Pair& pair : kPairs) {
      SCOPED_TRACE(::testing::Message() << pair.name << ", cv = " << fluid.cv);
      const StateResult r = solve(fluid, pair, kNaN, 0.5);
      EXPECT_EQ(r.problem.reason, NoState::fluid_not_valid);
      EXPECT_TRUE(std::isnan(r.state.h));
    }
  }
}

// Every reason a pair can have for giving no state, and the NaNs that come
// with it.
TEST(State, PairsWithoutAStateSayWhy) {
  const double sat_P = saturation_at_temperature(0.9).P;
  const State coldest = solve(kFluid, kTP, SATURATION_T_LOWEST, 0.5).state;
  const struct {
    const char* what;
    Pair pair;
    double a, b;
    NoState why;
  } cases[] = {
      {"NaN", kTP, kNaN, 1, NoState::not_finite},
      {"infinite P", kTP, 1, kInf, NoState::not_finite},
      {"NaN V", kTV, 1, kNaN, NoState::not_finite},
      {"NaN x", kTx, 0.5, kNaN, NoState::not_finite},
      {"infinite P with x", kPx, kInf, 0.5, NoState::not_finite},
      {"infinite h", kPh, 0.5, -kInf, NoState::not_finite},
      {"NaN s", kPs, 0.5, kNaN, NoState::not_finite},
      {"NaN h", kHs, kNaN, 1, NoState::not_finite},
      {"T below the lowest", kTP, std::nextafter(SATURATION_T_LOWEST, 0.0), 1,
       NoState::temperature_below_lowest},
      {"T zero", kTV, 0, 1, NoState::temperature_below_lowest},
      {"T negative", kTx, -0.5, 0.5, NoState::temperature_below_lowest},
      {"T above the highest", kTP, 1.5 * STATE_T_MAX, 1, NoState::temperature_above_highest},
      {"h beyond the highest T", kPh, 1, 3 * STATE_T_MAX, NoState::temperature_above_highest},
      {"s beyond the highest T", kPs, 1, 50, NoState::temperature_above_highest},
      {"h beyond the highest T at s", kHs, 3 * STATE_T_MAX, 30, NoState::temperature_above_highest},
      {"P zero", kTP, 1, 0, NoState::pressure_not_positive},
      {"P negative", kPh, -1, 1, NoState::pressure_not_positive},
      {"P zero with x", kPx, 0, 0.5, NoState::pressure_not_positive},
      {"P zero with s", kPs, 0, 1, NoState::pressure_not_positive},
      {"P below the lowest", kTP, 1, std::nextafter(SATURATION_P_LOWEST, 0.0),
       NoState::pressure_below_lowest},
      {"V beyond the lowest P", kTV, 1, 1e160, NoState::pressure_below_lowest},
      {"x below the lowest P", kPx, 1e-200, 0.5, NoState::pressure_below_lowest},
      {"s beyond the lowest P", kHs, 2.5, 400, NoState::pressure_below_lowest},
      {"P above the highest", kPs, 1.5 * STATE_P_MAX, 0, NoState::pressure_above_highest},
      {"V below the highest P's", kTV, 1, COVOLUME + 1e-9, NoState::pressure_above_highest},
      {"h and s of a liquid beyond the highest P", kHs, 1e6, -20, NoState::pressure_above_highest},
      {"V at B", kTV, 0.9, COVOLUME, NoState::volume_not_above_covolume},
      {"V below B", kTV, 0.9, 0.2, NoState::volume_not_above_covolume},
      {"x above 1", kTx, 0.9, 1.5, NoState::quality_outside_0_1},
      {"x below 0", kPx, 0.5, -0.1, NoState::quality_outside_0_1},
      {"x at T = 1", kTx, 1, 0.5, NoState::no_two_phases_at_temperature},
      {"x above T = 1", kTx, 1.2, 0, NoState::no_two_phases_at_temperature},
      {"x at P = 1", kPx, 1, 0.5, NoState::no_two_phases_at_pressure},
      {"T and P on the saturation line", kTP, 0.9, sat_P, NoState::on_saturation_line},
      {"h below the liquid's as T goes to 0", kPh, 0.5, -3.5, NoState::h_below_lowest_at_pressure},
      {"h just below the coldest liquid's", kPh, 0.5, coldest.h - 1e-9,
       NoState::h_below_lowest_at_pressure},
      {"s just below the coldest liquid's", kPs, 0.5, coldest.s - 1e-9,
       NoState::s_below_lowest_at_pressure},
      {"h just below the coldest state's at s", kHs, coldest.h - 1e-9, coldest.s,
       NoState::h_below_lowest_at_entropy},
      {"h below the coldest vapour's at s", kHs, -1, 400, NoState::h_below_lowest_at_entropy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StateResult r = solve(kFluid, c.pair, c.a, c.b);
    EXPECT_EQ(r.problem.reason, c.why);
    const State& s = r.state;
    for (const double value : {s.T, s.P, s.V, s.h, s.s, s.x}) EXPECT_TRUE(std::isnan(value));
  }
}

// x moved by n units in the last place.
double ulps_from(double x, int n) {
  for (; n > 0; --n) x = std::nextafter(x, INFINITY);
  for (; n < 0; ++n) x = std::nextafter(x, 0.0);
  return x;
}

// Either side of the saturation curve and of the critical temperature, and on
// the curve itself. A pressure within SATURATION_ULPS of the saturation
// pressure is on it, one unit further is not. Among the temperatures, two where the pressure one
// unit in the last place beyond Vf or Vg comes out on the wrong side of the saturation pressure,
// and a cold one.
TEST(State, PhaseFollowsTheSaturationCurve) {
  for (const double T : {0.9, 0.55697410998661379, 0.25062922769371637, 0.02}) {
    SCOPED_TRACE(T);
    const Saturation sat = saturation_at_temperature(T);
    const struct {
      const char* what;
      Pair pair;
      double a, b;
      Phase phase;
    } cases[] = {
        {"just above the saturation pressure", kTP, T, ulps_from(sat.P, 9), Phase::liquid},
        {"just below it", kTP, T, ulps_from(sat.P, -9), Phase::vapour},
        {"above the critical pressure", kTP, T, 2, Phase::liquid},
        {"the saturated liquid's volume", kTV, T, sat.Vf, Phase::two_phase},
        {"just below it", kTV, T, std::nextafter(sat.Vf, 0.0), Phase::liquid},
        {"the saturated vapour's volume", kTV, T, sat.Vg, Phase::two_phase},
        {"just above it", kTV, T, std::nextafter(sat.Vg, kInf), Phase::vapour},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const StateResult r = solve(kFluid, c.pair, c.a, c.b);
      ASSERT_EQ(r.problem.reason, NoState::ok);
      EXPECT_EQ(r.state.phase, c.phase);
      if (c.phase == Phase::liquid) {
        EXPECT_LE(r.state.V, sat.Vf);
        EXPECT_GE(r.state.P, sat.P);
      } else if (c.phase == Phase::vapour) {
        EXPECT_GE(r.state.V, sat.Vg);
        EXPECT_LE(r.state.P, sat.P);
      }
    }
    // The ends of the two-phase region are the saturated phases themselves.
    const State liquid = solve(kFluid, kTx, T, 0).state;
    const State vapour = solve(kFluid, kTx, T, 1).state;
    EXPECT_EQ(liquid.V, sat.Vf);
    EXPECT_EQ(vapour.V, sat.Vg);
    EXPECT_EQ(liquid.P, sat.P);
    EXPECT_EQ(solve(kFluid, kTV, T, sat.Vf).state.x, 0.0);
    EXPECT_EQ(solve(kFluid, kTV, T, sat.Vg).state.x, 1.0);
  }
  for (const double P : {0.5, 1.0, 2.0}) {
    EXPECT_EQ(solve(kFluid, kTP, 1, P).state.phase, Phase::supercritical);
    EXPECT_EQ(solve(kFluid, kTP, std::nextafter(1.0, 0.0), P).state.phase,
              P < 1 ? Phase::vapour : Phase::liquid);
  }
  EXPECT_EQ(solve(kFluid, kTV, 1, 1).state.phase, Phase::supercritical);
}

// The vapour's branch of an isobar starts at a T found from P and Vg, which
// can lie a rounding off the saturation curve's, and so at an h a rounding
// above the saturated vapour's: (P, h) of the saturated vapour must still
// find it. Where the roundings fall differs from one temperature to the
// next, hence the scan (before, 3 % of these were refused).
TEST(State, SaturatedVapourIsFoundFromItsEnthalpy) {
  for (int i = 0; i <= 9000; ++i) {
    const double T = 0.02 + 1e-4 * i;
    const State vapour = solve(kFluid, kTx, T, 1).state;
    const StateResult r = solve(kFluid, kPh, vapour.P, vapour.h);
    ASSERT_EQ(r.problem.reason, NoState::ok) << "T = " << T;
    EXPECT_NEAR(r.state.T, T, 1e-12 * T);
    EXPECT_NEAR(r.state.V, vapour.V, 1e-12 * vapour.V);
  }
}

// The ends of the range give states.
TEST(State, RangeIncludesItsEnds) {
  const State coldest = solve(kFluid, kTP, SATURATION_T_LOWEST, 0.5).state;
  const struct {
    const char* what;
    Pair pair;
    double a, b;
  } cases[] = {
      {"lowest T", kTP, SATURATION_T_LOWEST, 1},
      {"highest T", kTP, STATE_T_MAX, 1},
      {"lowest P", kTP, 1, SATURATION_P_LOWEST},
      {"highest P", kTP, 1, STATE_P_MAX},
      {"lowest T, two phases", kTx, SATURATION_T_LOWEST, 0.5},
      {"lowest P, two phases", kPx, SATURATION_P_LOWEST, 0.5},
      {"lowest P, with h", kPh, SATURATION_P_LOWEST, 1},
      {"highest P, with s", kPs, STATE_P_MAX, 0},
      {"just above the coldest liquid's h", kPh, 0.5, coldest.h + 1e-9},
      {"just above the coldest liquid's s", kPs, 0.5, coldest.s + 1e-9},
      {"just above the coldest liquid's h at its s", kHs, coldest.h + 1e-9, coldest.s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(solve(kFluid, c.pair, c.a, c.b).problem.reason, NoState::ok);
  }
}

// Where enthalpy(T, V), entropy(T, V) and reduced_pressure(T, V) are well
// conditioned (the vapour, and everything at and above T = 1 away from
// strong compression), a state's values are theirs to rounding: the same
// model, written two ways.
TEST(State, AgreesWithPropertyFunctions) {
  for (const double T : {0.6, 0.9, 1.0, 1.3, 4.0}) {
    for (const double P : {1e-6, 0.01, 0.3, 0.7, 1.2, 3.0}) {
      const StateResult r = solve(kFluid, kTP, T, P);
      if (r.problem.reason != NoState::ok || r.state.phase == Phase::liquid) continue;
      SCOPED_TRACE(::testing::Message() << "T = " << T << ", P = " << P);
      const State& s = r.state;
      EXPECT_NEAR(reduced_pressure(T, s.V), P, 1e-13 * P);
      EXPECT_NEAR(s.h, enthalpy(kFluid, T, s.V), 1e-13 * std::max(1.0, std::fabs(s.h)));
      EXPECT_NEAR(s.s, entropy(kFluid, T, s.V), 1e-13 * std::max(1.0, std::fabs(s.s)));
    }
  }
}

// A dilute gas is an ideal gas: with the offsets zero, h = cp T and
// s = cp ln T - ln P from the ideal gas's zeros, less the datum's values in
// that measure, to within the departures, of order P / T^2.
TEST(State, IdealGasLimit) {
  for (const double T : {0.05, 0.5, 2.0, 100.0}) {
    const double P = 1e-40 * T;
    const State s = solve(kFluid, kTP, T, P).state;
    SCOPED_TRACE(T);
    EXPECT_NEAR(s.V, T / (Z_CRITICAL * P), 1e-13 * s.V);
    const double h = 2.5 * T - (0.75 + kDatumEnthalpyRest);
    const double s_ideal = 2.5 * std::log(T) - std::log(P);
    EXPECT_NEAR(s.h, h, 1e-13 * std::max(1.0, std::fabs(h)));
    EXPECT_NEAR(s.s, s_ideal - (1.5 * std::log(0.5) + kDatumEntropyRest),
                1e-13 * std::fabs(s_ideal));
  }
}

// The saturated phases have equal Gibbs energy, g = h - T s: with the
// states' enthalpy and entropy, written without the pressure at (T, V), that
// holds down to the lowest temperature, where the liquid's pressure is 1e134
// times smaller than its equation of state's terms.
TEST(State, SaturatedPhasesHaveEqualGibbsEnergy) {
  for (double T = SATURATION_T_LOWEST; T < 1; T += 0.0234) {
    SCOPED_TRACE(T);
    const State f = solve(kFluid, kTx, T, 0).state;
    const State g = solve(kFluid, kTx, T, 1).state;
    const double scale = std::fabs(f.h) + std::fabs(g.h) + T * (std::fabs(f.s) + std::fabs(g.s));
    EXPECT_NEAR(g.h - T * g.s, f.h - T * f.s, 1e-14 * scale);
  }
}

// The datum is the saturated liquid at T = 0.5 as the saturation solver
// gives it; there every fluid without offsets has h, s and g of +0.0
// exactly, found from its temperature with x, from its volume, or from its
// pressure on the liquid's branch, whatever cv.
TEST(State, DatumIsExactlyZeroForEveryHeatCapacity) {
  const Saturation sat = saturation_at_temperature(DATUM_T);
  EXPECT_EQ(sat.P, DATUM_P);
  EXPECT_EQ(sat.Vf, DATUM_VF);
  for (const double cv : {1.5, 2.5, 3.7, 1e-3, 0.75, 100.0, 1e6}) {
    SCOPED_TRACE(cv);
    const Fluid fluid{cv};
    const StateResult results[] = {
        state_from(fluid, Property::T, DATUM_T, Property::x, 0),
        state_from(fluid, Property::T, DATUM_T, Property::V, DATUM_VF),
        state_from(fluid, Property::T, DATUM_T, Property::P, DATUM_P, Branch::liquid),
    };
    for (const StateResult& r : results) {
      ASSERT_EQ(r.problem.reason, NoState::ok);
      for (const double value : {r.state.h, r.state.s, r.state.g}) {
        EXPECT_EQ(value, 0.0);
        EXPECT_FALSE(std::signbit(value));
      }
    }
  }
}

}  // namespace
}  // namespace vdw
