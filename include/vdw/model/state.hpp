// States of the reduced van der Waals fluid from any two of T, P, V, h, s, x.
#pragma once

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
enum class Phase { liquid, vapour, two_phase, supercritical };

// Temperature, pressure, volume, enthalpy and entropy (of the fluid the state
// was asked for, offsets included), and the quality x, the vapour's share of the mass: NaN outside
// the two-phase region.
struct State {
  double T, P, V, h, s, x;
  Phase phase;
};

// States are given for SATURATION_T_LOWEST <= T <= STATE_T_MAX and
// SATURATION_P_LOWEST <= P <= STATE_P_MAX (the lowest ones are in
// saturation.hpp). Far beyond the highest, a liquid's volume comes closer to
// B than a double can tell apart.
constexpr double STATE_T_MAX = 1e6;
constexpr double STATE_P_MAX = 1e6;

// Why a pair gives no state, or more than one. "The state's" T or P is the
// one the state would have, where the pair does not give it.
enum class NoState {
  none,                          // one state, and the result holds it
  not_finite,                    // a value is NaN or infinite
  temperature_below_lowest,      // T, given or the state's, below SATURATION_T_LOWEST
  temperature_above_highest,     // T, given or the state's, above STATE_T_MAX
  pressure_not_positive,         // the given P is zero or negative
  pressure_below_lowest,         // P, given or the state's, below SATURATION_P_LOWEST
  pressure_above_highest,        // P, given or the state's, above STATE_P_MAX
  volume_not_above_covolume,     // V <= B: V must exceed 1/3
  quality_outside_0_1,           // x below 0 or above 1
  no_two_phases_at_temperature,  // x with T >= 1: no two phases at or above the critical T
  no_two_phases_at_pressure,     // x with P >= 1: none at or above the critical pressure
  on_saturation_line,            // (T, P) on the saturation curve, where V is not fixed (give x)
  h_below_lowest_at_pressure,    // h below that at the given P and SATURATION_T_LOWEST
  s_below_lowest_at_pressure,    // s below that at the given P and SATURATION_T_LOWEST
  h_below_lowest_at_entropy,     // h below that at the given s and SATURATION_T_LOWEST
  fluid_not_valid,  // the fluid's cv is not positive and finite, or h0 or s0 not finite
};

// The state, or (problem != none) NaN in every number of it, with a phase
// that means nothing, and the reason.
struct StateResult {
  State state;
  NoState problem;
};

// Each function takes the fluid, then the two values its name says, in that
// order. A pair with no state in the range above gives the reason: first for
// the fluid and the values themselves, then for the state they would fix.
// The fluid decides h and s, and where h or s is given, which state they
// fix; T, P, V and x do not depend on it.
//
// Only (T, P) can have more than one state: below T = 1, at the saturation
// pressure, every volume from Vf to Vg. The other pairs fix at most one:
// V and x at a given T pick one point of the isotherm; at a given P, h and s
// grow with T (through the two-phase region with x); at a given s, h grows
// with P, since dh = T ds + ZC V dP.
//
// Two-phase states mix the saturated liquid and vapour of
// saturation_at_temperature (given T) or saturation_at_pressure (given P):
// V, h and s are (1 - x) times the liquid's plus x times the vapour's.
//
// A state's h and s come from T, P and V - B as (cv T + ZC P V - A / V) + h0
// and (cv ln T + ln(ZC (V - B))) + s0, the same model as enthalpy(fluid, T, V)
// and entropy(fluid, T, V) but without the pressure at (T, V), which in a
// cold liquid is lost in the rounding of its two terms. Where those functions
// are well conditioned (vapour, supercritical) the two agree to 1e-15, not to
// the bit. So for the fluid with_reference(fluid, T0, V0) the state at
// (T0, V0) has h and s near zero rather than +0.0 (8.9e-16 and 0 for the
// saturated liquid at T = 0.5): printed to a few decimals, a value that
// rounds to zero wants its sign dropped.
//
// Found again from another of its pairs, a state comes back to 1e-12
// relative wherever that pair fixes it so well. Some do not: in a liquid
// neither V nor (h, s) fixes P (at T = 0.3 and P = 0.01 one unit in the last
// place of V moves P by 1e-14), and near zero pressure (h, s) does not fix
// even T, since there h hardly changes along an isentrope; an enthalpy of
// 1e5 (a liquid at P = 1e6) fixes T only to its rounding, 1e-11; and at low
// T neither h nor s fixes x to better than 1e-17, which moves V by 1e-4
// when Vg is 1e13 times Vf.
//
// Thread-safe, no allocation.

// Below T = 1 a P above the saturation pressure gives a liquid, one below it
// a vapour, and the saturation pressure itself (saturation_at_temperature(T).P,
// to the bit) on_saturation_line.
VDW_MODEL_EXPORT StateResult state_from_TP(const Fluid& fluid, double T, double P);

// Below T = 1 a V from Vf to Vg gives a two-phase state at the saturation
// pressure. The pressure at (T, V) is the difference of two terms, whose
// rounding can put it on the wrong side of the saturation pressure within a
// few units in the last place of Vf or Vg: there P is the saturation
// pressure, the state saturated to the precision V carries. Likewise in
// state_from_hs, whose V comes from s.
VDW_MODEL_EXPORT StateResult state_from_TV(const Fluid& fluid, double T, double V);

// T below 1.
VDW_MODEL_EXPORT StateResult state_from_Tx(const Fluid& fluid, double T, double x);

// P below 1. At SATURATION_P_LOWEST the state's T may lie a rounding below
// SATURATION_T_LOWEST.
VDW_MODEL_EXPORT StateResult state_from_Px(const Fluid& fluid, double P, double x);

VDW_MODEL_EXPORT StateResult state_from_Ph(const Fluid& fluid, double P, double h);

VDW_MODEL_EXPORT StateResult state_from_Ps(const Fluid& fluid, double P, double s);

VDW_MODEL_EXPORT StateResult state_from_hs(const Fluid& fluid, double h, double s);

}  // namespace vdw
