// The model's characteristic curves in the P-T plane: the limits of
// mechanical stability (spinodals), the Joule-Thomson inversion curve and
// the Boyle curve.
//
// Each is a closed form in the units of the model's own critical point,
// t = 3B T, p = 9B^2 P, v = V / (3B), in which the equation of state is
// p = 8t / (3v - 1) - 3 / v^2 (its B is the double nearest 1/3, not 1/3
// itself, so those differ from T, P and V by a few parts in 1e17). With
// w = 1 / v:
// - spinodal, (dp/dv)_t = 0: 4t = w (3 - w)^2 and p = w^2 (3 - 2w);
// - inversion, t (dv/dt)_p = v: t = 3 (3 - w)^2 / 4 and
//   p = 24 sqrt(3t) - 12t - 27;
// - Boyle, (d(pv)/dv)_t = 0, which is (dZ/dP)_T = 0: t = 3 (3 - w)^2 / 8
//   and p = 3w (2 sqrt(8t/3) - 3).
#pragma once

#include "vdw/model/export.hpp"

namespace vdw {

// One state on a curve: reduced temperature, pressure and volume.
struct CurvePoint {
  double T, P, V;
};

// The two limits of mechanical stability at one temperature: the liquid's
// (the smaller volume) and the vapour's. Between them (dP/dV)_T > 0.
struct Spinodal {
  CurvePoint liquid, vapour;
};

// The temperature range of spinodal_at_temperature: that of the saturation
// curve (saturation.hpp).
constexpr double SPINODAL_T_LOWEST = 0.01;

// Both spinodal states at reduced temperature T.
// - SPINODAL_T_LOWEST <= T < 1: (dP/dV)_T = 0 at each, and
//   saturated liquid < liquid.V < vapour.V < saturated vapour: the
//   metastable liquid reaches from the saturated liquid's volume to the
//   liquid spinodal, the metastable vapour from the saturated vapour's down
//   to the vapour spinodal, and liquid.P < saturation pressure < vapour.P.
//   P and V within a few units in the last place of the exact values,
//   except that the liquid's P, which changes sign at T = 27/32, is within
//   a few units in the last place of its terms' size (1e-15 in absolute
//   terms) there. The liquid's P is negative below T = 27/32 and reaches -27 as T
//   goes to 0; the vapour's stays positive. Both T fields are the argument.
// - T >= 1, infinity included: the critical point (all fields 1) for both,
//   as saturation_at_temperature gives it.
// - T below SPINODAL_T_LOWEST (zero and negative included) or NaN: NaN in
//   every field.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT Spinodal spinodal_at_temperature(double T);

// The Joule-Thomson inversion curve's range, where its pressure is not
// negative: 3/4 <= t <= 27/4. At T = 0.75 the model's own t lies 2^-54
// relative below 3/4, and the pressure, -5e-16 there, is given as 0.
constexpr double INVERSION_T_LOWEST = 0.75;
constexpr double INVERSION_T_HIGHEST = 6.75;

// The state at reduced temperature T on the inversion curve, where the
// Joule-Thomson coefficient (dT/dP)_h is zero whatever the ideal-gas heat
// capacity: T (dV/dT)_P = V. Inside the curve (below its pressure) a
// throttled gas cools.
// - INVERSION_T_LOWEST <= T <= INVERSION_T_HIGHEST: P and V to a few units in
//   the last place. P rises from 0 at T = 0.75 (V = 0.5) to its greatest
//   value, 9, at T = 3 (V = 1), and falls back to 1.5e-15 at T = 6.75, where
//   V is 1.2e16: the curve ends in the ideal gas, at zero pressure and
//   infinite volume. Its lowest part, below T = 0.7787, lies in the
//   metastable liquid, between the saturation curve and the liquid spinodal.
// - Elsewhere, NaN included: NaN in every field.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT CurvePoint inversion_at_temperature(double T);
// Its pressure alone.
VDW_MODEL_EXPORT double inversion_pressure(double T);

// The Boyle curve's range, where its pressure is not negative:
// 27/32 <= t <= 27/8, t = 27/8 being the Boyle temperature, at which the
// second virial coefficient vanishes. At T = 27/32 the model's own t lies
// 2^-54 relative below its end, and the pressure, -3.7e-16 there, is given as 0.
constexpr double BOYLE_T_LOWEST = 0.84375;
constexpr double BOYLE_T_HIGHEST = 3.375;

// The state at reduced temperature T on the Boyle curve, where
// (dZ/dP)_T = 0: the isotherm's minimum of Z (or P V) over P.
// - BOYLE_T_LOWEST <= T <= BOYLE_T_HIGHEST: P and V to a few units in the
//   last place. P rises from 0 at T = 27/32, where the curve meets the
//   liquid spinodal (V = 2/3, P = 0: (dP/dV)_T = 0 there, so P V is
//   stationary too), to its greatest value 27/8 at T = 243/128, and falls
//   back to zero at the Boyle temperature, 27/8, where V grows without
//   bound (1.2e16 at T = 3.375). Its part from T = 27/32 up to 0.9627, where
//   it meets the saturation curve, is metastable liquid.
// - Elsewhere, NaN included: NaN in every field.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT CurvePoint boyle_at_temperature(double T);
// Its pressure alone.
VDW_MODEL_EXPORT double boyle_pressure(double T);

}  // namespace vdw
