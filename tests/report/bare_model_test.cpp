// The bare run's own model: the fixed-step saturation search, the cubic it
// solves and its property functions.
#include "report/bare_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vdw/model/properties.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SolveCubic, OneRealRootAndConjugatePair) {
  bare::CubicRoots roots;
  ASSERT_EQ(bare::solve_cubic({-1, 0, 0}, roots), 1);  // x^3 - 1
  EXPECT_DOUBLE_EQ(roots.root[0].re, 1.0);
  EXPECT_EQ(roots.root[0].im, 0.0);
  EXPECT_DOUBLE_EQ(roots.root[1].re, -0.5);
  EXPECT_DOUBLE_EQ(roots.root[1].im, std::sqrt(3.0) / 2);
  EXPECT_DOUBLE_EQ(roots.root[2].re, -0.5);
  EXPECT_DOUBLE_EQ(roots.root[2].im, -std::sqrt(3.0) / 2);
}

TEST(SolveCubic, ThreeRealRootsLargestSmallestMiddle) {
  bare::CubicRoots roots;
  ASSERT_EQ(bare::solve_cubic({-6, 11, -6}, roots), 3);  // (x - 1)(x - 2)(x - 3)
  EXPECT_NEAR(roots.root[0].re, 3.0, 1e-14);
  EXPECT_NEAR(roots.root[1].re, 1.0, 1e-14);
  EXPECT_NEAR(roots.root[2].re, 2.0, 1e-14);
  for (const bare::CubicRoot& root : roots.root) EXPECT_EQ(root.im, 0.0);
}

TEST(SolveCubic, ZeroDiscriminantTakesOneRootForm) {
  bare::CubicRoots roots;
  ASSERT_EQ(bare::solve_cubic({2, -3, 0}, roots), 1);  // (x - 1)^2 (x + 2), discriminant exactly 0
  EXPECT_EQ(roots.root[0].re, -2.0);
  EXPECT_EQ(roots.root[1].re, 1.0);
  EXPECT_EQ(roots.root[2].re, 1.0);
  for (const bare::CubicRoot& root : roots.root) EXPECT_EQ(root.im, 0.0);
}

TEST(SolveCubic, TripleRootAtZeroKeepsSignedZeros) {
  bare::CubicRoots roots;
  ASSERT_EQ(bare::solve_cubic({0, 0, 0}, roots), 1);
  const double values[] = {roots.root[0].re, roots.root[0].im, roots.root[1].re,
                           roots.root[1].im, roots.root[2].re, roots.root[2].im};
  const bool negative[] = {false, false, true, false, true, true};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values[i], 0.0);
    EXPECT_EQ(std::signbit(values[i]), negative[i]);
  }
}

// No tolerance on the discriminant: for (x - 1)^2 (x - 2) it rounds to a tiny
// positive value, and the double root comes back as a nearly real pair.
TEST(SolveCubic, RoundedDoubleRootBecomesNearlyRealPair) {
  bare::CubicRoots roots;
  ASSERT_EQ(bare::solve_cubic({-2, 5, -4}, roots), 1);
  EXPECT_NEAR(roots.root[0].re, 2.0, 1e-14);
  EXPECT_NEAR(roots.root[1].re, 1.0, 1e-14);
  EXPECT_NEAR(roots.root[2].re, 1.0, 1e-14);
  EXPECT_GT(roots.root[1].im, 1e-9);
  EXPECT_LT(roots.root[1].im, 1e-8);
  EXPECT_EQ(roots.root[2].im, -roots.root[1].im);
}

// Near a double root rounding can push the cosine argument just past +-1;
// unclamped, acos gives NaN and all three roots are lost.
TEST(SolveCubic, CosineArgumentRoundedPastOneStillGivesRoots) {
  const bare::CubicCoefficients cases[] = {
      {-0.10012480403753926, -0.74292544688766304, -1.119747279531798},  // argument 1 + 2^-52
      {0.69600320944293714, -0.64711300713521136, -1.0388618241740875},  // argument -1 - 2^-52
  };
  for (const bare::CubicCoefficients& c : cases) {
    bare::CubicRoots roots;
    ASSERT_EQ(bare::solve_cubic(c, roots), 3);
    for (const bare::CubicRoot& root : roots.root) {
      const double x = root.re;
      ASSERT_TRUE(std::isfinite(x));
      // Residual of a root next to a double root: the polynomial is flat there.
      EXPECT_NEAR(((x + c.c2) * x + c.c1) * x + c.c0, 0.0, 1e-12);
    }
  }
}

TEST(SaturationState, CriticalPointAtAndAboveCriticalTemperature) {
  for (const double T :
       {1.0, 1.0000000000000004, 1.5, 10.0, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(T);
    double P = kNaN;
    double Vf = kNaN;
    double Vg = kNaN;
    bare::saturation_state(T, P, Vf, Vg);
    EXPECT_EQ(P, 1.0);
    EXPECT_EQ(Vf, 1.0);
    EXPECT_EQ(Vg, 1.0);
  }
}

TEST(SaturationState, KnownStates) {
  const struct {
    double T, P, Vf, Vg;
  } cases[] = {
      // The states the design quotes.
      {0.5, 0.027789, 0.40675, 45.984},
      {0.8, 0.38336, 0.51741, 4.1725},
      {0.99, 0.96048, 0.83091, 1.2430},
      // Close to the critical point, where telling a lone root's phase by Z
      // alone sends the search to the wrong pressure. From Newton's method on
      // equal pressure and fugacity in 50-digit decimal arithmetic (the
      // computation in tests/golden/independent_check.py): 0.98011988,
      // 0.87470618, 1.1617555.
      {0.995, 0.98012, 0.87471, 1.16176},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.T);
    double P = kNaN;
    double Vf = kNaN;
    double Vg = kNaN;
    bare::saturation_state(c.T, P, Vf, Vg);
    // The quoted values have five significant digits or more: half a unit in
    // the fifth is at most 5e-5 of the value.
    EXPECT_NEAR(P, c.P, 5e-5 * c.P);
    EXPECT_NEAR(Vf, c.Vf, 5e-5 * c.Vf);
    EXPECT_NEAR(Vg, c.Vg, 5e-5 * c.Vg);
  }
}

// Equilibrium is the defining property: both phases at the solver's pressure,
// with equal fugacity. The sweep runs up to just below the critical
// temperature, where the three-root band is narrow.
TEST(SaturationState, PhasesInEquilibriumUpToCriticalPoint) {
  std::vector<double> temperatures;
  temperatures.reserve(248);
  for (int i = 0; i < 48; ++i) temperatures.push_back(bare::SATURATION_T_MIN + 0.01 * i);
  // Finely from 0.98 to 0.9999, where the three-root band closes in.
  for (int i = 0; i < 200; ++i) temperatures.push_back(0.98 + 0.0001 * i);

  for (const double T : temperatures) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    double P = kNaN;
    double Vf = kNaN;
    double Vg = kNaN;
    bare::saturation_state(T, P, Vf, Vg);
    ASSERT_LT(COVOLUME, Vf);
    ASSERT_LT(Vf, Vg);
    // The roots belong to the last trial pressure, so the pressures agree to
    // rounding. That trial is off the saturation pressure by up to the last
    // bracket's ratio, 1 + 2.7e-9, and d ln(phi_g / phi_f) / d ln P = Zg - Zf
    // is below 1, so the fugacity coefficients agree to about as much.
    EXPECT_NEAR(reduced_pressure(T, Vf), P, 1e-9 * P);
    EXPECT_NEAR(reduced_pressure(T, Vg), P, 1e-9 * P);
    EXPECT_NEAR(bare::fugacity_coefficient(T, Vg) / bare::fugacity_coefficient(T, Vf), 1.0, 3e-9);
  }
}

// Below the lowest temperature the search's liquid root is no longer precise
// enough for equilibrium (its fugacity coefficient is off by 4e-5 at 0.3),
// so no state is given rather than a wrong one; the lowest temperature itself
// still gives a state, which the sweep above checks for equilibrium.
TEST(SaturationState, NaNBelowLowestTemperature) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double P = kNaN;
  double Vf = kNaN;
  double Vg = kNaN;
  bare::saturation_state(bare::SATURATION_T_MIN, P, Vf, Vg);
  EXPECT_LT(COVOLUME, Vf);
  EXPECT_LT(Vf, Vg);
  EXPECT_GT(P, 0.0);

  for (const double T : {std::nextafter(bare::SATURATION_T_MIN, 0.0), 0.49, 0.3, 0.2, 0.0, -0.0,
                         -1.0, -kInf, kNaN}) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    P = 0.5;
    Vf = 0.5;
    Vg = 0.5;
    bare::saturation_state(T, P, Vf, Vg);
    EXPECT_TRUE(std::isnan(P));
    EXPECT_TRUE(std::isnan(Vf));
    EXPECT_TRUE(std::isnan(Vg));
  }
}

// So close below the critical temperature the two-phase band of pressures is
// narrower than the search's brackets and no trial finds two phases: the
// pressure is still found, but there are no volumes to give, and the caller's
// values must not come back as if they were.
TEST(SaturationState, NoVolumesWhereNoTrialHasTwoPhases) {
  const double T = 1 - 1e-7;
  double P = kNaN;
  double Vf = 0.5;
  double Vg = 0.5;
  bare::saturation_state(T, P, Vf, Vg);
  // The saturation pressure falls with slope about 4 just below T = 1.
  EXPECT_NEAR(P, 1 - 4e-7, 1e-8);
  EXPECT_TRUE(std::isnan(Vf));
  EXPECT_TRUE(std::isnan(Vg));
}

// The Clapeyron equation ties the slope of the saturation curve to the
// entropy and volume of evaporation: dP/dT = (Sg - Sf) / (ZC (Vg - Vf)) in
// reduced units (entropy in R, and R Tc / (Pc Vc) = 1 / ZC). Equal fugacity
// does not imply it: it also needs the entropy's temperature dependence,
// which comes from the enthalpy departure, to be right.
TEST(SaturationState, SlopeFollowsClapeyronEquation) {
  const double dT = 1e-4;
  for (int i = 0; i <= 48; ++i) {
    // The central difference needs both neighbours inside the domain, so the
    // first point moves up from the lowest temperature by dT.
    const double T = std::max(0.5 + 0.01 * i, bare::SATURATION_T_MIN + dT);
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    double P = kNaN;
    double Vf = kNaN;
    double Vg = kNaN;
    bare::saturation_state(T, P, Vf, Vg);
    double P_below = kNaN;
    double P_above = kNaN;
    double unused_f = kNaN;
    double unused_g = kNaN;
    bare::saturation_state(T - dT, P_below, unused_f, unused_g);
    bare::saturation_state(T + dT, P_above, unused_f, unused_g);
    const double slope = (P_above - P_below) / (2 * dT);
    const double clapeyron =
        (bare::entropy({}, T, Vg) - bare::entropy({}, T, Vf)) / (Z_CRITICAL * (Vg - Vf));
    // Each solved pressure lies within its last bracket, a relative 2.7e-9
    // of the saturation pressure, and the difference divides that by 2 dT:
    // 1e-6 to 6e-6 of the slope. The difference's own error, P''' dT^2 / 6,
    // is below 1e-8.
    const double solver_error = 2.7e-9 * (P_below + P_above) / (2 * dT);
    EXPECT_NEAR(slope, clapeyron, solver_error + 1e-8);
  }
}

}  // namespace
}  // namespace vdw
