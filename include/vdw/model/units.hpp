// Units: the reduced model's numbers in the units people read, for a real
// fluid's scales (real_fluid.hpp), and numbers typed with a unit read back.
// Every unit is spelled as pint and the command line read it: "degC",
// "m^3/kg", "kJ/(kg*K)", "1/bar".
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "vdw/model/export.hpp"
#include "vdw/model/real_fluid.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// The units numbers are written in.
// - reduced: the model's own (STATE_FIELDS' units); needs no fluid.
// - si: SI per mole: K, Pa, m^3/mol, J/mol, J/(mol*K), m/s, 1/Pa, 1/K, K/Pa.
// - mass: SI per kilogram: m^3/kg, J/kg, J/(kg*K), the rest as si.
// - engineering: degC, bar, m^3/kg, kJ/kg, kJ/(kg*K), m/s, 1/bar, 1/K,
//   K/bar.
// The density is in kg/m^3 in all but reduced.
enum class UnitSystem { reduced, si, mass, engineering };

// Every unit system, in the order of the enum.
inline constexpr std::array<UnitSystem, 4> UNIT_SYSTEMS = {
    UnitSystem::reduced, UnitSystem::si, UnitSystem::mass, UnitSystem::engineering};

// The system's name as every surface spells it: "reduced", "si", "mass" or
// "engineering".
constexpr const char* unit_system_name(UnitSystem system) {
  constexpr const char* names[] = {"reduced", "si", "mass", "engineering"};
  return names[static_cast<int>(system)];
}

// The system that `name` names, or none.
constexpr std::optional<UnitSystem> unit_system_named(std::string_view name) {
  for (const UnitSystem system : UNIT_SYSTEMS) {
    if (name == unit_system_name(system)) return system;
  }
  return std::nullopt;
}

// A unit that numbers are written or typed in: its text, what it measures,
// whether it is per kilogram (else per mole, where that applies), and its
// value in SI: one of it is (multiply / divide) SI units, shifted by offset
// (degC: 273.15 K). A value v typed in it is (v * multiply) / divide + offset
// in the SI unit, per kilogram where per_kg; each factor is exact.
struct Unit {
  const char* text;
  Quantity quantity;
  bool per_kg;
  double multiply, divide, offset;
};

// Every unit a number may be typed in, and those each unit system writes.
inline constexpr std::array<Unit, 42> UNITS = {{
    {"K", Quantity::temperature, false, 1, 1, 0},
    {"degC", Quantity::temperature, false, 1, 1, 273.15},
    {"C", Quantity::temperature, false, 1, 1, 273.15},
    {"Pa", Quantity::pressure, false, 1, 1, 0},
    {"hPa", Quantity::pressure, false, 100, 1, 0},
    {"kPa", Quantity::pressure, false, 1e3, 1, 0},
    {"MPa", Quantity::pressure, false, 1e6, 1, 0},
    {"bar", Quantity::pressure, false, 1e5, 1, 0},
    {"mbar", Quantity::pressure, false, 100, 1, 0},
    {"atm", Quantity::pressure, false, 101325, 1, 0},
    {"m^3/mol", Quantity::volume, false, 1, 1, 0},
    {"L/mol", Quantity::volume, false, 1, 1e3, 0},
    {"dm^3/mol", Quantity::volume, false, 1, 1e3, 0},
    {"cm^3/mol", Quantity::volume, false, 1, 1e6, 0},
    {"m^3/kg", Quantity::volume, true, 1, 1, 0},
    {"L/kg", Quantity::volume, true, 1, 1e3, 0},
    {"dm^3/kg", Quantity::volume, true, 1, 1e3, 0},
    {"cm^3/g", Quantity::volume, true, 1, 1e3, 0},
    {"J/mol", Quantity::energy, false, 1, 1, 0},
    {"kJ/mol", Quantity::energy, false, 1e3, 1, 0},
    {"J/kg", Quantity::energy, true, 1, 1, 0},
    {"kJ/kg", Quantity::energy, true, 1e3, 1, 0},
    {"J/g", Quantity::energy, true, 1e3, 1, 0},
    {"J/(mol*K)", Quantity::entropy, false, 1, 1, 0},
    {"kJ/(mol*K)", Quantity::entropy, false, 1e3, 1, 0},
    {"J/(kg*K)", Quantity::entropy, true, 1, 1, 0},
    {"kJ/(kg*K)", Quantity::entropy, true, 1e3, 1, 0},
    {"J/(g*K)", Quantity::entropy, true, 1e3, 1, 0},
    {"m/s", Quantity::speed, false, 1, 1, 0},
    {"1/Pa", Quantity::compressibility, false, 1, 1, 0},
    {"1/kPa", Quantity::compressibility, false, 1, 1e3, 0},
    {"1/MPa", Quantity::compressibility, false, 1, 1e6, 0},
    {"1/bar", Quantity::compressibility, false, 1, 1e5, 0},
    {"1/K", Quantity::expansivity, false, 1, 1, 0},
    {"K/Pa", Quantity::joule_thomson, false, 1, 1, 0},
    {"K/kPa", Quantity::joule_thomson, false, 1, 1e3, 0},
    {"K/MPa", Quantity::joule_thomson, false, 1, 1e6, 0},
    {"K/bar", Quantity::joule_thomson, false, 1, 1e5, 0},
    {"kg/m^3", Quantity::density, false, 1, 1, 0},
    {"g/L", Quantity::density, false, 1, 1, 0},
    {"kg/L", Quantity::density, false, 1e3, 1, 0},
    {"g/cm^3", Quantity::density, false, 1e3, 1, 0},
}};

// The unit a system writes `quantity` in: for reduced the unit of
// STATE_FIELDS ("Tc", "R*Tc", ...; "1/Vc" for the density), for the others
// the text of one of UNITS; "" for a pure number in every system.
VDW_MODEL_EXPORT const char* unit_text(UnitSystem system, Quantity quantity);

// A reduced value of `quantity` in `system`, for a fluid of these scales,
// and back. The reduced system gives the value itself, whatever the scales,
// and so does a pure number in any; otherwise scales that are not valid give
// NaN. NaN and infinities go through as such. Each conversion is a few
// correctly rounded operations: there and back comes within a few units in
// the last place, except in degC, whose 273.15 K leaves the absolute
// rounding of that sum (6e-14 K) on the way back.
VDW_MODEL_EXPORT double to_units(const Scales& scales, UnitSystem system, Quantity quantity,
                                 double reduced);
VDW_MODEL_EXPORT double from_units(const Scales& scales, UnitSystem system, Quantity quantity,
                                   double value);

// Every number of a State (STATE_FIELDS, each by its quantity) converted
// likewise; the phase is kept. A surface converts whole states so, never by
// hand: the density, no field of a State, is to_units(scales, system,
// Quantity::density, 1 / state.V) of the reduced state.
VDW_MODEL_EXPORT State to_units(const Scales& scales, UnitSystem system, const State& reduced);
VDW_MODEL_EXPORT State from_units(const Scales& scales, UnitSystem system, const State& value);

// Why a typed number was not read.
enum class UnitProblem {
  ok,
  not_a_number,    // no number where the text starts ("K", "abc", "")
  not_finite,      // a number out of a double's range, infinite or NaN
  unknown_unit,    // after the number a text that is no unit of UNITS
  wrong_quantity,  // a unit of another quantity than the one asked for
};

// A number as typed, read: in the SI unit of its quantity (per kilogram where
// per_kg), or as typed where it had no unit (unit empty). For a problem, the
// value is NaN; for wrong_quantity, `measures` is what the unit measures.
// unit views the text that was read.
struct TypedValue {
  double value = std::numeric_limits<double>::quiet_NaN();
  bool per_kg = false;
  std::string_view unit;
  Quantity measures = Quantity::ratio;
  UnitProblem problem = UnitProblem::ok;
};

// `text`, a decimal number (as C++'s from_chars reads it, with an optional
// leading '+') and straight after it, or after spaces, a unit of UNITS that
// measures `quantity`: "300K", "26.85C", "6MPa", "4.2e5Pa", "1atm",
// "0.5L/mol", "250kJ/kg", "1.2kJ/(kg*K)", "998 kg/m^3". A unit may also be
// written with a superscript or bare power (m³, m3), "°C" for degC, "l" for
// L, '.', '·' or a space for '*', and kJ/kg/K for kJ/(kg*K). A pure number
// takes no unit. Case counts: mPa is no MPa.
VDW_MODEL_EXPORT TypedValue read_typed_value(std::string_view text, Quantity quantity);

// Why `typed` was not read, in a user's words, for a value of `quantity`
// ("'bar' is a unit of pressure, not of temperature (K, degC, C)"); "" where
// it was.
VDW_MODEL_EXPORT std::string describe(const TypedValue& typed, Quantity quantity);

// A value read by read_typed_value (without a problem) as a reduced value of
// `quantity` for a fluid of these scales: one typed without a unit is taken
// in the si system. For the density that is 1/V, from which a pair takes
// V. NaN where the scales are not valid, a pure number included.
VDW_MODEL_EXPORT double reduced_value(const Scales& scales, Quantity quantity,
                                      const TypedValue& typed);

}  // namespace vdw
