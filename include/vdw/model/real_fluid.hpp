// A real fluid as the van der Waals model sees it: three constants in SI
// (Tc, Pc, M) that scale the reduced model, and the ideal gas's cv. The
// reduced model does not change; a real fluid's numbers are its numbers
// times the fluid's scales. This is the van der Waals approximation of the
// fluid, not the fluid: its critical compressibility factor is 3/8, where
// real fluids have about 0.29.
#pragma once

#include <array>
#include <string_view>

#include "vdw/model/export.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// The molar gas constant R, J/(mol K): CODATA 2018, exact since the SI's
// redefinition of 2019.
constexpr double GAS_CONSTANT = 8.314462618;

// A fluid's constants in SI: critical temperature Tc in K, critical
// pressure Pc in Pa, molar mass M in kg/mol. Every conversion between
// reduced and SI numbers takes them.
struct Scales {
  double Tc, Pc, M;
};

// Whether every function here gives numbers for `scales`: Tc, Pc and M each
// positive and finite. The others give NaN.
VDW_MODEL_EXPORT bool scales_are_valid(const Scales& scales);

// The van der Waals constants in SI: a = 27 R^2 Tc^2 / (64 Pc) in
// Pa m^6/mol^2 and b = R Tc / (8 Pc) in m^3/mol, so that
// P = R T / (V - b) - a / V^2 is the reduced equation of state times Pc.
VDW_MODEL_EXPORT double attraction_si(const Scales& scales);
VDW_MODEL_EXPORT double covolume_si(const Scales& scales);

// The model's critical molar volume Vc = 3 b, m^3/mol, which makes
// Pc Vc = (3/8) R Tc. A real fluid's own critical volume is smaller: the
// model's Vc is not it.
VDW_MODEL_EXPORT double critical_volume(const Scales& scales);

// One reduced unit of `quantity` in SI molar units: Tc (K), Pc (Pa), Vc
// (m^3/mol), R*Tc (J/mol), R (J/(mol K)), sqrt(R*Tc/M) (m/s), 1/Pc (1/Pa),
// 1/Tc (1/K), Tc/Pc (K/Pa), 1 for a pure number, and M/Vc (kg/m^3) for the
// density, whose reduced value is 1/V. NaN for scales that are not valid.
VDW_MODEL_EXPORT double unit_of(const Scales& scales, Quantity quantity);

// The most aliases a fluid of FLUIDS has room for.
constexpr int FLUID_ALIASES_MOST = 6;

// A fluid of the table, data/fluids.csv, as fluid_table.hpp holds it:
// - name, formula ("" for a mixture such as air), aliases (unused entries
//   ""), CAS number;
// - Tc in K, Pc in Pa, M in kg/mol, and cv, the ideal gas's isochoric heat
//   capacity at 298.15 K in R, each the double nearest the table's decimal;
// - the keys of the sources of Tc and Pc, of M and of cv, which
//   data/fluids-sources.md defines.
struct RealFluid {
  const char* name;
  const char* formula;
  std::array<const char*, FLUID_ALIASES_MOST> aliases;
  const char* cas;
  double Tc, Pc, M, cv;
  const char* source_critical;
  const char* source_M;
  const char* source_cv;
};

// The fluid's scales, and its model with the datum as reference (h = s = 0
// for the saturated liquid at T = Tc/2; reference_state.hpp gives others).
constexpr Scales scales_of(const RealFluid& fluid) { return {fluid.Tc, fluid.Pc, fluid.M}; }
constexpr Fluid model_of(const RealFluid& fluid) { return Fluid{fluid.cv}; }

// The fluid of FLUIDS (fluid_table.hpp) that `key` names, ignoring the case
// of ASCII letters: its name or an alias ("carbon dioxide", "R744"), or its
// formula where no other fluid has that formula ("CO2", "h2o"; not "C4H10",
// which n-butane and isobutane share). nullptr where none does, the empty
// key included. The table holds no key that names two fluids (its checks
// make sure).
VDW_MODEL_EXPORT const RealFluid* find_fluid(std::string_view key);

}  // namespace vdw
