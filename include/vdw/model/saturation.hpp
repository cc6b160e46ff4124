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
// The program's reports use it; saturation_at_temperature is the precise one.
void saturation_state(double T, double& P, double& Vf, double& Vg);

// A point of the saturation curve: temperature, pressure, and the volumes of
// the saturated liquid (Vf) and vapour (Vg).
struct Saturation {
  double T, P, Vf, Vg;
};

// The lowest temperature of saturation_at_temperature, and the saturation
// pressure there (the exact value rounded to a double). Lower, the vapour is
// thinner still than 7e-146 times the critical pressure, and below
// T = 0.0048 its pressure no longer fits a normal double: no saturation
// states are given there, nor any states (state.hpp).
constexpr double SATURATION_T_LOWEST = 0.01;
constexpr double SATURATION_P_LOWEST = 0x1.ca9401f76c960p-483;  // 7.17274665592661e-146

// How close saturation_at_temperature and saturation_at_pressure come to the
// exact saturation curve: within this many units in the last place of the
// exact value, in each of their fields.
constexpr int SATURATION_ULPS = 8;

// The saturation state at reduced temperature T, from the exact coexistence
// curve of the model (equal pressure and equal Gibbs energy of the phases,
// with the model's own constants, B included).
// - SATURATION_T_LOWEST <= T < 1: P, Vf and Vg within SATURATION_ULPS of the
//   exact values (against a computation in 60 to 210 digits at 2,900
//   temperatures, 1,114 of them in the tests, 5.2, 3.2 and 4.1 units at
//   most); B < Vf < Vg.
//   The returned T is the argument; at SATURATION_T_LOWEST, P is
//   SATURATION_P_LOWEST, so that saturation_at_pressure takes it.
// - T >= 1, infinity included: the critical point, all four fields 1.
// - T below SATURATION_T_LOWEST (zero and negative included) or NaN: NaN in
//   every field.
// Thread-safe, no allocation; some 58 times faster than saturation_state
// (bench/model_bench.cpp, docs/performance.md).
Saturation saturation_at_temperature(double T);

// The saturation state at reduced pressure P: the same curve, found from its
// pressure.
// - SATURATION_P_LOWEST <= P < 1: T, Vf and Vg within SATURATION_ULPS of the
//   exact values (at the exact pressures of those temperatures rounded to
//   doubles, 3.0, 3.2 and 3.8 units at most); P is the argument.
// - P >= 1, infinity included: the critical point, all four fields 1.
// - P below SATURATION_P_LOWEST (zero and negative included) or NaN: NaN in
//   every field.
// Thread-safe, no allocation.
Saturation saturation_at_pressure(double P);

}  // namespace vdw
