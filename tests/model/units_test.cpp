// Units: states of real fluids in SI against the van der Waals equation
// solved in SI (real_fluid_reference.py), the unit systems against each
// other, and numbers typed with units.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "vdw/model/pairs.hpp"
#include "vdw/model/real_fluid.hpp"
#include "vdw/model/reference_state.hpp"
#include "vdw/model/state.hpp"
#include "vdw/model/units.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();

struct RealState {
  const char* fluid;
  const char* reference;
  double T, second;
  Phase phase;
  double expected[13];  // T, P, V, u, h, s, g, Z, cp, w, kappa_T, alpha_P, mu_JT
};
constexpr double NaN = kNaN;  // as the reference data writes it
#include "real_fluid_reference.inc"

constexpr const char* kReferenceFields[] = {"T", "P",  "V", "u",       "h",       "s",    "g",
                                            "Z", "cp", "w", "kappa_T", "alpha_P", "mu_JT"};

// The fluid of a row: carbon dioxide from the table, or one known by its
// constants alone.
struct RowFluid {
  Scales scales;
  double cv;
};
RowFluid row_fluid(std::string_view name) {
  if (name == "constants") return {{420, 4500000, 0.058}, 2.6};
  const RealFluid* fluid = find_fluid(name);
  return {scales_of(*fluid), fluid->cv};
}

double field(const State& state, std::string_view name) {
  for (const StateField& f : STATE_FIELDS) {
    if (name == f.name) return state.*f.value;
  }
  return kNaN;
}

// The row's state, found from its values typed in K and Pa.
StateResult row_state(const RealState& row, const RowFluid& f, const Fluid& fluid) {
  const TypedValue T = read_typed_value(std::to_string(row.T) + "K", Quantity::temperature);
  if (row.phase == Phase::two_phase) {
    return state_from(fluid, Property::T, reduced_value(f.scales, Quantity::temperature, T),
                      Property::x, row.second);
  }
  const TypedValue P = read_typed_value(std::to_string(row.second) + "Pa", Quantity::pressure);
  return state_from(fluid, Property::T, reduced_value(f.scales, Quantity::temperature, T),
                    Property::P, reduced_value(f.scales, Quantity::pressure, P));
}

// Each state found from its SI values, read as typed ("300K" and the like),
// and written in SI (per kg where the row is measured from iir), against
// the van der Waals equation solved in SI in 50 digits. The states
// themselves are within 1e-12 (pairs.hpp); the conversions add a few
// roundings. u, h, s and g are compared on the scale of R Tc and R, since a
// value near zero has only the digits of the terms that cancel to it.
TEST(Units, StatesInSIAreTheVanDerWaalsEquationSolvedInSI) {
  for (const RealState& row : kRealStates) {
    SCOPED_TRACE(testing::Message()
                 << row.fluid << " " << row.reference << " T = " << row.T << " " << row.second);
    const RowFluid f = row_fluid(row.fluid);
    const bool iir = std::string_view(row.reference) == "iir";
    const Fluid fluid =
        referenced_fluid(f.scales, f.cv, iir ? Reference::iir : Reference::datum).fluid;
    const StateResult found = row_state(row, f, fluid);
    ASSERT_EQ(found.problem.reason, NoState::ok);
    EXPECT_EQ(found.state.phase, row.phase);
    const State si = to_units(f.scales, UnitSystem::si, found.state);
    const State mass = to_units(f.scales, UnitSystem::mass, found.state);
    const double per = iir ? f.scales.M : 1;
    for (std::size_t i = 0; i < std::size(kReferenceFields); ++i) {
      const std::string_view name = kReferenceFields[i];
      SCOPED_TRACE(name);
      const bool energy = name == "u" || name == "h" || name == "g";
      const bool caloric = energy || name == "s";
      const double expected = row.expected[i];
      const double got = field(iir && caloric ? mass : si, name);
      const double scale = std::fabs(expected) + (energy ? GAS_CONSTANT * f.scales.Tc / per : 0) +
                           (name == "s" ? GAS_CONSTANT / per : 0);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << got;
      } else {
        EXPECT_NEAR(got, expected, 1e-11 * scale);
      }
    }
  }
}

// The same state typed in other units is the same state, to the bit: the
// factors are exact and each step correctly rounded.
TEST(Units, TheSameStateInOtherUnitsHasTheSameVolume) {
  const Scales co2 = scales_of(*find_fluid("CO2"));
  const Fluid fluid{find_fluid("CO2")->cv};
  const auto volume = [&](const char* T, const char* P) {
    const TypedValue t = read_typed_value(T, Quantity::temperature);
    const TypedValue p = read_typed_value(P, Quantity::pressure);
    EXPECT_EQ(t.problem, UnitProblem::ok) << T;
    EXPECT_EQ(p.problem, UnitProblem::ok) << P;
    return state_from(fluid, Property::T, reduced_value(co2, Quantity::temperature, t), Property::P,
                      reduced_value(co2, Quantity::pressure, p))
        .state.V;
  };
  EXPECT_EQ(volume("300K", "4.2e5Pa"), volume("26.85C", "4.2bar"));
  EXPECT_EQ(volume("300K", "5.5MPa"), volume("300K", "5500kPa"));
  EXPECT_EQ(volume("233.15K", "1atm"), volume("-40degC", "101325"));
}

// A state of carbon dioxide at 300 K and 6 MPa in each system, and back.
// The systems differ by the exact factors between their units and by M:
// per kg is per mole over M, kJ is 1000 J, bar 1e5 Pa, degC K less 273.15.
TEST(Units, EachSystemIsSIMolarByItsFactorsAndComesBack) {
  const RealFluid& co2 = *find_fluid("CO2");
  const Scales scales = scales_of(co2);
  const State reduced =
      state_from(model_of(co2), Property::T, 300 / co2.Tc, Property::P, 6e6 / co2.Pc).state;
  const State si = to_units(scales, UnitSystem::si, reduced);
  const State mass = to_units(scales, UnitSystem::mass, reduced);
  const State eng = to_units(scales, UnitSystem::engineering, reduced);
  const double M = co2.M;
  const auto near = [](double got, double expected, double ulps) {
    EXPECT_NEAR(got, expected, ulps * kEps * std::fabs(expected));
  };
  near(si.T, 300, 2);
  near(si.P, 6e6, 2);
  EXPECT_NEAR(eng.T, 26.85, 1e-13);
  near(eng.P, 60, 4);
  for (const StateField& f : STATE_FIELDS) {
    SCOPED_TRACE(f.name);
    const double value = si.*f.value;
    switch (f.quantity) {
      case Quantity::volume:
      case Quantity::energy:
      case Quantity::entropy:
        near(mass.*f.value, value / M, 4);
        near(eng.*f.value, (f.quantity == Quantity::volume ? value : value / 1000) / M, 4);
        break;
      case Quantity::compressibility:
      case Quantity::joule_thomson:
        near(eng.*f.value, value * 1e5, 4);
        break;
      case Quantity::temperature:
        EXPECT_NEAR(eng.*f.value, value - 273.15, 1e-13);
        break;
      default:
        // Pressure, speed, expansivity and the pure numbers (x NaN here).
        EXPECT_TRUE(mass.*f.value == value || std::isnan(value));
        if (f.quantity != Quantity::pressure) {
          EXPECT_TRUE(eng.*f.value == value || std::isnan(value));
        }
    }
  }
  EXPECT_EQ(eng.phase, reduced.phase);
  near(to_units(scales, UnitSystem::engineering, Quantity::density, 1 / reduced.V), M / si.V, 4);

  for (const UnitSystem system : UNIT_SYSTEMS) {
    SCOPED_TRACE(unit_system_name(system));
    const State back = from_units(scales, system, to_units(scales, system, reduced));
    for (const StateField& f : STATE_FIELDS) {
      SCOPED_TRACE(f.name);
      const double value = reduced.*f.value;
      if (std::isnan(value)) {
        EXPECT_TRUE(std::isnan(back.*f.value));
      } else {
        // degC leaves the rounding of T + 273.15 K, 6e-14 K, in T.
        const double off = f.quantity == Quantity::temperature ? 6e-14 / co2.Tc : 0;
        EXPECT_NEAR(back.*f.value, value, 8 * kEps * std::fabs(value) + off);
      }
    }
  }
}

// The reduced system is the model's own, for any scales; the others need
// valid ones. The reduced units are those of STATE_FIELDS.
TEST(Units, TheReducedSystemIsTheModelsOwn) {
  const Scales none{kNaN, 0, -1};
  const Scales argon = scales_of(*find_fluid("argon"));
  for (const StateField& f : STATE_FIELDS) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(std::string(unit_text(UnitSystem::reduced, f.quantity)), f.unit);
    EXPECT_EQ(to_units(none, UnitSystem::reduced, f.quantity, 0.7), 0.7);
    EXPECT_EQ(from_units(none, UnitSystem::reduced, f.quantity, 0.7), 0.7);
    EXPECT_EQ(std::isnan(to_units(none, UnitSystem::si, f.quantity, 0.7)),
              f.quantity != Quantity::ratio);
    EXPECT_EQ(std::isnan(from_units(none, UnitSystem::engineering, f.quantity, 0.7)),
              f.quantity != Quantity::ratio);
  }
  EXPECT_EQ(to_units(argon, UnitSystem::si, Quantity::temperature, 2.0), 2 * 150.687);
  for (const UnitSystem system : UNIT_SYSTEMS) {
    EXPECT_EQ(unit_system_named(unit_system_name(system)), system);
  }
  EXPECT_FALSE(unit_system_named("imperial").has_value());
}

// Every unit a system writes, typed back as "1" and that unit, is one of
// that unit in SI: what a program reads from the output it can type in.
TEST(Units, EveryUnitASystemWritesReadsBack) {
  const Scales argon = scales_of(*find_fluid("argon"));
  for (const UnitSystem system : {UnitSystem::si, UnitSystem::mass, UnitSystem::engineering}) {
    for (const Quantity quantity : QUANTITIES) {
      if (quantity == Quantity::ratio) continue;
      const std::string text = unit_text(system, quantity);
      SCOPED_TRACE(text);
      const std::string typed_text = "2 " + text;  // typed.unit views it
      const TypedValue typed = read_typed_value(typed_text, quantity);
      ASSERT_EQ(typed.problem, UnitProblem::ok);
      EXPECT_EQ(typed.unit, text);
      EXPECT_NEAR(reduced_value(argon, quantity, typed), from_units(argon, system, quantity, 2.0),
                  4 * kEps * std::fabs(from_units(argon, system, quantity, 2.0)));
    }
  }
}

// What a user types with a unit, and its value in SI: the examples,
// and the other ways of writing the same units.
TEST(Units, ReadsNumbersWithTheirUnits) {
  const struct {
    const char* text;
    Quantity quantity;
    double si;
    bool per_kg;
  } rows[] = {
      {"300K", Quantity::temperature, 300, false},
      {"26.85C", Quantity::temperature, 300, false},
      {"-40degC", Quantity::temperature, 233.15, false},
      {"25\u00b0C", Quantity::temperature, 298.15, false},
      {"300 K", Quantity::temperature, 300, false},
      {"+300K", Quantity::temperature, 300, false},
      {"300", Quantity::temperature, 300, false},
      {"6MPa", Quantity::pressure, 6e6, false},
      {"60bar", Quantity::pressure, 6e6, false},
      {"4.2e5Pa", Quantity::pressure, 4.2e5, false},
      {"30kPa", Quantity::pressure, 30000, false},
      {"1atm", Quantity::pressure, 101325, false},
      {"1013.25hPa", Quantity::pressure, 101325, false},
      {"0.5L/mol", Quantity::volume, 0.0005, false},
      {"0.5l/mol", Quantity::volume, 0.0005, false},
      {"500cm3/mol", Quantity::volume, 0.0005, false},
      {"0.5 dm\u00b3/mol", Quantity::volume, 0.0005, false},
      {"2m^3/kg", Quantity::volume, 2, true},
      {"250kJ/kg", Quantity::energy, 250000, true},
      {"250 kJ / kg", Quantity::energy, 250000, true},
      {"-3J/mol", Quantity::energy, -3, false},
      {"1.2kJ/(kg*K)", Quantity::entropy, 1200, true},
      {"1.2kJ/(kg K)", Quantity::entropy, 1200, true},
      {"1.2kJ/(kg\u00b7K)", Quantity::entropy, 1200, true},
      {"1.2kJ/kg/K", Quantity::entropy, 1200, true},
      {"1.2kJ/(kg.K)", Quantity::entropy, 1200, true},
      {"8.3J/(mol*K)", Quantity::entropy, 8.3, false},
      {"998kg/m^3", Quantity::density, 998, false},
      {"998 kg/m3", Quantity::density, 998, false},
      {"0.998g/cm^3", Quantity::density, 998, false},
      {"0.25", Quantity::ratio, 0.25, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const TypedValue typed = read_typed_value(row.text, row.quantity);
    ASSERT_EQ(typed.problem, UnitProblem::ok) << describe(typed, row.quantity);
    EXPECT_NEAR(typed.value, row.si, 2 * kEps * std::fabs(row.si));
    EXPECT_EQ(typed.per_kg, row.per_kg);
    EXPECT_EQ(describe(typed, row.quantity), "");
  }
  EXPECT_EQ(read_typed_value("300", Quantity::temperature).unit, "");
}

// What is refused, why, and the words that name it.
TEST(Units, RefusesAUnitOfTheWrongKindAndNamesIt) {
  const struct {
    const char* text;
    Quantity quantity;
    UnitProblem problem;
    const char* words;
  } rows[] = {
      {"5bar", Quantity::temperature, UnitProblem::wrong_quantity,
       "'bar' is a unit of pressure, not of temperature (units of temperature: K, degC, C)"},
      {"300K", Quantity::pressure, UnitProblem::wrong_quantity,
       "'K' is a unit of temperature, not of pressure (units of pressure: Pa, hPa, kPa, MPa, "
       "bar, mbar, atm)"},
      {"998kg/m^3", Quantity::volume, UnitProblem::wrong_quantity,
       "'kg/m^3' is a unit of density, not of molar volume"},
      {"0.5K", Quantity::ratio, UnitProblem::wrong_quantity,
       "'K' is a unit of temperature, and a pure number takes no unit"},
      {"6mpa", Quantity::pressure, UnitProblem::unknown_unit, "'mpa' is not a unit (units of "},
      {"300KK", Quantity::temperature, UnitProblem::unknown_unit, "'KK' is not a unit"},
      {"0x10K", Quantity::temperature, UnitProblem::unknown_unit, "'x10K' is not a unit"},
      {"K", Quantity::temperature, UnitProblem::not_a_number, "does not start with a number"},
      {"", Quantity::temperature, UnitProblem::not_a_number, "does not start with a number"},
      {" 300K", Quantity::temperature, UnitProblem::not_a_number, "does not start with a number"},
      {"1e999K", Quantity::temperature, UnitProblem::not_finite, "not finite"},
      {"infK", Quantity::temperature, UnitProblem::not_finite, "not finite"},
      {"nan", Quantity::temperature, UnitProblem::not_finite, "not finite"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const TypedValue typed = read_typed_value(row.text, row.quantity);
    EXPECT_EQ(typed.problem, row.problem);
    EXPECT_TRUE(std::isnan(typed.value));
    EXPECT_NE(describe(typed, row.quantity).find(row.words), std::string::npos)
        << describe(typed, row.quantity);
  }
  EXPECT_EQ(read_typed_value("5bar", Quantity::temperature).measures, Quantity::pressure);
}

}  // namespace
}  // namespace vdw
