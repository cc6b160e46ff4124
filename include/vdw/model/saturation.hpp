// Vapour-liquid equilibrium of the reduced van der Waals fluid.
#pragma once

namespace vdw {

// The lowest reduced temperature for which saturation_state gives a state.
// Below it the liquid root of the cubic loses precision and the two phases
// drift out of equilibrium: their fugacity coefficients differ by up to
// 3.4e-9 just below T = 0.49, 6e-9 at 0.45, 6e-8 at 0.40 and 4e-5 at 0.30,
// and at 0.20 the search sticks at the lower end of its pressure bracket.
constexpr double SATURATION_T_MIN = 0.5;

// Stores the saturation pressure P and the saturated liquid and vapour volumes
// Vf < Vg at reduced temperature T.
// - SATURATION_T_MIN <= T < 1: the equilibrium state, with B < Vf < Vg. P is
//   the saturation pressure to 2.7e-9 relative (the search's last bracket),
//   the pressures at (T, Vf) and (T, Vg) equal P to 1e-9, and the two
//   fugacity coefficients agree to 3.5e-9 (the bracket allows 2.7e-9; rounding
//   in the liquid root adds the rest near T = 0.5).
//   Within 1e-6 below T = 1 the two-phase band of pressures is narrower than
//   the search's last brackets: Vf and Vg then belong to an earlier trial
//   pressure, up to 2.7e-9 from P, and from about T = 1 - 4.4e-7 on, where
//   often no trial has two phases, they may be NaN while P is still sound.
// - T >= 1, infinity included: all three are 1, the critical point.
// - T < SATURATION_T_MIN, zero, negative or NaN: all three are NaN.
// Thread-safe: it reads nothing but its argument and the model constants.
void saturation_state(double T, double& P, double& Vf, double& Vg);

}  // namespace vdw
