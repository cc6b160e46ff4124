// Reference states of a real fluid: where its enthalpy and entropy are
// measured from, as users of real-fluid tools know them. Each is a state of
// the van der Waals model of the fluid (its saturation curve, not the real
// fluid's), so a reference fixes where the numbers start, not that they
// agree with the real fluid's tables.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "vdw/model/export.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/real_fluid.hpp"

namespace vdw {

// - datum: h = s = 0 for the saturated liquid at T = Tc/2 (fluid.hpp's
//   datum), the reduced model's own and every surface's default.
// - nbp: h = s = 0 for the saturated liquid at NBP_PRESSURE.
// - iir: h = IIR_ENTHALPY, s = IIR_ENTROPY for the saturated liquid at
//   IIR_TEMPERATURE.
// - ashrae: h = s = 0 for the saturated liquid at ASHRAE_TEMPERATURE.
enum class Reference { datum, nbp, iir, ashrae };

constexpr double NBP_PRESSURE = 101325;        // Pa
constexpr double IIR_TEMPERATURE = 273.15;     // K, 0 degC
constexpr double IIR_ENTHALPY = 200e3;         // J/kg
constexpr double IIR_ENTROPY = 1e3;            // J/(kg K)
constexpr double ASHRAE_TEMPERATURE = 233.15;  // K, -40 degC

// A reference as the surfaces name and explain it.
struct ReferenceInfo {
  Reference reference;
  const char* name;
  const char* meaning;
};

// Every reference, in the order of the enum.
inline constexpr std::array<ReferenceInfo, 4> REFERENCES = {{
    {Reference::datum, "datum", "h = s = 0 for the saturated liquid at T = Tc/2"},
    {Reference::nbp, "nbp", "h = s = 0 for the saturated liquid at 101325 Pa"},
    {Reference::iir, "iir", "h = 200 kJ/kg, s = 1 kJ/(kg*K) for the saturated liquid at 0 degC"},
    {Reference::ashrae, "ashrae", "h = s = 0 for the saturated liquid at -40 degC"},
}};

constexpr const char* reference_name(Reference reference) {
  return REFERENCES[static_cast<int>(reference)].name;
}

// The reference that `name` names, ignoring the case of ASCII letters
// ("IIR", "nbp"), or none.
constexpr std::optional<Reference> reference_named(std::string_view name) {
  const auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (const ReferenceInfo& info : REFERENCES) {
    const std::string_view own = info.name;
    if (own.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < own.size(); ++i) same = same && folded(name[i]) == own[i];
    if (same) return info.reference;
  }
  return std::nullopt;
}

// Why a fluid has no such reference state.
enum class NoReference {
  ok,
  fluid_not_valid,                 // cv not positive and finite
  scales_not_valid,                // Tc, Pc or M not positive and finite
  critical_temperature_not_above,  // Tc at or below the reference's temperature
  critical_pressure_not_above,     // Pc at or below the reference's pressure
  below_lowest,                    // the reference's point below the model's lowest states
};

// The fluid measured from a reference, or (reason != ok) Fluid{} and why not.
struct ReferencedFluid {
  Fluid fluid;
  NoReference reason = NoReference::ok;
};

// The model's fluid of cv, for a real fluid of these scales, measured from
// `reference`: h0 and s0 such that the State at the reference's point (the
// pair (T, x = 0), or (P, x = 0) for nbp, as state_from finds it) has the
// reference's h and s, converted to reduced units as from_units does
// (units.hpp). That state's h and s are exactly those values, rounded, where
// the sums of a State allow it (a zero then +0.0, as for every fluid of
// FLUIDS), else the least value above them, a few units in the last place of
// the terms the sums add: never a negative zero or a -0.0000 printed. In
// kJ/kg, iir's are 200 and 1 within a few units in the last place.
// datum gives Fluid{cv} and needs no scales.
VDW_MODEL_EXPORT ReferencedFluid referenced_fluid(const Scales& scales, double cv,
                                                  Reference reference);

// The reason in a user's words, as a command line prints it after
// "vdw-thermo: no reference state iir for argon: ": "the model has no liquid
// at 0 degC: its critical temperature lies at or below it". "" for ok.
VDW_MODEL_EXPORT std::string describe(NoReference reason, Reference reference);

}  // namespace vdw
