// Reference states: each fluid of the table measured from each reference
// has the reference's h and s at the reference's point, or the reason it has
// no such point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vdw/model/fluid_table.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/reference_state.hpp"
#include "vdw/model/units.hpp"

namespace vdw {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

struct Point {
  Property first;
  double at;    // K or Pa
  double h, s;  // J/kg, J/(kg K)
};

// The point of each reference, from the words of its definition.
Point point_of(Reference reference) {
  switch (reference) {
    case Reference::nbp:
      return {Property::P, 101325, 0, 0};
    case Reference::iir:
      return {Property::T, 273.15, 200000, 1000};
    case Reference::ashrae:
      return {Property::T, 233.15, 0, 0};
    case Reference::datum:
      break;
  }
  return {Property::T, kEps, 0, 0};
}

// Every fluid of the table with nbp, iir and ashrae: where the fluid's
// critical point lies above the reference's point, the saturated liquid
// there, found from the point in SI, has the reference's h and s, a zero as
// +0.0 itself and 200 kJ/kg and 1 kJ/(kg K) to a few roundings of the
// conversion; where it does not, the reason says which.
TEST(ReferenceState, EachFluidHasTheReferencesValuesAtItsPoint) {
  int measured = 0;
  for (const RealFluid& real : FLUIDS) {
    for (const Reference reference : {Reference::nbp, Reference::iir, Reference::ashrae}) {
      SCOPED_TRACE(testing::Message() << real.name << " " << reference_name(reference));
      const Scales scales = scales_of(real);
      const Point point = point_of(reference);
      const ReferencedFluid result = referenced_fluid(scales, real.cv, reference);
      const double critical = point.first == Property::P ? real.Pc : real.Tc;
      if (!(point.at < critical)) {
        EXPECT_EQ(result.reason, point.first == Property::P
                                     ? NoReference::critical_pressure_not_above
                                     : NoReference::critical_temperature_not_above);
        continue;
      }
      ASSERT_EQ(result.reason, NoReference::ok);
      EXPECT_EQ(result.fluid.cv, real.cv);
      const StateResult found =
          state_from(result.fluid, point.first, point.at / critical, Property::x, 0);
      ASSERT_EQ(found.problem.reason, NoState::ok);
      const State mass = to_units(scales, UnitSystem::mass, found.state);
      EXPECT_EQ(found.state.x, 0.0);
      if (point.h == 0) {
        // For these fluids the nudging always reaches +0.0.
        EXPECT_EQ(found.state.h, 0.0);
        EXPECT_FALSE(std::signbit(found.state.h));
        EXPECT_EQ(found.state.s, 0.0);
        EXPECT_FALSE(std::signbit(found.state.s));
      } else {
        // The reduced value is the nearest to (or first above) the target,
        // which converts back within a few roundings.
        EXPECT_NEAR(mass.h, point.h, 8 * kEps * point.h);
        EXPECT_NEAR(mass.s, point.s, 8 * kEps * point.s);
      }
      ++measured;
    }
  }
  EXPECT_GT(measured, 100);
}

// A zero is never negative, for any constants (Tc up to 7000 K, where
// -40 degC is T = 0.03), not only the table's, whose zeros are all +0.0:
// taking the state's h and s off leaves a rounding either side in about one
// fluid in eight, which the offsets are nudged past, to +0.0 where the sums
// allow it, else to the least positive value, a few units in the last place
// of the terms they sum (cv T and A / V below cv + 4 in h, cv ln T and
// ln(ZC (V - B)) below 4 cv + 10 in s).
TEST(ReferenceState, ZerosAreNeverNegativeForAnyConstants) {
  int exact = 0;
  for (int k = 0; k < 60; ++k) {
    const Scales scales{240 * std::pow(1.06, k), 1e6 + 7.7e4 * k, 0.01 + 0.003 * k};
    const double cv = 1.5 + 0.37 * k;
    for (const Reference reference : {Reference::nbp, Reference::ashrae}) {
      SCOPED_TRACE(testing::Message() << "k = " << k << " " << reference_name(reference));
      const ReferencedFluid result = referenced_fluid(scales, cv, reference);
      ASSERT_EQ(result.reason, NoReference::ok);
      const Point point = point_of(reference);
      const double critical = point.first == Property::P ? scales.Pc : scales.Tc;
      const State state =
          state_from(result.fluid, point.first, point.at / critical, Property::x, 0).state;
      EXPECT_FALSE(std::signbit(state.h));
      EXPECT_LE(state.h, 8 * kEps * (cv + 4));
      EXPECT_FALSE(std::signbit(state.s));
      EXPECT_LE(state.s, 8 * kEps * (4 * cv + 10));
      if (state.h == 0 && state.s == 0) ++exact;
    }
  }
  EXPECT_GT(exact, 60);
}

// The fluids whose model has no such state, and the other refusals; at the
// edges, a point at the critical point itself has none, one just below has.
TEST(ReferenceState, SaysWhyAFluidHasNone) {
  const struct {
    double Tc, Pc, M, cv;
    Reference reference;
    NoReference reason;
    const char* words;
  } rows[] = {
      {150.687, 4863000, 0.039948, 1.5, Reference::iir, NoReference::critical_temperature_not_above,
       "the model has no liquid at 0 degC: its critical temperature lies at or below it"},
      {5.1953, 228320, 0.004002602, 1.5, Reference::ashrae,
       NoReference::critical_temperature_not_above, "no liquid at -40 degC"},
      {273.15, 3e6, 0.03, 2.5, Reference::iir, NoReference::critical_temperature_not_above,
       "no liquid at 0 degC"},
      {300, 101325, 0.03, 2.5, Reference::nbp, NoReference::critical_pressure_not_above,
       "no liquid at 101325 Pa: its critical pressure lies at or below it"},
      {300, 150000, 0.03, 2.5, Reference::nbp, NoReference::ok, ""},
      {1e5, 1e6, 0.03, 2.5, Reference::ashrae, NoReference::below_lowest,
       "lies below the model's lowest states"},
      {150, 4863000, 0.04, 0, Reference::nbp, NoReference::fluid_not_valid, "cv must be positive"},
      {150, 4863000, 0.04, 0, Reference::datum, NoReference::fluid_not_valid,
       "cv must be positive"},
      {150, 0, 0.04, 1.5, Reference::nbp, NoReference::scales_not_valid,
       "Tc, Pc and M must be positive and finite"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << row.Tc << " K, " << row.Pc << " Pa, " << reference_name(row.reference));
    const ReferencedFluid result = referenced_fluid({row.Tc, row.Pc, row.M}, row.cv, row.reference);
    EXPECT_EQ(result.reason, row.reason);
    EXPECT_NE(describe(result.reason, row.reference).find(row.words), std::string::npos)
        << describe(result.reason, row.reference);
  }
  EXPECT_EQ(describe(NoReference::ok, Reference::iir), "");
}

// datum is the model's own: Fluid{cv}, with or without scales.
TEST(ReferenceState, DatumIsTheModelsOwnFluid) {
  const ReferencedFluid result = referenced_fluid({0, 0, 0}, 2.5, Reference::datum);
  EXPECT_EQ(result.reason, NoReference::ok);
  EXPECT_EQ(result.fluid.cv, 2.5);
  EXPECT_EQ(result.fluid.h0, 0.0);
  EXPECT_EQ(result.fluid.s0, 0.0);
}

TEST(ReferenceState, NamesGoBothWaysIgnoringCase) {
  for (const ReferenceInfo& info : REFERENCES) {
    EXPECT_EQ(reference_named(info.name), info.reference);
    EXPECT_EQ(std::string(reference_name(info.reference)), info.name);
  }
  EXPECT_EQ(reference_named("IIR"), Reference::iir);
  EXPECT_EQ(reference_named("Ashrae"), Reference::ashrae);
  EXPECT_FALSE(reference_named("iir ").has_value());
  EXPECT_FALSE(reference_named("").has_value());
}

}  // namespace
}  // namespace vdw
