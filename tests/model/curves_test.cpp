#include "vdw/model/curves.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vdw/model/helmholtz.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What curves_reference.py solves in 100-digit arithmetic from each curve's
// defining condition.
struct ExactSpinodal {
  double T, Pl, Vl, Pv, Vv;
};
struct ExactCurvePoint {
  double T, P, V;
};
#include "curves_reference.inc"

// Each closed form takes a few roundings: 1e-15 relative. A pressure within
// 1e-15 of zero (the spinodal's liquid near T = 27/32, and the ends of the
// inversion and Boyle curves, where the model's own zero lies 2^-54 beyond
// T and -5e-16 is given as 0) is held to 1e-15 in absolute terms.
void expect_exact(const char* what, const CurvePoint& point, const ExactCurvePoint& exact) {
  SCOPED_TRACE(what);
  EXPECT_EQ(point.T, exact.T);
  EXPECT_LE(std::fabs(point.P - exact.P), 1e-15 * std::fmax(std::fabs(exact.P), 1.0))
      << "P = " << point.P << ", exact " << exact.P;
  EXPECT_LE(std::fabs(point.V / exact.V - 1), 1e-15) << "V = " << point.V << ", exact " << exact.V;
}

TEST(Curves, AgreeWithExactComputation) {
  for (const ExactSpinodal& exact : kSpinodal) {
    SCOPED_TRACE(::testing::Message() << "spinodal at T = " << exact.T);
    const Spinodal s = spinodal_at_temperature(exact.T);
    expect_exact("liquid", s.liquid, {exact.T, exact.Pl, exact.Vl});
    expect_exact("vapour", s.vapour, {exact.T, exact.Pv, exact.Vv});
  }
  for (const ExactCurvePoint& exact : kInversion) {
    SCOPED_TRACE(::testing::Message() << "inversion at T = " << exact.T);
    expect_exact("state", inversion_at_temperature(exact.T), exact);
    EXPECT_EQ(inversion_pressure(exact.T), inversion_at_temperature(exact.T).P);
  }
  for (const ExactCurvePoint& exact : kBoyle) {
    SCOPED_TRACE(::testing::Message() << "Boyle at T = " << exact.T);
    expect_exact("state", boyle_at_temperature(exact.T), exact);
    EXPECT_EQ(boyle_pressure(exact.T), boyle_at_temperature(exact.T).P);
  }
}

std::vector<double> grid(double from, double to, int intervals) {
  std::vector<double> Ts;
  for (int i = 0; i <= intervals; ++i) Ts.push_back(from + (to - from) * i / intervals);
  return Ts;
}

// A state on a curve is a state of the model: its P is the model's pressure
// at its (T, V), to a few ulps of the pressure's two terms.
void expect_on_the_isotherm(const CurvePoint& point) {
  const double scale =
      (point.T / (point.V - COVOLUME) + ATTRACTION / point.V / point.V) / Z_CRITICAL;
  EXPECT_LE(std::fabs(reduced_pressure(point.T, point.V) - point.P), 1e-15 * scale)
      << "T = " << point.T << ", V = " << point.V;
}

// The limit of stability: (dP/dV)_T = 0 to 1e-12 of its two terms' size,
// inside the two-phase dome: each spinodal volume lies between the
// saturated phases' volumes (the metastable states reach from the saturated
// phase to the spinodal), and its pressure beyond the saturation pressure.
TEST(SpinodalAtTemperature, StationaryPressureOutsideTheSaturatedPhases) {
  std::vector<double> Ts = grid(0.01, 0.99, 196);
  for (const double T : {0.999, 0.9999, 0.99999999, 1 - 0x1p-40, 1 - 0x1p-53}) Ts.push_back(T);
  for (const double T : Ts) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    const Spinodal s = spinodal_at_temperature(T);
    for (const CurvePoint& point : {s.liquid, s.vapour}) {
      // ZC (dP/dV)_T = -T / (V - B)^2 + 2A / V^3.
      const double V = point.V;
      const double terms[] = {-T / ((V - COVOLUME) * (V - COVOLUME)), 2 * ATTRACTION / (V * V * V)};
      EXPECT_LE(std::fabs(terms[0] + terms[1]), 1e-12 * (std::fabs(terms[0]) + terms[1]));
      expect_on_the_isotherm(point);
    }
    const Saturation sat = saturation_at_temperature(T);
    EXPECT_LT(COVOLUME, sat.Vf);
    EXPECT_LT(sat.Vf, s.liquid.V);
    EXPECT_LT(s.liquid.V, s.vapour.V);
    EXPECT_LT(s.vapour.V, sat.Vg);
    // The three pressures differ by about (1 - T)^1.5, which from
    // T = 1 - 1e-10 on is below a unit in the last place of 1: there they
    // agree to a few of those units.
    if (T < 1 - 1e-10) {
      EXPECT_LT(s.liquid.P, sat.P);
      EXPECT_LT(sat.P, s.vapour.P);
    } else {
      EXPECT_NEAR(s.liquid.P, sat.P, 1e-15);
      EXPECT_NEAR(s.vapour.P, sat.P, 1e-15);
    }
  }
}

// mu_JT = 0 is T (dV/dT)_P = V, that is T (dP/dT)_V + V (dP/dV)_T = 0. With
// ZC (dP/dT)_V = 1/V - a_TV and ZC (dP/dV)_T = -T/V^2 - a_VV the ideal-gas
// parts cancel (T/V - T/V), leaving T a_TV + V a_VV, which must vanish to
// 1e-12 of the size of its two terms: a test that holds at V = 1e16 as well,
// where the ideal-gas parts alone would be 1e16 times as large.
TEST(InversionCurve, JouleThomsonCoefficientVanishes) {
  for (const double T : grid(INVERSION_T_LOWEST, INVERSION_T_HIGHEST, 600)) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    const CurvePoint point = inversion_at_temperature(T);
    const ResidualHelmholtz r = residual_helmholtz(T, point.V);
    const double terms[] = {T * r.a_TV, point.V * r.a_VV};
    EXPECT_LE(std::fabs(terms[0] + terms[1]), 1e-12 * (std::fabs(terms[0]) + std::fabs(terms[1])));
    EXPECT_GE(point.P, 0.0);
    expect_on_the_isotherm(point);
  }
}

// (dZ/dP)_T = 0 is P + V (dP/dV)_T = 0; times ZC, with the Helmholtz
// derivatives, (T/V - a_V) + V (-T/V^2 - a_VV): again the ideal-gas parts
// cancel, leaving a_V + V a_VV.
TEST(BoyleCurve, CompressibilityFactorStationary) {
  for (const double T : grid(BOYLE_T_LOWEST, BOYLE_T_HIGHEST, 600)) {
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    const CurvePoint point = boyle_at_temperature(T);
    const ResidualHelmholtz r = residual_helmholtz(T, point.V);
    const double terms[] = {r.a_V, point.V * r.a_VV};
    EXPECT_LE(std::fabs(terms[0] + terms[1]), 1e-12 * (std::fabs(terms[0]) + std::fabs(terms[1])));
    EXPECT_GE(point.P, 0.0);
    expect_on_the_isotherm(point);
  }
}

// Where the closed forms are exact in the universal units (T = 3 for the
// inversion curve, 243/128 for the Boyle curve: their greatest pressures, 9
// and 27/8), the only rounding left is that of the step from the model's own
// critical point, 2^-53 relative in P: the results are the exact values
// (curves_reference.inc) correctly rounded, one ulp above 9 and 27/8.
TEST(Curves, GreatestPressuresCorrectlyRounded) {
  EXPECT_EQ(inversion_pressure(3), 9.000000000000000999200722);
  EXPECT_EQ(boyle_pressure(1.8984375), 3.375000000000000374700271);
}

// The ends of each range, and what lies beyond them.
TEST(Curves, RangesAndTheirEnds) {
  const CurvePoint critical{1, 1, 1};
  const CurvePoint none{kNaN, kNaN, kNaN};
  const struct {
    const char* what;
    CurvePoint (*curve)(double);
    double T;
    CurvePoint expected;  // NaN fields: not checked unless the whole point is none
  } cases[] = {
      {"spinodal liquid at 1", [](double T) { return spinodal_at_temperature(T).liquid; }, 1,
       critical},
      {"spinodal vapour above 1", [](double T) { return spinodal_at_temperature(T).vapour; }, 1.5,
       critical},
      {"spinodal at infinity", [](double T) { return spinodal_at_temperature(T).vapour; },
       kInfinity, critical},
      {"spinodal below its range", [](double T) { return spinodal_at_temperature(T).liquid; },
       std::nextafter(SPINODAL_T_LOWEST, 0.0), none},
      {"spinodal at NaN", [](double T) { return spinodal_at_temperature(T).vapour; }, kNaN, none},
      {"spinodal at 0", [](double T) { return spinodal_at_temperature(T).vapour; }, 0, none},
      {"inversion at its lowest T",
       inversion_at_temperature,
       INVERSION_T_LOWEST,
       {INVERSION_T_LOWEST, 0, kNaN}},
      {"inversion below it", inversion_at_temperature, std::nextafter(INVERSION_T_LOWEST, 0.0),
       none},
      {"inversion above its highest T", inversion_at_temperature,
       std::nextafter(INVERSION_T_HIGHEST, 7.0), none},
      {"inversion at NaN", inversion_at_temperature, kNaN, none},
      {"Boyle at its lowest T", boyle_at_temperature, BOYLE_T_LOWEST, {BOYLE_T_LOWEST, 0, kNaN}},
      {"Boyle below it", boyle_at_temperature, std::nextafter(BOYLE_T_LOWEST, 0.0), none},
      {"Boyle above the Boyle temperature", boyle_at_temperature,
       std::nextafter(BOYLE_T_HIGHEST, 4.0), none},
      {"Boyle at infinity", boyle_at_temperature, kInfinity, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CurvePoint point = c.curve(c.T);
    if (std::isnan(c.expected.T)) {
      EXPECT_TRUE(std::isnan(point.T) && std::isnan(point.P) && std::isnan(point.V))
          << point.T << " " << point.P << " " << point.V;
      continue;
    }
    EXPECT_EQ(point.T, c.expected.T);
    EXPECT_EQ(point.P, c.expected.P);
    // P = 0 is positive zero, and the volume is finite there.
    EXPECT_FALSE(std::signbit(point.P));
    if (!std::isnan(c.expected.V)) {
      EXPECT_EQ(point.V, c.expected.V);
    }
    EXPECT_TRUE(std::isfinite(point.V));
  }
  // The two curves' upper ends are still states, of tiny pressure and huge volume.
  EXPECT_GT(inversion_pressure(INVERSION_T_HIGHEST), 0.0);
  EXPECT_GT(boyle_pressure(BOYLE_T_HIGHEST), 0.0);
}

}  // namespace
}  // namespace vdw
