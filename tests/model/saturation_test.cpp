#include "vdw/model/saturation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "model/saturation_line.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/state.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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

// What saturation.hpp quotes as measured (4.9, 2.9 and 4.4 units from T;
// 3.0, 2.9 and 3.8 from P), on the table: a distance from the rounded exact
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
    EXPECT_EQ(state_from(Fluid{}, Property::T, exact.T, Property::P, exact.P).problem.reason,
              NoState::on_saturation_line);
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
double gibbs(double T, double V) {
  return (-T * std::log(V - COVOLUME) + T * V / (V - COVOLUME)) - 2 * ATTRACTION / V;
}

// ZC dP/dV at constant T.
double pressure_slope(double T, double V) {
  return -T / ((V - COVOLUME) * (V - COVOLUME)) + 2 * ATTRACTION / (V * V * V);
}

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
    ASSERT_LT(COVOLUME, s.Vf);
    ASSERT_LT(s.Vf, s.Vg);
    const double ulp_f = std::nextafter(s.Vf, 2.0) - s.Vf;
    const double ulp_g = std::nextafter(s.Vg, INFINITY) - s.Vg;
    for (const double V : {s.Vf, s.Vg}) {
      const double ulp = V == s.Vf ? ulp_f : ulp_g;
      const double terms = T / (V - COVOLUME) + (ATTRACTION / V) / V;
      const double residual = (T / (V - COVOLUME) - (ATTRACTION / V) / V) - Z_CRITICAL * s.P;
      EXPECT_LE(std::fabs(residual), 8 * eps * terms + std::fabs(pressure_slope(T, V)) * ulp)
          << (V == s.Vf ? "liquid" : "vapour");
    }
    double terms = 0;
    for (const double V : {s.Vf, s.Vg}) {
      terms += T * (std::fabs(std::log(V - COVOLUME)) + V / (V - COVOLUME)) + 2 * ATTRACTION / V;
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
    const double clapeyron =
        T * std::log((s.Vg - COVOLUME) / (s.Vf - COVOLUME)) / (Z_CRITICAL * s.P * (s.Vg - s.Vf));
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

// The curve as a line in Lekner's parameter y, at the exact states: y from
// their volumes (F+ / F- = e^(2y), F = B / (V - B)), then each field within
// what the rounding of that y moves it by, and the slopes by the curve's own
// laws. Clapeyron: dP/dT = (sg - sf) / (ZC (Vg - Vf)), and sg - sf =
// ln((Vg - B) / (Vf - B)) = 2y; each saturated volume moves with T as the
// equation of state requires to keep its pressure on the curve,
// dV/dT = (dP/dT - (dP/dT)_V) / (dP/dV)_T. Second derivatives against the
// first across a short step.
TEST(SaturationAlong, AgreesWithTheCurveAndItsLaws) {
  int checked = 0;
  for (const ExactSaturation& exact : kAtTemperature) {
    if (!(exact.T < 1 - 1e-6)) continue;
    SCOPED_TRACE(::testing::Message() << "T = " << exact.T);
    const double y = 0.5 * std::log((exact.Vg - COVOLUME) / (exact.Vf - COVOLUME));
    const SaturationJet jet = saturation_along(y);
    // y carries a few units of rounding: each field moves by its slope.
    const double dy = 4 * std::numeric_limits<double>::epsilon() * y;
    const auto expect_field = [dy](const char* what, const Jet& field, double value) {
      EXPECT_NEAR(field.v, value, SATURATION_ULPS * 1.1e-16 * value + std::fabs(field.d1) * dy)
          << what;
    };
    expect_field("T", jet.T, exact.T);
    expect_field("P", jet.P, exact.P);
    expect_field("Vf", jet.Vf, exact.Vf);
    expect_field("Vg", jet.Vg, exact.Vg);
    const double dP_dT = jet.P.d1 / jet.T.d1;
    EXPECT_NEAR(dP_dT, 2 * y / (Z_CRITICAL * (exact.Vg - exact.Vf)), 1e-12 * dP_dT);
    for (const auto& [volume, V] : {std::pair{jet.Vf, exact.Vf}, std::pair{jet.Vg, exact.Vg}}) {
      const double w = V - COVOLUME;
      const double P_T = 1 / (Z_CRITICAL * w);
      const double P_V = (-exact.T / (w * w) + 2 * ATTRACTION / (V * V * V)) / Z_CRITICAL;
      const double dV_dT = volume.d1 / jet.T.d1;
      // Near the critical point (dP/dV)_T vanishes, and the right side
      // loses digits as 1 - T.
      const double within = std::fmax(1e-10, 1e-15 / (1 - exact.T));
      EXPECT_NEAR(dV_dT, (dP_dT - P_T) / P_V, within * std::fabs(dV_dT));
    }
    const double step = 1e-6 * y;
    const SaturationJet ahead = saturation_along(y + step);
    const SaturationJet behind = saturation_along(y - step);
    const auto expect_second = [step](const char* what, const Jet& at, const Jet& plus,
                                      const Jet& minus) {
      const double difference = (plus.d1 - minus.d1) / (2 * step);
      EXPECT_NEAR(at.d2, difference, 1e-6 * (std::fabs(difference) + std::fabs(at.d1))) << what;
    };
    expect_second("T''", jet.T, ahead.T, behind.T);
    expect_second("P''", jet.P, ahead.P, behind.P);
    expect_second("Vf''", jet.Vf, ahead.Vf, behind.Vf);
    expect_second("Vg''", jet.Vg, ahead.Vg, behind.Vg);
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

// Near the critical point the curve comes from Newton's method in y from a
// fit (Y_NEAR_T, Y_NEAR_P in saturation.cpp) that is within 1e-14 and 3e-12:
// one step then leaves y at its rounding. A worse fit still reaches the
// curve, slower, with other bits: every temperature and pressure of the
// fits' range takes exactly one step.
TEST(SaturationNearCritical, OneNewtonStepFromTheFits) {
  int checked = 0;
  for (int i = 0; i < 4000; ++i) {
    const double T = 0.92 + 0.08 * (i + 0.5) / 4000;
    const double P = 0.71 + 0.29 * (i + 0.5) / 4000;
    EXPECT_EQ(near_critical_steps(T, false), 1) << "T = " << T;
    EXPECT_EQ(near_critical_steps(P, true), 1) << "P = " << P;
    ++checked;
  }
  for (double gap = 1e-3; gap > 1e-16; gap /= 2) {
    EXPECT_EQ(near_critical_steps(1 - gap, false), 1) << "T = 1 - " << gap;
    EXPECT_EQ(near_critical_steps(1 - gap, true), 1) << "P = 1 - " << gap;
  }
  EXPECT_EQ(checked, 4000);
}

}  // namespace
}  // namespace vdw
