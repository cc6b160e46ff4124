#include "vdw/model/saturation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <vector>

#include "vdw/model/properties.hpp"
#include "vdw/model/state.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SaturationState, CriticalPointAtAndAboveCriticalTemperature) {
  for (const double T :
       {1.0, 1.0000000000000004, 1.5, 10.0, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(T);
    double P = kNaN;
    double Vf = kNaN;
    double Vg = kNaN;
    saturation_state(T, P, Vf, Vg);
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
    saturation_state(c.T, P, Vf, Vg);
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
  for (int i = 0; i < 48; ++i) temperatures.push_back(SATURATION_T_MIN + 0.01 * i);
  // Finely from 0.98 to 0.9999, where the three-root band closes in.
  for (int i = 0; i < 200; ++i) temperatures.push_back(0.98 + 0.0001 * i);

  for (const double T : temperatures) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    double P = kNaN;
    double Vf = kNaN;
    double Vg = kNaN;
    saturation_state(T, P, Vf, Vg);
    ASSERT_LT(B, Vf);
    ASSERT_LT(Vf, Vg);
    // The roots belong to the last trial pressure, so the pressures agree to
    // rounding. That trial is off the saturation pressure by up to the last
    // bracket's ratio, 1 + 2.7e-9, and d ln(phi_g / phi_f) / d ln P = Zg - Zf
    // is below 1, so the fugacity coefficients agree to about as much.
    EXPECT_NEAR(reduced_pressure(T, Vf), P, 1e-9 * P);
    EXPECT_NEAR(reduced_pressure(T, Vg), P, 1e-9 * P);
    EXPECT_NEAR(fugacity_coefficient(T, Vg) / fugacity_coefficient(T, Vf), 1.0, 3e-9);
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
  saturation_state(SATURATION_T_MIN, P, Vf, Vg);
  EXPECT_LT(B, Vf);
  EXPECT_LT(Vf, Vg);
  EXPECT_GT(P, 0.0);

  for (const double T :
       {std::nextafter(SATURATION_T_MIN, 0.0), 0.49, 0.3, 0.2, 0.0, -0.0, -1.0, -kInf, kNaN}) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    P = 0.5;
    Vf = 0.5;
    Vg = 0.5;
    saturation_state(T, P, Vf, Vg);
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
  saturation_state(T, P, Vf, Vg);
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
    const double T = std::max(0.5 + 0.01 * i, SATURATION_T_MIN + dT);
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    double P = kNaN;
    double Vf = kNaN;
    double Vg = kNaN;
    saturation_state(T, P, Vf, Vg);
    double P_below = kNaN;
    double P_above = kNaN;
    double unused_f = kNaN;
    double unused_g = kNaN;
    saturation_state(T - dT, P_below, unused_f, unused_g);
    saturation_state(T + dT, P_above, unused_f, unused_g);
    const double slope = (P_above - P_below) / (2 * dT);
    const double clapeyron = (entropy(T, Vg) - entropy(T, Vf)) / (ZC * (Vg - Vf));
    // Each solved pressure lies within its last bracket, a relative 2.7e-9
    // of the saturation pressure, and the difference divides that by 2 dT:
    // 1e-6 to 6e-6 of the slope. The difference's own error, P''' dT^2 / 6,
    // is below 1e-8.
    const double solver_error = 2.7e-9 * (P_below + P_above) / (2 * dT);
    EXPECT_NEAR(slope, clapeyron, solver_error + 1e-8);
  }
}

// The exact saturation states that saturation_reference.py computes in 60
// to 210 digits, from equal pressure and equal Gibbs energy, at 1,114
// temperatures (dense from 0.25 to 0.7, where the pressure is most
// sensitive to rounding) and at their pressures rounded to doubles.
struct ExactSaturation {
  double T, P, Vf, Vg;
};
#include "saturation_reference.inc"

// Units in the last place between two positive doubles: the distance of
// their bit patterns, which count up with the value.
std::int64_t ulps_between(double a, double b) {
  return std::abs(std::bit_cast<std::int64_t>(a) - std::bit_cast<std::int64_t>(b));
}

// The promise is SATURATION_ULPS from the exact value. The table holds it
// rounded to a double, up to half a unit away, so a distance of
// SATURATION_ULPS - 1 units from the table's value is the most that keeps
// within the promise.
constexpr std::int64_t kMostUlps = SATURATION_ULPS - 1;

// Every field, the argument's too (which must come back as it went in).
void expect_exact(const Saturation& s, const ExactSaturation& exact) {
  const struct {
    const char* what;
    double value, exact;
  } fields[] = {
      {"T", s.T, exact.T}, {"P", s.P, exact.P}, {"Vf", s.Vf, exact.Vf}, {"Vg", s.Vg, exact.Vg}};
  for (const auto& field : fields) {
    EXPECT_LE(ulps_between(field.value, field.exact), kMostUlps)
        << field.what << " = " << field.value << ", exact " << field.exact;
  }
}

TEST(SaturationAtTemperature, AgreesWithExactComputation) {
  for (const ExactSaturation& exact : kAtTemperature) {
    SCOPED_TRACE(::testing::Message() << "T = " << exact.T);
    const Saturation s = saturation_at_temperature(exact.T);
    EXPECT_EQ(s.T, exact.T);
    expect_exact(s, exact);
  }
}

TEST(SaturationAtPressure, AgreesWithExactComputation) {
  for (const ExactSaturation& exact : kAtPressure) {
    SCOPED_TRACE(::testing::Message() << "P = " << exact.P);
    const Saturation s = saturation_at_pressure(exact.P);
    EXPECT_EQ(s.P, exact.P);
    expect_exact(s, exact);
  }
}

// What saturation.hpp quotes as measured (5.2, 3.2 and 4.1 units from T;
// 3.0, 3.2 and 3.8 from P), on the table: a distance from the rounded exact
// value of at most the figure plus half a unit. Each rounding error carried
// in the Newton steps keeps a field below its figure near T = 0.9 (without
// the one of q e^s, Vg is 5 units off; without the liquid's discriminant's,
// 7), though not beyond the promise.
TEST(SaturationCurve, ErrorsAreTheQuotedOnes) {
  const struct {
    const char* what;
    const ExactSaturation* begin;
    const ExactSaturation* end;
    Saturation (*at)(double);
    double ExactSaturation::*argument;
    std::int64_t most[4];  // T, P, Vf, Vg
  } directions[] = {
      {"at temperature",
       std::begin(kAtTemperature),
       std::end(kAtTemperature),
       saturation_at_temperature,
       &ExactSaturation::T,
       {0, 5, 3, 4}},
      {"at pressure",
       std::begin(kAtPressure),
       std::end(kAtPressure),
       saturation_at_pressure,
       &ExactSaturation::P,
       {3, 0, 3, 4}},
  };
  for (const auto& d : directions) {
    std::int64_t worst[4] = {0, 0, 0, 0};
    for (const ExactSaturation* exact = d.begin; exact != d.end; ++exact) {
      const Saturation s = d.at(exact->*d.argument);
      const double got[] = {s.T, s.P, s.Vf, s.Vg};
      const double want[] = {exact->T, exact->P, exact->Vf, exact->Vg};
      for (int i = 0; i < 4; ++i) worst[i] = std::max(worst[i], ulps_between(got[i], want[i]));
    }
    const char* const names[] = {"T", "P", "Vf", "Vg"};
    for (int i = 0; i < 4; ++i) EXPECT_LE(worst[i], d.most[i]) << d.what << ", " << names[i];
  }
}

TEST(SaturationAtTemperature, LowestPressureIsTheLowestTemperaturesExactOne) {
  EXPECT_EQ(kAtTemperature[0].T, SATURATION_T_LOWEST);
  EXPECT_EQ(SATURATION_P_LOWEST, kAtTemperature[0].P);
  EXPECT_EQ(saturation_at_temperature(SATURATION_T_LOWEST).P, SATURATION_P_LOWEST);
}

// The exact saturation pressure rounded to a double (the table's literal) is
// on the saturation line at its temperature, wherever the computed one
// lies within the promise; among the rows, T = 0.2602780917515474, where the
// computed pressure was once 77 units off and this pressure gave a vapour.
TEST(SaturationAtTemperature, ExactPressureIsOnTheSaturationLine) {
  for (const ExactSaturation& exact : kAtTemperature) {
    if (exact.T >= 1) continue;
    SCOPED_TRACE(::testing::Message() << "T = " << exact.T << ", P = " << exact.P);
    EXPECT_EQ(state_from_TP(exact.T, exact.P).problem, NoState::on_saturation_line);
  }
}

// SATURATION_ULPS as a relative error: a unit in the last place is at most
// 2^-52 of the value.
constexpr double kRelative = SATURATION_ULPS * std::numeric_limits<double>::epsilon();

// Temperatures between the exact table's: log-spaced towards both ends.
std::vector<double> dense_temperatures() {
  std::vector<double> T;
  for (int i = 0; i <= 400; ++i) T.push_back(0.01 * std::pow(99.9, i / 400.0));
  for (int i = 1; i <= 200; ++i) T.push_back(1 - std::pow(10.0, -1 - 14.0 * i / 200));
  return T;
}

// The Gibbs energy per R Tc at (T, V), up to a function of T alone: the
// Helmholtz energy -integral of ZC P dV, plus ZC P V.
double gibbs(double T, double V) { return (-T * std::log(V - B) + T * V / (V - B)) - 2 * A / V; }

// ZC dP/dV at constant T.
double pressure_slope(double T, double V) { return -T / ((V - B) * (V - B)) + 2 * A / (V * V * V); }

// Equal pressure and equal Gibbs energy, to what doubles allow: each residual
// within a few units of rounding of its largest term, plus what rounding Vf
// and Vg to doubles moves it by. In the cold liquid that last part dominates:
// at T = 0.01 one unit in the last place of Vf changes its pressure by 1e-12,
// 1e134 times the saturation pressure itself.
TEST(SaturationAtTemperature, PhasesInEquilibriumBetweenTableTemperatures) {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  for (const double T : dense_temperatures()) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    const Saturation s = saturation_at_temperature(T);
    ASSERT_LT(B, s.Vf);
    ASSERT_LT(s.Vf, s.Vg);
    const double ulp_f = std::nextafter(s.Vf, 2.0) - s.Vf;
    const double ulp_g = std::nextafter(s.Vg, INFINITY) - s.Vg;
    for (const double V : {s.Vf, s.Vg}) {
      const double ulp = V == s.Vf ? ulp_f : ulp_g;
      const double terms = T / (V - B) + (A / V) / V;
      const double residual = (T / (V - B) - (A / V) / V) - ZC * s.P;
      EXPECT_LE(std::fabs(residual), 8 * eps * terms + std::fabs(pressure_slope(T, V)) * ulp)
          << (V == s.Vf ? "liquid" : "vapour");
    }
    double terms = 0;
    for (const double V : {s.Vf, s.Vg}) {
      terms += T * (std::fabs(std::log(V - B)) + V / (V - B)) + 2 * A / V;
    }
    const double moved = s.Vf * std::fabs(pressure_slope(T, s.Vf)) * ulp_f +
                         s.Vg * std::fabs(pressure_slope(T, s.Vg)) * ulp_g;
    EXPECT_LE(std::fabs(gibbs(T, s.Vf) - gibbs(T, s.Vg)), 16 * eps * terms + moved);

    // And back from the pressure: the same state, up to where P's own
    // rounding leads. Near the critical point the volumes move like
    // sqrt(1 - P), (V - 1) / (2 (1 - P)) for a unit of P; far from it the
    // vapour's like 1/P. Two units: x87 arithmetic (i386), even with
    // -ffloat-store, keeps what an expression computes on the way in 80 bits,
    // and so moves the volumes next to the critical point by 1.09 units at
    // T = 1 - 3.1e-15 (0.67 where each operation is rounded to double).
    const Saturation back = saturation_at_pressure(s.P);
    EXPECT_NEAR(back.T, T, 2 * kRelative * T);
    const double dP = 2 * eps * s.P;
    for (const auto& [what, there, here] :
         {std::tuple{"Vf", back.Vf, s.Vf}, {"Vg", back.Vg, s.Vg}}) {
      const double moved_by_P = dP * (std::fabs(here - 1) / (1 - s.P) + here / s.P);
      EXPECT_NEAR(there, here, 2 * kRelative * here + moved_by_P) << what;
    }
  }
}

// Clapeyron: d ln P / d ln T = T (Sg - Sf) / (ZC P (Vg - Vf)), with the
// model's entropy S = (CP - 1) ln T + ln(ZC (V - B)), so Sg - Sf =
// ln((Vg - B) / (Vf - B)). The slope comes from the solver's own pressures
// at T (1 +- h): a central difference in ln T, whose error, about
// (d^3 ln P / d ln T^3) h^2 / 6 < 340 h^2 / 6, is 6e-9 of a slope of 340 at
// T = 0.01, and whose rounding, 1e-13 / h, is 1e-8 of it.
TEST(SaturationAtTemperature, SlopeFollowsClapeyronEquation) {
  const double h = 1e-5;
  for (double T = 0.0101; T < 0.9995; T += 0.0137) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    const Saturation s = saturation_at_temperature(T);
    const double slope = (std::log(saturation_at_temperature(T * (1 + h)).P) -
                          std::log(saturation_at_temperature(T * (1 - h)).P)) /
                         (std::log1p(h) - std::log1p(-h));
    const double clapeyron = T * std::log((s.Vg - B) / (s.Vf - B)) / (ZC * s.P * (s.Vg - s.Vf));
    EXPECT_NEAR(slope, clapeyron, 1e-8 * clapeyron);
  }
}

// At and above the critical temperature or pressure: the critical point.
// Below the lowest, or NaN: NaN in every field.
TEST(SaturationCurve, CriticalPointAndNoState) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    Saturation (*at)(double);
    std::vector<double> critical, none;
  } functions[] = {
      {"at temperature",
       saturation_at_temperature,
       {1.0, 1.0000000000000002, 2.0, kInf},
       {std::nextafter(SATURATION_T_LOWEST, 0.0), 0.005, 1e-300, 0.0, -0.0, -0.5, -kInf, kNaN}},
      {"at pressure",
       saturation_at_pressure,
       {1.0, 1.0000000000000002, 50.0, kInf},
       {std::nextafter(SATURATION_P_LOWEST, 0.0), 1e-200, 0.0, -0.0, -1.0, -kInf, kNaN}},
  };
  for (const auto& f : functions) {
    for (const double x : f.critical) {
      SCOPED_TRACE(::testing::Message() << f.what << " " << x);
      const Saturation s = f.at(x);
      for (const double value : {s.T, s.P, s.Vf, s.Vg}) EXPECT_EQ(value, 1.0);
    }
    for (const double x : f.none) {
      SCOPED_TRACE(::testing::Message() << f.what << " " << x);
      const Saturation s = f.at(x);
      for (const double value : {s.T, s.P, s.Vf, s.Vg}) EXPECT_TRUE(std::isnan(value));
    }
  }
}

}  // namespace
}  // namespace vdw
