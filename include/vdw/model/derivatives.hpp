// Derivatives at a state: any first partial derivative of the state's
// properties, and the second virial coefficient, the slope of Z over 1/V at
// zero density.
#pragma once

#include "vdw/model/export.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// (dX/dY)_Z at a one-phase state (metastable included), for X, Y and Z among
// T, P, V, u, h, s, g and a, in the reduced units of State: the Jacobian
// method over (T, V), (dX/dY)_Z = d(X, Z)/d(T, V) / d(Y, Z)/d(T, V), from the
// residual Helmholtz energy's derivatives (helmholtz.hpp) and the fluid's cv.
// NaN for x or a repeated property where one is not allowed (Y == Z), for a
// two-phase or unstable state or one with a NaN field. Where (dP/dV)_T is
// zero to within its rounding (the spinodals, the critical point) it is
// taken as the limit from the stable side, -0.0, as a State's cp is: a
// derivative over it is then infinite (cp as (dh/dT)_P is +infinity), or
// NaN where its numerator vanishes too.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT double partial_derivative(const Fluid& fluid, const State& state, Property of,
                                           Property by, Property held);

// The second virial coefficient at reduced temperature T, in units of Vc:
// Z = 1 + B2 / V + ... at large V, B2 = B - A / T. It vanishes at the Boyle
// temperature A / B = 27/8 (BOYLE_T_HIGHEST in curves.hpp). NaN for T <= 0 or NaN.
VDW_MODEL_EXPORT double second_virial_coefficient(double T);

}  // namespace vdw
