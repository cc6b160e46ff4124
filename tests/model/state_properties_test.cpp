#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "vdw/model/curves.hpp"
#include "vdw/model/derivatives.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ExactState {
  double first, second;
  int branch;
  double values[16];  // T, P, V, u, h, s, g, a, Z, cv, cp, w, kappa_T, alpha_P, mu_JT, phi
};

#include "state_reference.inc"

// The fluid state_reference.py computes for.
constexpr Fluid kFluid{2.5, 0.7, -0.3};

constexpr const char* kNames[16] = {"T", "P",  "V",  "u", "h",       "s",       "g",     "a",
                                    "Z", "cv", "cp", "w", "kappa_T", "alpha_P", "mu_JT", "phi"};

double field(const State& state, int i) {
  const double fields[16] = {state.T,       state.P,       state.V,     state.u,  state.h,  state.s,
                             state.g,       state.a,       state.Z,     state.cv, state.cp, state.w,
                             state.kappa_T, state.alpha_P, state.mu_JT, state.phi};
  return fields[i];
}

// What each property can be held to: 1e-12 of its size, or of the size of
// the terms it is a sum of where those cancel (its conditioning):
// - u, h, s and the g and a made of them: the sum of their terms' sizes
//   (cv T, ZC P V, A / V, the offsets, cv ln T, ln(ZC (V - B)));
// - cp, kappa_T, alpha_P and w go through (dP/dV)_T = (-T / (V - B)^2 +
//   2A / V^3) / ZC, whose terms cancel towards a spinodal: the sum of their
//   sizes over its value;
// - mu_JT is ZC (T (dP/dT)_V + V (dP/dV)_T) / (cp (-dP/dV)_T), which
//   vanishes on the inversion curve: the sum of those terms' sizes;
// - phi is the exponential of (Z - 1) - ln Z + ln(V / (V - B)) - A / (V T):
//   the sum of their sizes.
// The two-phase states' cv, the mixture's along its isochore, sums the
// phases' slopes and the latent term; 1e-12 of it holds.
void expect_agrees(const Fluid& fluid, const ExactState& exact, const State& state, double* worst) {
  const double* e = exact.values;
  const double T = e[0];
  const double P = e[1];
  const double V = e[2];
  const double w = V - COVOLUME;
  const double scale_u = fluid.cv * T + ATTRACTION / V + std::fabs(fluid.h0);
  const double scale_h = scale_u + Z_CRITICAL * std::fabs(P) * V;
  const double scale_s =
      fluid.cv * std::fabs(std::log(T)) + std::fabs(std::log(Z_CRITICAL * w)) + std::fabs(fluid.s0);
  const double P_T = 1 / (Z_CRITICAL * w);
  const double P_V_terms = (T / (w * w) + 2 * ATTRACTION / (V * V * V)) / Z_CRITICAL;
  const double P_V = -1 / (V * e[12]);
  const double by_P_V = P_V_terms / std::fabs(P_V);
  const double Z = e[8];
  double scale[16] = {};
  scale[3] = scale_u;
  scale[4] = scale_h;
  scale[5] = scale_s;
  scale[6] = scale_h + T * scale_s;
  scale[7] = scale_u + T * scale_s;
  for (const int i : {10, 11, 12, 13}) scale[i] = std::fabs(e[i]) * by_P_V;
  scale[14] = std::fabs(e[14]) * (T * P_T + V * P_V_terms) / std::fabs(T * P_T + V * P_V);
  scale[15] = e[15] * (std::fabs(Z - 1) + std::fabs(std::log(Z)) + std::fabs(std::log(V / w)) +
                       ATTRACTION / (V * T));
  for (int i = 0; i < 16; ++i) {
    const double expected = e[i];
    const double got = field(state, i);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << kNames[i] << " = " << got;
      continue;
    }
    const double size = std::fmax(std::fabs(expected), scale[i]);
    const double error = std::fabs(got - expected) / size;
    EXPECT_LE(error, 1e-12) << kNames[i] << ": " << got << " for " << expected;
    worst[i] = std::fmax(worst[i], error);
  }
}

struct Region {
  const char* name;
  const ExactState* rows;
  int count;
  Phase phase;
};

// Every property of 50 states in each region against state_reference.py's.
// VDW_PRINT_ERRORS=1 prints the largest error of each, measured as the test
// measures it.
TEST(StateProperties, AgreeWithExactComputation) {
  const Region regions[] = {
      {"liquid", kLiquid, std::size(kLiquid), Phase::liquid},
      {"vapour", kVapour, std::size(kVapour), Phase::vapour},
      {"supercritical", kSupercritical, std::size(kSupercritical), Phase::supercritical},
      {"two-phase", kTwoPhase, std::size(kTwoPhase), Phase::two_phase},
      {"metastable", kMetastable, std::size(kMetastable), Phase::metastable_liquid},
  };
  for (const Region& region : regions) {
    double worst[16] = {};
    EXPECT_EQ(region.count, 50);
    for (int r = 0; r < region.count; ++r) {
      const ExactState& exact = region.rows[r];
      SCOPED_TRACE(::testing::Message()
                   << region.name << " T = " << exact.first << ", second = " << exact.second);
      const bool two_phase = region.phase == Phase::two_phase;
      const Branch branch = exact.branch == 1   ? Branch::liquid
                            : exact.branch == 2 ? Branch::vapour
                                                : Branch::stable;
      const States states =
          states_from(kFluid, Property::T, exact.first, two_phase ? Property::x : Property::P,
                      exact.second, branch);
      ASSERT_EQ(states.count, 1) << static_cast<int>(states.problem.reason);
      const State& state = states.states[0];
      if (region.phase == Phase::metastable_liquid) {
        EXPECT_EQ(state.phase,
                  exact.branch == 1 ? Phase::metastable_liquid : Phase::metastable_vapour);
      } else {
        EXPECT_EQ(state.phase, region.phase);
      }
      expect_agrees(kFluid, exact, state, worst);
    }
    if (std::getenv("VDW_PRINT_ERRORS") != nullptr) {
      std::printf("%-14s", region.name);
      for (int i = 0; i < 16; ++i) std::printf(" %s %.1e", kNames[i], worst[i]);
      std::printf("\n");
    }
  }
}

// One state of each region, from (T, P) or (T, x), for the identities below.
State state_at(const Fluid& fluid, double T, Property p, double value, Branch branch) {
  const States states = states_from(fluid, Property::T, T, p, value, branch);
  EXPECT_EQ(states.count, 1) << static_cast<int>(states.problem.reason);
  return states.states[0];
}

// Thermodynamic identities that each hold one of the Jacobian's partial
// derivatives to the state's own fields: the derivative of a potential by
// its natural variable, the properties' definitions, and Maxwell's relations.
TEST(PartialDerivative, HoldsThermodynamicIdentities) {
  using P = Property;
  const Fluid fluid{2.5, 0.7, -0.3};
  const State states[] = {
      state_at(fluid, 0.5, P::P, 0.2, Branch::stable),   // liquid
      state_at(fluid, 0.9, P::P, 0.3, Branch::stable),   // vapour
      state_at(fluid, 1.5, P::P, 3.0, Branch::stable),   // supercritical
      state_at(fluid, 0.9, P::P, 0.7, Branch::vapour),   // metastable vapour
      state_at(fluid, 0.8, P::P, 0.01, Branch::liquid),  // metastable liquid
  };
  for (const State& st : states) {
    SCOPED_TRACE(::testing::Message() << "T = " << st.T << ", P = " << st.P);
    const auto d = [&](P of, P by, P held) { return partial_derivative(fluid, st, of, by, held); };
    const struct {
      const char* name;
      double derivative, expected;
    } cases[] = {
        {"(dh/ds)_P = T", d(P::h, P::s, P::P), st.T},
        {"(du/ds)_V = T", d(P::u, P::s, P::V), st.T},
        {"(dh/dP)_s = ZC V", d(P::h, P::P, P::s), Z_CRITICAL * st.V},
        {"(du/dV)_s = -ZC P", d(P::u, P::V, P::s), -Z_CRITICAL * st.P},
        {"(da/dV)_T = -ZC P", d(P::a, P::V, P::T), -Z_CRITICAL * st.P},
        {"(da/dT)_V = -s", d(P::a, P::T, P::V), -st.s},
        {"(dg/dT)_P = -s", d(P::g, P::T, P::P), -st.s},
        {"(dg/dP)_T = ZC V", d(P::g, P::P, P::T), Z_CRITICAL * st.V},
        {"(du/dT)_V = cv", d(P::u, P::T, P::V), st.cv},
        {"T (ds/dT)_P = cp", st.T * d(P::s, P::T, P::P), st.cp},
        {"-(dV/dP)_T / V = kappa_T", -d(P::V, P::P, P::T) / st.V, st.kappa_T},
        {"(dV/dT)_P / V = alpha_P", d(P::V, P::T, P::P) / st.V, st.alpha_P},
        {"(dT/dP)_h = mu_JT", d(P::T, P::P, P::h), st.mu_JT},
        {"(ds/dV)_T = ZC (dP/dT)_V", d(P::s, P::V, P::T), Z_CRITICAL * d(P::P, P::T, P::V)},
        {"(ds/dP)_T = -ZC (dV/dT)_P", d(P::s, P::P, P::T), -Z_CRITICAL * d(P::V, P::T, P::P)},
        {"(dT/dV)_s = -ZC (dP/ds)_V", d(P::T, P::V, P::s), -Z_CRITICAL * d(P::P, P::s, P::V)},
        {"(dP/dV)_s = -w^2 / (ZC V^2)", d(P::P, P::V, P::s),
         -st.w * st.w / (Z_CRITICAL * st.V * st.V)},
        {"(dh/dT)_P = cp", d(P::h, P::T, P::P), st.cp},
        {"cyclic: (dP/dT)_V (dT/dV)_P (dV/dP)_T = -1",
         d(P::P, P::T, P::V) * d(P::T, P::V, P::P) * d(P::V, P::P, P::T), -1},
    };
    for (const auto& c : cases) {
      // A few roundings in each of the derivatives' terms.
      EXPECT_NEAR(c.derivative, c.expected, 1e-13 * (1 + std::fabs(c.expected)) * 100) << c.name;
    }
    EXPECT_TRUE(std::isnan(d(P::x, P::T, P::V)));
    EXPECT_TRUE(std::isnan(d(P::h, P::T, P::T)));
  }
  const State mixed = state_at(fluid, 0.9, Property::x, 0.5, Branch::stable);
  EXPECT_TRUE(std::isnan(partial_derivative(fluid, mixed, P::h, P::T, P::V)));
  EXPECT_TRUE(std::isnan(partial_derivative(Fluid{0, 0, 0}, states[0], P::h, P::T, P::V)));
}

// Far from the co-volume the gas is ideal: cp = cv + 1, w^2 = (cp / cv) T,
// Z = 1 + B2 / V with B2 = B - A / T (zero at the Boyle temperature), and the
// Joule-Thomson coefficient -> (2A / T - B) ZC / cp, the low-pressure limit.
TEST(StateProperties, IdealGasLimit) {
  for (const double cv : {1.5, 2.5, 40.0}) {
    const Fluid fluid{cv, 0, 0};
    for (const double T : {0.5, 1.0, 3.375, 50.0}) {
      SCOPED_TRACE(::testing::Message() << "cv = " << cv << ", T = " << T);
      const double V = 1e9;
      const State st = states_from(fluid, Property::T, T, Property::V, V).states[0];
      EXPECT_NEAR(st.cv, cv, 1e-15 * cv);
      EXPECT_NEAR(st.cp, cv + 1, 1e-8);
      EXPECT_NEAR(st.w, std::sqrt((cv + 1) / cv * T), 1e-8);
      EXPECT_NEAR(st.phi, 1, 1e-8);
      const double B2 = second_virial_coefficient(T);
      EXPECT_NEAR((st.Z - 1) * V, B2, 1e-6 * (1 + std::fabs(B2)));
      EXPECT_NEAR(st.mu_JT, Z_CRITICAL * (2 * ATTRACTION / T - COVOLUME) / (cv + 1), 1e-7);
    }
  }
  EXPECT_NEAR(second_virial_coefficient(BOYLE_T_HIGHEST), 0, 1e-16);
  EXPECT_TRUE(std::isnan(second_virial_coefficient(0)));
  EXPECT_TRUE(std::isnan(second_virial_coefficient(kNaN)));
}

// Towards the critical point along its isochore, (dP/dV)_T = -6 (T - 1) and
// (dP/dT)_V = 4 to first order, so cp = T ZC (dP/dT)_V^2 / -(dP/dV)_T and
// kappa_T = -1 / (V (dP/dV)_T) grow as 1 / (T - 1) and 1 / (6 (T - 1)),
// while the speed of sound stays finite: w^2 = ZC V^2 (T ZC (dP/dT)_V^2 / cv
// - (dP/dV)_T) tends to 2.25 / cv, and mu_JT = ZC (T (dP/dT)_V + V (dP/dV)_T)
// / (cp (-dP/dV)_T) to 1/4. Each to first order in T - 1.
TEST(StateProperties, CriticalPointLimits) {
  const Fluid fluid{2.5, 0, 0};
  const double w_critical = 1.5 / std::sqrt(2.5);
  for (const double d : {1e-3, 1e-4, 1e-5, 1e-6}) {
    SCOPED_TRACE(::testing::Message() << "T = 1 + " << d);
    const State st = states_from(fluid, Property::T, 1 + d, Property::V, 1).states[0];
    EXPECT_NEAR(st.cp * d, 1, 5 * d);
    EXPECT_NEAR(st.kappa_T * 6 * d, 1, 5 * d);
    EXPECT_NEAR(st.w, w_critical, 5 * d);
    EXPECT_NEAR(st.mu_JT, 0.25, 5 * d);
  }
  // At the critical point itself (dP/dV)_T is zero, to the rounding of its
  // terms (which leaves it either side of zero: (1, 1) lies a few parts in
  // 1e17 from the model's own critical point, whose B is not 1/3 to the
  // bit): cp, kappa_T and alpha_P are +infinity however the point is given,
  // w and mu_JT their finite limits.
  for (const StateResult& r : {state_from(fluid, Property::T, 1, Property::V, 1),
                               state_from(fluid, Property::T, 1, Property::P, 1)}) {
    const State& critical = r.state;
    EXPECT_EQ(critical.V, 1);
    EXPECT_EQ(critical.cp, kInf);
    EXPECT_EQ(critical.kappa_T, kInf);
    EXPECT_EQ(critical.alpha_P, kInf);
    EXPECT_NEAR(critical.w, w_critical, 1e-15);
    EXPECT_NEAR(critical.mu_JT, 0.25, 1e-15);
  }
}

// Whether cp, kappa_T and alpha_P have the sign of a stable or metastable
// state: positive, +infinity included; w and mu_JT finite.
void expect_stable_signs(const State& st) {
  EXPECT_GT(st.cp, 0) << st.cp;
  EXPECT_GT(st.kappa_T, 0) << st.kappa_T;
  EXPECT_GT(st.alpha_P, 0) << st.alpha_P;
  EXPECT_TRUE(std::isfinite(st.w) && st.w > 0) << st.w;
  EXPECT_TRUE(std::isfinite(st.mu_JT)) << st.mu_JT;
}

// Around the critical point, on a grid from 1e-16 to 1e-2 either side in T
// and V, and in T and P, every one-phase state any branch gives has
// positive cp, kappa_T and alpha_P: (dP/dV)_T cancels there, and a rounding
// of it must not turn them into a large negative number.
TEST(StateProperties, NeverNegativeAroundTheCriticalPoint) {
  const Fluid fluid{1.5, 0, 0};
  std::vector<double> offsets = {0.0};
  for (double d = 1e-16; d <= 1e-2; d *= 10) {
    for (const double k : {1.0, 3.0}) {
      offsets.push_back(k * d);
      offsets.push_back(-k * d);
    }
  }
  int seen = 0;
  for (const double dT : offsets) {
    for (const double d : offsets) {
      for (const Branch branch : {Branch::stable, Branch::liquid, Branch::vapour}) {
        for (const Property second : {Property::V, Property::P}) {
          const States states = states_from(fluid, Property::T, 1 + dT, second, 1 + d, branch);
          for (int i = 0; i < states.count; ++i) {
            const State& st = states.states[static_cast<std::size_t>(i)];
            if (st.phase == Phase::two_phase) continue;
            SCOPED_TRACE(::testing::Message()
                         << "T = 1 + " << dT << ", " << property_letter(second) << " = 1 + " << d);
            expect_stable_signs(st);
            ++seen;
          }
        }
      }
    }
  }
  EXPECT_GT(seen, 1000);
}

// On both spinodals, from the lowest temperature to the critical point,
// (dP/dV)_T is zero: cp, kappa_T and alpha_P are +infinity, and mu_JT is
// its limit there, 1 / (dP/dT)_V = ZC (V - B). A few units in the last
// place of V into the metastable branch, they are positive (or infinite).
TEST(StateProperties, InfiniteOnTheSpinodals) {
  const Fluid fluid{2.5, 0, 0};
  for (int i = 0; i < 400; ++i) {
    const double T = SPINODAL_T_LOWEST + (1 - SPINODAL_T_LOWEST) * i / 400;
    const Spinodal spin = spinodal_at_temperature(T);
    for (const bool liquid : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "T = " << T << (liquid ? ", liquid" : ", vapour"));
      const CurvePoint end = liquid ? spin.liquid : spin.vapour;
      const Branch branch = liquid ? Branch::liquid : Branch::vapour;
      const States on = states_from(fluid, Property::T, T, Property::V, end.V, branch);
      ASSERT_EQ(on.count, 1);
      const State& st = on.states[0];
      EXPECT_EQ(st.cp, kInf);
      EXPECT_EQ(st.kappa_T, kInf);
      EXPECT_EQ(st.alpha_P, kInf);
      EXPECT_NEAR(st.mu_JT, Z_CRITICAL * (end.V - COVOLUME),
                  1e-12 * Z_CRITICAL * (end.V - COVOLUME));
      double V = end.V;
      for (int k = 0; k < 6; ++k) {
        V = std::nextafter(V, liquid ? 0.0 : kInf);
        const States near = states_from(fluid, Property::T, T, Property::V, V, branch);
        ASSERT_EQ(near.count, 1);
        expect_stable_signs(near.states[0]);
      }
    }
  }
}

#include "dilute_reference.inc"

// In a thin gas mu_JT = ZC (T (dP/dT)_V + V (dP/dV)_T) / D is the small
// difference of two terms that each grow as 1 / V: written as what is left
// of it, it keeps its digits at every volume, in the state and in the
// derivative (dT/dP)_h alike.
TEST(StateProperties, JouleThomsonKeepsItsDigitsInAThinGas) {
  for (const auto& row : kDilute) {
    const double T = row[0];
    const double V = row[1];
    const Fluid fluid{row[2], 0, 0};
    const double exact = row[3];
    SCOPED_TRACE(::testing::Message() << "T = " << T << ", V = " << V << ", cv = " << fluid.cv);
    const StateResult r = state_from(fluid, Property::T, T, Property::V, V);
    ASSERT_EQ(r.problem.reason, NoState::ok);
    // Relative, or against the size of its terms' leading part, ZC B / cp,
    // where mu_JT itself passes through zero (T = 6.75).
    const double tolerance = 1e-13 * std::max(std::fabs(exact), 0.1);
    EXPECT_NEAR(r.state.mu_JT, exact, tolerance);
    EXPECT_NEAR(partial_derivative(fluid, r.state, Property::T, Property::P, Property::h), exact,
                tolerance);
  }
}

// On the inversion curve the Joule-Thomson coefficient vanishes, on the
// spinodal (dP/dV)_T: to 1e-12 of the sizes of the terms that cancel there
// (expect_agrees says which).
TEST(StateProperties, CurvesAreWhereTheirDerivativeVanishes) {
  const Fluid fluid{1.5, 0, 0};
  for (const double T : {0.8, 1.0, 2.0, 3.0, 5.0, 6.5}) {
    SCOPED_TRACE(::testing::Message() << "inversion, T = " << T);
    const CurvePoint point = inversion_at_temperature(T);
    const State st =
        states_from(fluid, Property::T, T, Property::V, point.V, Branch::liquid).states[0];
    const double w = point.V - COVOLUME;
    const double terms =
        T / (Z_CRITICAL * w) +
        point.V * (T / (w * w) + 2 * ATTRACTION / std::pow(point.V, 3)) / Z_CRITICAL;
    EXPECT_NEAR(st.mu_JT, 0, 1e-12 * Z_CRITICAL * terms / (st.cp / st.kappa_T / point.V));
  }
  for (const double T : {0.1, 0.5, 0.84375, 0.9, 0.99}) {
    const Spinodal spin = spinodal_at_temperature(T);
    for (const CurvePoint& point : {spin.liquid, spin.vapour}) {
      SCOPED_TRACE(::testing::Message() << "spinodal, T = " << T << ", V = " << point.V);
      const Branch branch = point.V < 1 ? Branch::liquid : Branch::vapour;
      const States states = states_from(fluid, Property::T, T, Property::V, point.V, branch);
      ASSERT_EQ(states.count, 1) << static_cast<int>(states.problem.reason);
      const double w = point.V - COVOLUME;
      const double terms = (T / (w * w) + 2 * ATTRACTION / std::pow(point.V, 3)) / Z_CRITICAL;
      EXPECT_NEAR(
          partial_derivative(fluid, states.states[0], Property::P, Property::V, Property::T), 0,
          1e-12 * terms);
    }
  }
}

// The mixture's cv along its isochore is larger than the one phase's at the
// same T and V, so it jumps where the isochore leaves the dome; its saturated
// phases are states of their own, at the mixture's T and P, with its V, u, h
// and s their lever-rule mean.
TEST(StateProperties, TwoPhaseMixture) {
  const Fluid fluid{2.5, 0.7, -0.3};
  for (const double T : {0.3, 0.7, 0.95}) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    const Saturation sat = saturation_at_temperature(T);
    const State inside =
        states_from(fluid, Property::T, T, Property::V, std::nextafter(sat.Vg, 0.0)).states[0];
    const State outside =
        states_from(fluid, Property::T, T, Property::V, std::nextafter(sat.Vg, kInf)).states[0];
    EXPECT_EQ(inside.phase, Phase::two_phase);
    EXPECT_EQ(outside.phase, Phase::vapour);
    EXPECT_GT(inside.cv, 1.01 * outside.cv);
    for (const double field : {inside.cp, inside.w, inside.kappa_T, inside.alpha_P, inside.mu_JT}) {
      EXPECT_TRUE(std::isnan(field));
    }
    const State mixed = states_from(fluid, Property::T, T, Property::x, 0.25).states[0];
    const SaturatedPhases phases = saturated_phases(fluid, mixed);
    EXPECT_EQ(phases.liquid.phase, Phase::liquid);
    EXPECT_EQ(phases.vapour.phase, Phase::vapour);
    EXPECT_EQ(phases.liquid.x, 0);
    EXPECT_EQ(phases.vapour.x, 1);
    EXPECT_EQ(phases.liquid.V, sat.Vf);
    EXPECT_EQ(phases.vapour.V, sat.Vg);
    EXPECT_GT(phases.liquid.cp, 0);
    EXPECT_GT(phases.vapour.w, 0);
    EXPECT_NEAR(phases.liquid.g, phases.vapour.g, 1e-13 * (1 + std::fabs(mixed.g)));
    EXPECT_NEAR(0.75 * phases.liquid.h + 0.25 * phases.vapour.h, mixed.h, 1e-14);
    EXPECT_NEAR(0.75 * phases.liquid.s + 0.25 * phases.vapour.s, mixed.s, 1e-14);
    EXPECT_NEAR(0.75 * phases.liquid.u + 0.25 * phases.vapour.u, mixed.u, 1e-14);
    EXPECT_EQ(mixed.phi, phases.vapour.phi);
    const SaturatedPhases none = saturated_phases(fluid, outside);
    EXPECT_TRUE(std::isnan(none.liquid.T) && std::isnan(none.vapour.V));
  }
}

}  // namespace
}  // namespace vdw
