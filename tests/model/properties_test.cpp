#include "vdw/model/properties.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "vdw/model/saturation.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

#include "datum_reference.inc"

// The datum's enthalpy and entropy measured from the ideal gas (zero
// enthalpy at T = 0, zero entropy at T = 1, P = 1), as the exact
// computation gives them.
double datum_enthalpy(double cv) { return cv / 2 + kDatumEnthalpyRest; }
double datum_entropy(double cv) { return cv * std::log(0.5) + kDatumEntropyRest; }

using Property = double (*)(double, double);

// The default fluid's enthalpy and entropy, measured from the ideal gas as
// the table's values are: (cp T) - departure and (cp ln T - departure) - ln P.
double h_default(double T, double V) { return enthalpy(Fluid{}, T, V) + datum_enthalpy(1.5); }
double s_default(double T, double V) { return entropy(Fluid{}, T, V) + datum_entropy(1.5); }

struct PropertyCase {
  const char* what;
  Property property;
  double T;
  double V;
  double expected;
  // Zero where only + - * / are involved: those results are exact to the bit
  // (and NaN must be NaN). Otherwise a bound that covers a few ulps of the
  // library's ln and exp (or the number of digits to which the value is
  // known), or for h a few of the datum's (1e-15).
  double tolerance;
};

constexpr PropertyCase kPropertyCases[] = {
    // Rounding of B and of each step leaves the critical pressure 5 ulps below 1.
    {"P at the critical point", reduced_pressure, 1, 1, 0.9999999999999994, 0},
    {"negative P returned as is", reduced_pressure, 0.5, 0.5, -4.000000000000001, 0},
    {"P at the co-volume", reduced_pressure, 1, COVOLUME, kNaN, 0},
    {"P at T = 0", reduced_pressure, 0, 1, kNaN, 0},
    {"P at T < 0", reduced_pressure, -1, 2, kNaN, 0},
    {"h departure at (1, 1)", enthalpy_departure, 1, 1, 1.7500000000000002, 0},
    {"h at (1, 1)", h_default, 1, 1, 0.7499999999999998, 1e-15},
    {"phi at (1, 1)", fugacity_coefficient, 1, 1, 0.69509577380178, 1e-14},
    {"s departure at (1, 1), ln 4", entropy_departure, 1, 1, 1.38629436111989, 1e-14},
    {"s at (1, 1)", s_default, 1, 1, -1.38629436111989, 1e-14},
    // Negative pressure: everything that needs P > 0 is out of its domain.
    {"P at (0.5, 0.6)", reduced_pressure, 0.5, 0.6, -3.3333333333333335, 0},
    {"phi at negative P", fugacity_coefficient, 0.5, 0.6, kNaN, 0},
    {"h departure at negative P", enthalpy_departure, 0.5, 0.6, kNaN, 0},
    {"s departure at negative P", entropy_departure, 0.5, 0.6, kNaN, 0},
    {"s at negative P", s_default, 0.5, 0.6, kNaN, 0},
    {"h at negative P", h_default, 0.5, 0.6, kNaN, 0},
    {"h at the co-volume", h_default, 1, COVOLUME, kNaN, 0},
    {"h at T = 0", h_default, 0, 1, kNaN, 0},
    {"s at the co-volume", s_default, 1, COVOLUME, kNaN, 0},
    {"P at (0.9, 0.5)", reduced_pressure, 0.9, 0.5, 2.3999999999999986, 0},
    {"h departure at (0.9, 0.5)", enthalpy_departure, 0.9, 0.5, 2.7, 0},
    {"h at (0.9, 0.5)", h_default, 0.9, 0.5, -0.4500000000000002, 1e-15},
    {"phi at (0.9, 0.5)", fugacity_coefficient, 0.9, 0.5, 0.298722410207, 5e-13},
    {"s departure at (0.9, 0.5)", entropy_departure, 0.9, 0.5, 1.791759469228, 5e-13},
    {"s at (0.9, 0.5)", s_default, 0.9, 0.5, -2.930629495727, 5e-13},
    // A liquid so cold that exp underflows in the fugacity coefficient, and
    // one pressed so close to the co-volume that it overflows: ln phi, and
    // with it the entropy, stays finite. Its value, from the state's entropy
    // (which does not go through P): -10.250061 at (0.5, 0.3336).
    {"phi underflowing", fugacity_coefficient, 0.004, 0.3337, 0, 0},
    {"ln phi where phi underflows", ln_fugacity_coefficient, 0.004, 0.3337, -773.950020899, 1e-8},
    {"h where phi underflows", h_default, 0.004, 0.3337, -3.0962195221621357, 1e-15},
    {"phi overflowing", fugacity_coefficient, 0.5, 0.3336, HUGE_VAL, 0},
    {"s where phi overflows", s_default, 0.5, 0.3336, -10.250061, 1e-6},
    {"ln phi at (0.9, 0.5)", ln_fugacity_coefficient, 0.9, 0.5, -1.208240530772, 5e-13},
    {"ln phi at negative P", ln_fugacity_coefficient, 0.5, 0.6, kNaN, 0},
    {"NaN T", reduced_pressure, kNaN, 1, kNaN, 0},
    {"NaN V", h_default, 1, kNaN, kNaN, 0},
    // A strongly compressed liquid: no upper limit on any result.
    {"P of compressed liquid", reduced_pressure, 0.8, 0.34, 294.04844290657235, 0},
    {"phi of compressed liquid", fugacity_coefficient, 0.8, 0.34, 1.4419e18, 0.00005e18},
};

TEST(Properties, KnownValuesAndDomain) {
  for (const PropertyCase& c : kPropertyCases) {
    SCOPED_TRACE(c.what);
    const double value = c.property(c.T, c.V);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(value)) << value;
    } else if (c.tolerance == 0) {
      EXPECT_EQ(value, c.expected);
    } else {
      EXPECT_NEAR(value, c.expected, c.tolerance);
    }
  }
}

// h0 and s0 shift enthalpy and entropy, cv moves them by the ideal gas's
// cv T and cv ln T, less those at the datum's T = 0.5; nothing else depends
// on the fluid.
TEST(Properties, TheFluidShiftsEnthalpyAndEntropyOnly) {
  const Fluid monatomic{};
  const Fluid diatomic{2.5, 2.0, 4.5};
  for (const auto& [T, V] : {std::pair{0.9, 0.5}, std::pair{0.5, 0.3336}, std::pair{3.0, 40.0}}) {
    SCOPED_TRACE(::testing::Message() << "T = " << T << ", V = " << V);
    EXPECT_NEAR(enthalpy(diatomic, T, V), enthalpy(monatomic, T, V) + 2.0 + 1.0 * (T - 0.5), 1e-13);
    EXPECT_NEAR(entropy(diatomic, T, V), entropy(monatomic, T, V) + 4.5 + 1.0 * std::log(T / 0.5),
                1e-13 * std::max(1.0, std::fabs(entropy(diatomic, T, V))));
  }
}

// A fluid that is no fluid gives no numbers rather than plausible ones.
TEST(Properties, FluidNotValidGivesNaN) {
  for (const Fluid& fluid : {Fluid{0.0}, Fluid{-1.5}, Fluid{kNaN}, Fluid{HUGE_VAL},
                             Fluid{1.5, kNaN, 0}, Fluid{1.5, 0, -HUGE_VAL}}) {
    SCOPED_TRACE(::testing::Message() << fluid.cv << " " << fluid.h0 << " " << fluid.s0);
    EXPECT_FALSE(fluid_is_valid(fluid));
    EXPECT_TRUE(std::isnan(enthalpy(fluid, 0.9, 0.5)));
    EXPECT_TRUE(std::isnan(entropy(fluid, 0.9, 0.5)));
    EXPECT_FALSE(with_reference(fluid, 0.9, 0.5).has_value());
  }
  EXPECT_TRUE(fluid_is_valid(Fluid{}));
  EXPECT_TRUE(fluid_is_valid(Fluid{1e-300, -1e300, 1e300}));
}

// Far from the co-volume the fluid is an ideal gas: Z = 1 and both departures vanish.
TEST(Properties, IdealGasLimitAtLargeVolume) {
  for (const double T : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(T);
    const double V = 1e7;
    // The leading corrections are of order B/V and A/(V*T), about 1e-7.
    EXPECT_NEAR(reduced_pressure(T, V) * Z_CRITICAL * V / T, 1.0, 1e-6);
    EXPECT_NEAR(fugacity_coefficient(T, V), 1.0, 1e-6);
    EXPECT_NEAR(enthalpy_departure(T, V), 0.0, 1e-6);
    EXPECT_NEAR(entropy_departure(T, V), 0.0, 1e-6);
    // Ideal-gas entropy: cp ln T - ln P, with cp = cv + 1, from the datum.
    EXPECT_NEAR(entropy(Fluid{}, T, V),
                2.5 * std::log(T) - std::log(reduced_pressure(T, V)) - datum_entropy(1.5), 1e-6);
    EXPECT_NEAR(entropy(Fluid{3}, T, V),
                4 * std::log(T) - std::log(reduced_pressure(T, V)) - datum_entropy(3), 1e-6);
  }
}

// The departures must be consistent with the pressure they come from:
// (ds/dV) at constant T equals (dP/dT) at constant V, which in reduced units
// (entropy in R, so with the factor ZC = Pc Vc / (R Tc)) is 1/(V - B).
TEST(Properties, EntropyFollowsMaxwellRelation) {
  const struct {
    double T;
    double V;
  } states[] = {{0.9, 0.5}, {1.2, 2.0}, {0.6, 30.0}};
  for (const auto& state : states) {
    SCOPED_TRACE(::testing::Message() << "T = " << state.T << ", V = " << state.V);
    const double dV = 1e-5 * state.V;
    const double dsdV =
        (s_default(state.T, state.V + dV) - s_default(state.T, state.V - dV)) / (2 * dV);
    // Central difference: error of order dV^2, plus rounding of order 1e-16/dV.
    EXPECT_NEAR(dsdV, 1 / (state.V - COVOLUME), 1e-6 * std::fabs(dsdV));
  }
}

// The fluid that with_reference gives makes enthalpy and entropy zero at the
// state, or else the least positive value their sums can give: one unit in
// the last place lower, the offset makes them negative.
void expect_least_non_negative(const Fluid& fluid, double T, double V) {
  const double h = enthalpy(fluid, T, V);
  const double s = entropy(fluid, T, V);
  EXPECT_FALSE(std::signbit(h)) << h;
  EXPECT_FALSE(std::signbit(s)) << s;
  // A unit in the last place of their largest terms.
  EXPECT_LE(h, 1e-15 * std::max(1.0, (fluid.cv + 1) * T));
  EXPECT_LE(s, 1e-15 * std::max(1.0, std::fabs(std::log(reduced_pressure(T, V)))));
  Fluid lower = fluid;
  lower.h0 = std::nextafter(fluid.h0, -HUGE_VAL);
  lower.s0 = std::nextafter(fluid.s0, -HUGE_VAL);
  EXPECT_LT(enthalpy(lower, T, V), 0.0);
  EXPECT_LT(entropy(lower, T, V), 0.0);
}

TEST(Properties, ReferenceStateIsZeroThere) {
  const struct {
    const char* what;
    double T, V;
  } states[] = {
      {"the program's, the saturated liquid at T = 0.5", 0.5, saturation_at_temperature(0.5).Vf},
      {"a compressed liquid", 0.7, 0.45},
      {"the critical point", 1, 1},
      {"a vapour", 0.8, 10},
      {"a dilute gas", 1000, 1e6},
      {"a liquid whose fugacity coefficient overflows", 0.5, 0.3336},
  };
  for (const double cv : {1.5, 2.5, 3.0}) {
    for (const auto& state : states) {
      SCOPED_TRACE(::testing::Message() << state.what << ", cv = " << cv);
      const std::optional<Fluid> fluid = with_reference(Fluid{cv}, state.T, state.V);
      ASSERT_TRUE(fluid.has_value());
      EXPECT_EQ(fluid->cv, cv);
      expect_least_non_negative(*fluid, state.T, state.V);
      // The same offsets from any fluid with that cv: its own play no part.
      const std::optional<Fluid> again = with_reference(Fluid{cv, 5.0, -3.0}, state.T, state.V);
      ASSERT_TRUE(again.has_value());
      EXPECT_EQ(again->h0, fluid->h0);
      EXPECT_EQ(again->s0, fluid->s0);
    }
  }
  // Plain arithmetic only, so the same on every platform: exactly zero.
  EXPECT_EQ(enthalpy(*with_reference(Fluid{}, 0.7, 0.45), 0.7, 0.45), 0.0);
}

// Across the whole domain, liquid to dilute gas, never below zero.
TEST(Properties, ReferenceStateIsNeverNegativeThere) {
  for (double T = 0.05; T < 2000; T *= 1.31) {
    for (double V = 0.34; V < 1e9; V *= 1.27) {
      if (!(reduced_pressure(T, V) > 0)) continue;
      SCOPED_TRACE(::testing::Message() << "T = " << T << ", V = " << V);
      const std::optional<Fluid> fluid = with_reference(Fluid{}, T, V);
      ASSERT_TRUE(fluid.has_value());
      ASSERT_FALSE(std::signbit(enthalpy(*fluid, T, V)));
      ASSERT_FALSE(std::signbit(entropy(*fluid, T, V)));
    }
  }
}

TEST(Properties, NoReferenceStateOutsideTheDomain) {
  const struct {
    const char* what;
    double T, V;
  } states[] = {
      {"negative pressure", 0.5, 0.6},
      // The pressure's two terms cancel exactly: a state of no pressure has
      // no entropy.
      {"zero pressure", 0.38000000000000006, 0.38284030805182384},
      {"the co-volume", 1, COVOLUME},
      {"T = 0", 0, 1},
      {"NaN", std::nan(""), 1},
      {"infinite V", 1, HUGE_VAL},
      {"infinite T", HUGE_VAL, 2},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.what);
    EXPECT_FALSE(with_reference(Fluid{}, state.T, state.V).has_value());
  }
  EXPECT_EQ(reduced_pressure(0.38000000000000006, 0.38284030805182384), 0.0);
}

}  // namespace
}  // namespace vdw
