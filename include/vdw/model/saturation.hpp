// Vapour-liquid equilibrium of the reduced van der Waals fluid.
#pragma once

#include "vdw/model/export.hpp"

namespace vdw {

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

// The saturation state at reduced temperature T, from the exact coexistence
// curve of the model (equal pressure and equal Gibbs energy of the phases,
// with the model's own constants, B included).
// - SATURATION_T_LOWEST <= T < 1: P, Vf and Vg within 1e-13 relative of the
//   exact values up to T = 0.9999, and within 1e-10 closer to the critical
//   point (the tests, at 102 temperatures, find 3.6e-15 and 4.4e-16 at
//   most); B < Vf < Vg. The returned T is the argument.
// - T >= 1, infinity included: the critical point, all four fields 1.
// - T below SATURATION_T_LOWEST (zero and negative included) or NaN: NaN in
//   every field.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT Saturation saturation_at_temperature(double T);

// The saturation state at reduced pressure P: the same curve, found from its
// pressure.
// - SATURATION_P_LOWEST <= P < 1: T, Vf and Vg to the same bounds as
//   saturation_at_temperature gives for that T (1e-13 relative up to
//   T = 0.9999, 1e-10 above); P is the argument.
// - P >= 1, infinity included: the critical point, all four fields 1.
// - P below SATURATION_P_LOWEST (zero and negative included) or NaN: NaN in
//   every field.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT Saturation saturation_at_pressure(double P);

}  // namespace vdw
