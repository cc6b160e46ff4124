// A state of the reduced van der Waals fluid: where it lies (Phase, Branch)
// and every property of it (State), with the saturated phases a two-phase
// state is a mixture of.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "vdw/model/export.hpp"
#include "vdw/model/fluid.hpp"

namespace vdw {

// Where a state lies.
// - supercritical: T >= 1, at any pressure; at and above the critical
//   temperature there is no telling liquid from vapour.
// - Below T = 1, against the saturation state at T (saturation_at_temperature):
//   liquid where V < Vf, which is where P is above the saturation pressure;
//   vapour where V > Vg, P below it; two_phase where Vf <= V <= Vg, the
//   saturated liquid (x = 0) and vapour (x = 1) included. A state below T = 1
//   and above the critical pressure is a liquid.
// - metastable_liquid, metastable_vapour: asked for on a Branch, the one
//   phase between the saturated volume and its spinodal (spinodal_at_temperature
//   in curves.hpp, the spinodal included): Vf < V <= the liquid spinodal's
//   volume, or the vapour spinodal's <= V < Vg.
// - unstable: between the spinodals, below T = 1, where (dP/dV)_T > 0: the
//   stretch of an isotherm's van der Waals loop that no fluid stays in. No
//   pair gives such a state (NoState::mechanically_unstable); the diagrams
//   draw it on their loops. Its P, V, u, h, s, g, a, Z, cv and phi are the
//   equation of state's at its T and V; cp, w, kappa_T, alpha_P and mu_JT
//   are NaN: held at constant pressure, no physical state is there.
enum class Phase {
  liquid,
  vapour,
  two_phase,
  supercritical,
  metastable_liquid,
  metastable_vapour,
  unstable,
};

// Every phase, in the order of the enum.
inline constexpr std::array<Phase, 7> PHASES = {
    Phase::liquid,
    Phase::vapour,
    Phase::two_phase,
    Phase::supercritical,
    Phase::metastable_liquid,
    Phase::metastable_vapour,
    Phase::unstable,
};

// The phase's name as every surface writes it: "liquid", "vapour",
// "two-phase", "supercritical", "metastable liquid", "metastable vapour" or
// "unstable".
constexpr const char* phase_name(Phase phase) {
  constexpr const char* names[] = {
      "liquid",  "vapour", "two-phase", "supercritical", "metastable liquid", "metastable vapour",
      "unstable"};
  return names[static_cast<int>(phase)];
}

// The phase that `name` names, or none.
constexpr std::optional<Phase> phase_named(std::string_view name) {
  for (const Phase phase : PHASES) {
    if (name == phase_name(phase)) return phase;
  }
  return std::nullopt;
}

// Which states a pair may give below T = 1.
// - stable: the stable state, two-phase between the saturated volumes.
// - liquid: the liquid's branch of the isotherm, from the highest pressure
//   down to the liquid spinodal: stable liquid, then metastable liquid
//   (superheated, or under tension where its pressure is negative).
// - vapour: the vapour's branch, from the vapour spinodal to the lowest
//   pressure: metastable (subcooled) vapour, then stable vapour.
// At and above T = 1 every branch is the one supercritical state.
enum class Branch { stable, liquid, vapour };

// A state's properties, in reduced units: T in Tc, P in Pc, V in Vc, energies
// (u, h, g, a) in R*Tc, entropy and heat capacities in R, per mole.
// - u, h, s, g, a: internal energy, enthalpy, entropy, Gibbs and Helmholtz
//   energies, with the fluid's offsets h0 (in u, h, g, a) and s0 (in s, g, a):
//   h = u + ZC P V, g = h - T s, a = u - T s.
// - Z = ZC P V / T, the compressibility factor.
// - cv, cp: heat capacities at constant volume and pressure. In the two-phase
//   region cv is the mixture's along its isochore, latent heat included: it is
//   larger than the one phase's cv at the same T and V, and jumps down where
//   an isochore leaves the dome.
// - w: the speed of sound, in units of sqrt(R*Tc/M) for molar mass M: the
//   ideal gas's is sqrt((cp/cv) T).
// - kappa_T = -(dV/dP)_T / V in 1/Pc; alpha_P = (dV/dT)_P / V in 1/Tc;
//   mu_JT = (dT/dP)_h in Tc/Pc, the Joule-Thomson coefficient.
// - phi: the fugacity coefficient, NaN where P is not positive (a liquid under
//   tension); in the two-phase region that of both saturated phases.
// - x: the quality, the vapour's share of the mass: NaN outside the two-phase
//   region.
// In the two-phase region cp, w, kappa_T, alpha_P and mu_JT are NaN: at
// constant pressure the temperature does not change there. cp, kappa_T and
// alpha_P are positive in every state that is not unstable, and +infinity
// where (dP/dV)_T is zero to within its rounding: at the critical point and
// on the spinodals (and a rounding of V past them); w and mu_JT are finite
// there, mu_JT = ZC (V - B).
struct State {
  double T, P, V, u, h, s, g, a, Z, cv, cp, w, kappa_T, alpha_P, mu_JT, phi, x;
  Phase phase;
};

// What a number measures, which fixes its unit in each unit system
// (units.hpp) and how it scales with a real fluid's constants (real_fluid.hpp).
// - ratio: a pure number (Z, phi, x).
// - temperature in Tc, pressure in Pc, volume (molar) in Vc.
// - energy (u, h, g, a, molar) in R*Tc; entropy (s, and the heat capacities
//   cv and cp, molar) in R.
// - speed (w) in sqrt(R*Tc/M); compressibility (kappa_T) in 1/Pc; expansivity
//   (alpha_P) in 1/Tc; joule_thomson (mu_JT) in Tc/Pc.
// - density: no field of a State. Its reduced value is 1/V, in 1/Vc; in any
//   other unit system it is the mass density.
enum class Quantity {
  ratio,
  temperature,
  pressure,
  volume,
  energy,
  entropy,
  speed,
  compressibility,
  expansivity,
  joule_thomson,
  density,
};

// Every quantity, in the order of the enum.
inline constexpr std::array<Quantity, 11> QUANTITIES = {
    Quantity::ratio,       Quantity::temperature,   Quantity::pressure, Quantity::volume,
    Quantity::energy,      Quantity::entropy,       Quantity::speed,    Quantity::compressibility,
    Quantity::expansivity, Quantity::joule_thomson, Quantity::density,
};

// The quantity's name as the reasons write it: "pure number",
// "temperature", "pressure", "molar volume", "energy", "entropy",
// "speed", "compressibility", "expansivity", "Joule-Thomson coefficient" or
// "density".
constexpr const char* quantity_name(Quantity quantity) {
  constexpr const char* names[] = {
      "pure number", "temperature", "pressure",        "molar volume", "energy",
      "entropy",     "speed",       "compressibility", "expansivity",  "Joule-Thomson coefficient",
      "density"};
  return names[static_cast<int>(quantity)];
}

// One number of a State: its name (as the fields above, and as the
// command line's CSV and JSON call it), its unit in reduced form ("Tc",
// "R*Tc", "" for a pure number), what it means, in a short phrase a user
// reads, where a State holds it, and what it measures.
struct StateField {
  const char* name;
  const char* unit;
  const char* meaning;
  double State::*value;
  Quantity quantity;
};

// Every number of a State, in the order of its fields.
inline constexpr std::array<StateField, 17> STATE_FIELDS = {{
    {"T", "Tc", "temperature", &State::T, Quantity::temperature},
    {"P", "Pc", "pressure", &State::P, Quantity::pressure},
    {"V", "Vc", "molar volume", &State::V, Quantity::volume},
    {"u", "R*Tc", "internal energy", &State::u, Quantity::energy},
    {"h", "R*Tc", "enthalpy", &State::h, Quantity::energy},
    {"s", "R", "entropy", &State::s, Quantity::entropy},
    {"g", "R*Tc", "Gibbs energy", &State::g, Quantity::energy},
    {"a", "R*Tc", "Helmholtz energy", &State::a, Quantity::energy},
    {"Z", "", "compressibility factor", &State::Z, Quantity::ratio},
    {"cv", "R", "heat capacity at constant volume", &State::cv, Quantity::entropy},
    {"cp", "R", "heat capacity at constant pressure", &State::cp, Quantity::entropy},
    {"w", "sqrt(R*Tc/M)", "speed of sound", &State::w, Quantity::speed},
    {"kappa_T", "1/Pc", "isothermal compressibility", &State::kappa_T, Quantity::compressibility},
    {"alpha_P", "1/Tc", "thermal expansion coefficient", &State::alpha_P, Quantity::expansivity},
    {"mu_JT", "Tc/Pc", "Joule-Thomson coefficient", &State::mu_JT, Quantity::joule_thomson},
    {"phi", "", "fugacity coefficient", &State::phi, Quantity::ratio},
    {"x", "", "quality, the vapour's share of the mass", &State::x, Quantity::ratio},
}};

// The saturated liquid (x = 0, phase liquid) and vapour (x = 1, phase vapour)
// that a two-phase state is a mixture of, each with every one-phase property
// (cp, w and the others finite on each side of the dome). Found again from
// the state's T, so that for a state found from P their P is the saturation
// pressure at that T, 1e-15 relative from the state's own. For a state that
// is not two-phase, or a fluid not valid, every number is NaN.
struct SaturatedPhases {
  State liquid, vapour;
};
VDW_MODEL_EXPORT SaturatedPhases saturated_phases(const Fluid& fluid, const State& state);

}  // namespace vdw
