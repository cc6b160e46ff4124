// Which van der Waals fluid, and from where its enthalpy and entropy are
// measured: the caloric half of the model, which the equation of state leaves
// open. Pressure, volume and the saturation curve do not depend on it.
#pragma once

#include <optional>

#include "vdw/model/export.hpp"

namespace vdw {

// The datum that enthalpy and entropy are measured from: the saturated
// liquid at T = 0.5, its pressure and volume those that
// saturation_at_temperature(DATUM_T) gives (whatever cv). Every fluid's
// state there, h0 and s0 zero, has h = s = +0.0 exactly: the datum's h and s
// are taken off in the same arithmetic that gives a state's.
constexpr double DATUM_T = 0.5;
constexpr double DATUM_P = 0x1.c74a3c1a2ec89p-6;   // 0.027788695043210274
constexpr double DATUM_VF = 0x1.a083f725ccdedp-2;  // 0.40675340812887734

// A value: copy it, compare its fields, hand one to each thread.
// - cv: the ideal-gas heat capacity at constant volume, in R, positive and
//   finite: 1.5 for a monatomic gas, 2.5 for a diatomic one, 3 for a rigid
//   polyatomic one. The ideal gas's cp is cv + 1.
// - h0, s0: added to every enthalpy (in R*Tc) and entropy (in R), measured
//   from the datum above: Fluid{cv} has h = s = 0 there, and so does every
//   surface's fluid of that cv. with_reference gives them for a state of
//   your choice.
struct Fluid {
  double cv = 1.5;
  double h0 = 0.0;
  double s0 = 0.0;
};

// Whether the functions that take `fluid` give numbers for it: cv positive
// and finite, h0 and s0 finite. Those functions give NaN (properties) or
// NoState::fluid_not_valid (states) for any other.
VDW_MODEL_EXPORT bool fluid_is_valid(const Fluid& fluid);

// `fluid` measured so that enthalpy(result, T, V) and entropy(result, T, V)
// are zero (properties.hpp); its own h0 and s0 play no part. Empty where the
// fluid is not valid, T or V is not finite, or (T, V) lies outside the
// domain of those functions (T <= 0, V <= B, a pressure not above zero).
// Plain negation of the values leaves rounding behind, a few units in the
// last place that print as -0.0000 where they are negative. So
// each offset is moved, by a few units in the last place of the terms it is
// added to, to the first value that makes its result exactly +0.0. Where
// the sums' rounding does not allow that (often), it is the first value
// that makes the result positive, which leaves about a unit in the last
// place of the sum's largest term, never a negative result.
// A State (state.hpp) at (T, V) computes h and s another way, which keeps
// its digits in a cold liquid: there they are near zero, not +0.0.
VDW_MODEL_EXPORT std::optional<Fluid> with_reference(const Fluid& fluid, double T, double V);

}  // namespace vdw
