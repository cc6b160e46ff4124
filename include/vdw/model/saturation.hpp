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

// How close saturation_at_temperature and saturation_at_pressure come to the
// exact saturation curve: within this many units in the last place of the
// exact value, in each of their fields.
constexpr int SATURATION_ULPS = 8;

// The saturation state at reduced temperature T, from the exact coexistence
// curve of the model (equal pressure and equal Gibbs energy of the phases,
// with the model's own constants, B included).
// - SATURATION_T_LOWEST <= T < 1: P, Vf and Vg within SATURATION_ULPS of the
//   exact values; B < Vf < Vg.
//   The returned T is the argument; at SATURATION_T_LOWEST, P is
//   SATURATION_P_LOWEST, so that saturation_at_pressure takes it.
// - T >= 1, infinity included: the critical point, all four fields 1.
// - T below SATURATION_T_LOWEST (zero and negative included) or NaN: NaN in
//   every field.
// Thread-safe, no allocation; some 75 times faster than the fixed-step search
// of the program's bare run (bench/model_bench.cpp, docs/performance.md).
VDW_MODEL_EXPORT Saturation saturation_at_temperature(double T);

// The saturation state at reduced pressure P: the same curve, found from its
// pressure.
// - SATURATION_P_LOWEST <= P < 1: T, Vf and Vg within SATURATION_ULPS of the
//   exact values; P is the argument.
// - P >= 1, infinity included: the critical point, all four fields 1.
// - P below SATURATION_P_LOWEST (zero and negative included) or NaN: NaN in
//   every field.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT Saturation saturation_at_pressure(double P);

}  // namespace vdw
