// A real fluid from its constants, and the table of fluids: the scales
// against hand-computed values and the van der Waals equation in SI, the
// look-up against the table's own keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "vdw/model/fluid_table.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/real_fluid.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Argon's published constants (Tegeler et al. 1999), typed here again.
constexpr Scales kArgon{150.687, 4863000, 0.039948};

// Each scale is a few correctly rounded operations on exact decimals: 4
// units of rounding cover them.
void expect_close(double got, double expected) {
  EXPECT_NEAR(got, expected, 4 * std::numeric_limits<double>::epsilon() * std::fabs(expected))
      << "relative " << (got - expected) / expected;
}

// a and b of argon, and every unit, against 40-digit values of their
// closed forms (mpmath: a = 27 R^2 Tc^2 / (64 Pc), b = R Tc / (8 Pc),
// w = sqrt(R Tc / M), rho = M / (3 b)).
TEST(RealFluid, ArgonsScalesAreTheClosedForms) {
  expect_close(attraction_si(kArgon), 0.1361756522337725887673567653763494756323);
  expect_close(covolume_si(kArgon), 0.00003220443729484284392350400987045033929673);
  expect_close(critical_volume(kArgon), 0.00009661331188452853177051202961135101789019);
  const struct {
    Quantity quantity;
    double unit;
  } units[] = {
      {Quantity::ratio, 1},
      {Quantity::temperature, 150.687},
      {Quantity::pressure, 4863000},
      {Quantity::volume, 0.00009661331188452853177051202961135101789019},
      {Quantity::energy, 8.314462618 * 150.687},
      {Quantity::entropy, 8.314462618},
      {Quantity::speed, 177.0954752740324703519671528319598703321},
      {Quantity::compressibility, 1 / 4863000.0},
      {Quantity::expansivity, 1 / 150.687},
      {Quantity::joule_thomson, 150.687 / 4863000},
      {Quantity::density, 413.4833929277316822538436514044594115141},
  };
  ASSERT_EQ(std::size(units), QUANTITIES.size());
  for (const auto& row : units) {
    SCOPED_TRACE(quantity_name(row.quantity));
    expect_close(unit_of(kArgon, row.quantity), row.unit);
  }
}

// The reduced equation of state times Pc is the van der Waals equation in
// SI, P = R T / (V - b) - a / V^2, at T = Tr Tc and V = Vr Vc: the scales
// and the reduced model describe one fluid. Vapour and supercritical states,
// where neither form loses digits to cancellation.
TEST(RealFluid, ReducedPressureTimesPcIsTheSIEquation) {
  const double a = attraction_si(kArgon);
  const double b = covolume_si(kArgon);
  const double Vc = critical_volume(kArgon);
  for (const auto& [Tr, Vr] : {std::pair{0.8, 5.0}, {1.0, 1.0}, {1.5, 0.6}, {3.0, 40.0}}) {
    SCOPED_TRACE(testing::Message() << "T = " << Tr << ", V = " << Vr);
    const double T = Tr * kArgon.Tc;
    const double V = Vr * Vc;
    const double P = GAS_CONSTANT * T / (V - b) - a / (V * V);
    EXPECT_NEAR(reduced_pressure(Tr, Vr) * kArgon.Pc, P, 1e-13 * P);
  }
}

TEST(RealFluid, ScalesThatAreNotPositiveAndFiniteGiveNaN) {
  const Scales bad[] = {{0, 4863000, 0.04},    {150, -1, 0.04},   {150, 4863000, 0},
                        {kNaN, 4863000, 0.04}, {150, kInf, 0.04}, {150, 4863000, kNaN}};
  for (const Scales& scales : bad) {
    SCOPED_TRACE(testing::Message() << scales.Tc << " K, " << scales.Pc << " Pa, " << scales.M);
    EXPECT_FALSE(scales_are_valid(scales));
    EXPECT_TRUE(std::isnan(attraction_si(scales)));
    EXPECT_TRUE(std::isnan(covolume_si(scales)));
    for (const Quantity quantity : QUANTITIES) EXPECT_TRUE(std::isnan(unit_of(scales, quantity)));
  }
  EXPECT_TRUE(scales_are_valid(kArgon));
}

// The fluids everyone asks for, at their published constants, as the table
// holds them; the doubles are those nearest the decimals.
TEST(RealFluid, TheReferenceFluidsHaveTheirPublishedConstants) {
  const struct {
    const char* key;
    const char* name;
    double Tc, Pc, M, cv;
  } rows[] = {
      {"Ar", "argon", 150.687, 4863000, 0.039948, 1.5},
      {"CO2", "carbon dioxide", 304.1282, 7377300, 0.0440098, 3.4663},
      {"H2O", "water", 647.096, 22064000, 0.018015268, 3.0399},
      {"N2", "nitrogen", 126.192, 3395800, 0.02801348, 2.5028},
      {"CH4", "methane", 190.564, 4599200, 0.0160428, 3.2925},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const RealFluid* fluid = find_fluid(row.key);
    ASSERT_NE(fluid, nullptr);
    EXPECT_EQ(std::string(fluid->name), row.name);
    EXPECT_EQ(fluid->Tc, row.Tc);
    EXPECT_EQ(fluid->Pc, row.Pc);
    EXPECT_EQ(fluid->M, row.M);
    EXPECT_EQ(fluid->cv, row.cv);
    EXPECT_EQ(model_of(*fluid).cv, row.cv);
    EXPECT_EQ(scales_of(*fluid).Tc, row.Tc);
  }
  EXPECT_GE(FLUIDS.size(), 40U);
}

// Names, aliases and formulas a user types, in any case; and what finds
// nothing: a formula two fluids share, a part of a name, a key with spaces.
TEST(RealFluid, FindsAFluidByNameAliasOrFormulaIgnoringCase) {
  const struct {
    const char* key;
    const char* name;  // nullptr: none
  } rows[] = {
      {"co2", "carbon dioxide"},
      {"R744", "carbon dioxide"},
      {"Carbon Dioxide", "carbon dioxide"},
      {"R134a", "R-134a"},
      {"R-134a", "R-134a"},
      {"r-134A", "R-134a"},
      {"water", "water"},
      {"H2O", "water"},
      {"steam", "water"},
      {"AR", "argon"},
      {"butane", "n-butane"},
      {"R600a", "isobutane"},
      {"r-1234ZE(e)", "R-1234ze(E)"},
      {"air", "air"},
      {"C4H10", nullptr},
      {"C5H12", nullptr},
      {"C3H2F4", nullptr},
      {"carbon", nullptr},
      {"co2 ", nullptr},
      {"", nullptr},
      {"unobtainium", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const RealFluid* fluid = find_fluid(row.key);
    if (row.name == nullptr) {
      EXPECT_EQ(fluid, nullptr) << fluid->name;
    } else {
      ASSERT_NE(fluid, nullptr);
      EXPECT_EQ(std::string(fluid->name), row.name);
    }
  }
}

// Every key of every fluid of the table finds that fluid and no other, and
// every fluid is one the model takes.
// The fluid a key finds, by name: where the model is a DLL, its table is
// another copy than the one this test includes, so addresses differ.
std::string_view name_found(std::string_view key) {
  const RealFluid* found = find_fluid(key);
  return found == nullptr ? std::string_view{} : std::string_view{found->name};
}

TEST(RealFluid, EveryKeyOfTheTableFindsItsOwnFluid) {
  for (const RealFluid& fluid : FLUIDS) {
    SCOPED_TRACE(fluid.name);
    const std::string_view name = fluid.name;
    EXPECT_EQ(name_found(fluid.name), name);
    for (const char* alias : fluid.aliases) {
      if (*alias == '\0') continue;
      EXPECT_EQ(name_found(alias), name) << alias;
    }
    const std::string_view by_formula = name_found(fluid.formula);
    EXPECT_TRUE(by_formula == name || by_formula.empty()) << fluid.formula;
    EXPECT_TRUE(scales_are_valid(scales_of(fluid)));
    EXPECT_TRUE(fluid_is_valid(model_of(fluid)));
  }
}

}  // namespace
}  // namespace vdw
