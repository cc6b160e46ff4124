// States of the reduced van der Waals fluid from any two of T, P, V, u, h, s,
// x: every property of each, and its derivatives.
#pragma once

#include <array>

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
//   volume, or the vapour spinodal's <= V < Vg. Between the spinodals no state
//   is given (NoState::mechanically_unstable).
enum class Phase { liquid, vapour, two_phase, supercritical, metastable_liquid, metastable_vapour };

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
// constant pressure the temperature does not change there.
struct State {
  double T, P, V, u, h, s, g, a, Z, cv, cp, w, kappa_T, alpha_P, mu_JT, phi, x;
  Phase phase;
};

// States are given for SATURATION_T_LOWEST <= T <= STATE_T_MAX and
// SATURATION_P_LOWEST <= P <= STATE_P_MAX (the lowest ones are in
// saturation.hpp). Far beyond the highest, a liquid's volume comes closer to
// B than a double can tell apart. A metastable liquid's P may lie below the
// lowest, down to its spinodal's (negative below T = 27/32).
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
  // Added with the 21 pairs and the branches:
  mechanically_unstable,  // between the spinodals, where (dP/dV)_T > 0
  beyond_spinodal,        // on the branch asked for, past its spinodal
  outside_range,          // the second value outside [lowest, highest] (States) along the first
  pair_not_supported,     // not two different ones of T, P, V, u, h, s, x
  no_branch_for_pair,     // a Branch other than stable with a pair that takes none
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
// Of these seven, only (T, P) can have more than one state: below T = 1, at
// the saturation pressure, every volume from Vf to Vg. The other six fix at
// most one: V and x at a given T pick one point of the isotherm; at a given P,
// h and s grow with T (through the two-phase region with x); at a given s, h
// grows with P, since dh = T ds + ZC V dP. states_from (below) gives every
// pair, and every state of those that have more than one.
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
// a vapour, and the saturation pressure itself on_saturation_line: any P
// within SATURATION_ULPS units in the last place of
// saturation_at_temperature(T).P, which is that close to the exact one.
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

// The properties a pair is made of, and those a derivative is taken of: T, P,
// V, u, h, s, g, a and x (x in pairs only, g and a in derivatives only).
enum class Property { T, P, V, u, h, s, g, a, x };

// The most states one pair gives: along an isotherm h falls, then rises
// (its minimum is on the Joule-Thomson inversion curve), and along an
// isochore below V = 1 the quality rises, then falls. The most is four, for
// (u, h), where the vapour, mixtures and a liquid can share u and h; the
// list has room for twice as many.
constexpr int STATES_MOST = 8;

// Every state that a pair fixes, in order of increasing temperature, then
// volume. count == 0 with the reason in problem (never none then);
// lowest and highest are, for NoState::outside_range, the range the second
// value takes along the first (NaN otherwise). Unused entries are NaN.
struct States {
  std::array<State, STATES_MOST> states;
  int count;
  NoState problem;
  double lowest, highest;
};

// The state(s) at which `first` has the value a and `second` the value b, on
// `branch` (Branch::stable unless one is asked for): any two different ones of
// T, P, V, u, h, s, x, in either order (PAIRS lists them). Branches apply to
// the pairs PAIRS marks; any other refuses Branch::liquid and Branch::vapour
// with no_branch_for_pair. The states are those the pair's own function
// gives where there is one (state_from_TP and the others above), and the
// same digits. The others:
// - (T, u), (T, s) and (P, V) in closed form: V = A / (cv T + h0 - u),
//   V - B = exp(s - s0 - cv ln T) / ZC and T = (V - B) (ZC P + A / V^2);
// - (T, h): h = cv T + T V / (V - B) - 2 A / V + h0 is a quadratic in V,
//   whose two roots lie either side of h's least value on the isotherm;
// - (P, u) along the isobar, as (P, h);
// - V with u, h or s: the one-phase state in closed form (T from u, from h,
//   which is linear in T, or from s through a logarithm), or, where that
//   lies between the saturated volumes, the mixture of that V along the
//   saturation curve, where the value rises with T as it does along the
//   isochore;
// - x with V, u, h or s, and the mixtures of u with h or s: along the
//   saturation curve as a line in Lekner's parameter y, each of whose
//   points is a closed form, between its turning points (each line turns
//   at most once, and s with x twice);
// - u with h or s: the one-phase states of that u (a quadratic in V for h)
//   and the mixtures of that u, which lie on one stretch of the saturation
//   curve.
// Every state is found, to 1e-12 relative where the pair fixes it so well
// (the note above state_from_TP says where not); pairs_reference.py in the
// tests finds every state of 1,530 queries in 170-digit arithmetic and the
// tests hold the library to it. A value within its rounding of a saturated
// phase's gives that saturated state, x = 0 or 1 to the bit; where u or h
// differs from the ideal gas's (cv T or cp T) in its last digits only, in
// a vapour so thin, those digits fix the state.
// On the liquid's branch (T, P) and (P, V) take any pressure down to the
// liquid spinodal's, which below T = 27/32 is negative: a liquid under
// tension, as (T, V) gives it. On the stable and vapour branches a
// pressure not above zero is NoState::pressure_not_positive.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT States states_from(const Fluid& fluid, Property first, double a, Property second,
                                    double b, Branch branch = Branch::stable);

// One of the 21 pairs: its two properties (in the order the table lists them;
// states_from takes either), whether states_from accepts a Branch, the most
// states it gives, and how.
struct PairInfo {
  Property first, second;
  bool branches;
  int most_states;
  const char* how;
};

// Every pair of T, P, V, u, h, s and x, and what it gives:
//   pair    branch  states  how
//   T P     yes     1       volume on the isotherm; on the saturation curve
//                           only with a branch (x fixes the stable state)
//   T V     yes     1       direct
//   T u     yes     1       closed form
//   T h     yes     2       isotherm; h has a minimum on the inversion curve
//   T s     yes     1       closed form
//   T x     no      1       saturation curve, below T = 1
//   P V     yes     1       closed form for T
//   P u     no      1       isobar
//   P h     no      1       isobar
//   P s     no      1       isobar
//   P x     no      1       saturation curve, below P = 1
//   V u     no      1       isochore
//   V h     no      1       isochore
//   V s     no      1       isochore
//   V x     no      2       isochore below T = 1; x rises, then falls for V < 1
//   u h     no      4       states of that u; h - u = ZC P V turns on each part
//   u s     no      1       states of that u
//   u x     no      2       saturation curve
//   h s     no      1       isentrope
//   h x     no      2       saturation curve; hg has a maximum
//   s x     no      3       saturation curve; s turns twice for x above 1/2 and cv above
//                           0.9: sg falls or rises with T as cv is small or large
inline constexpr std::array<PairInfo, 21> PAIRS = {{
    {Property::T, Property::P, true, 1, "volume on the isotherm"},
    {Property::T, Property::V, true, 1, "direct"},
    {Property::T, Property::u, true, 1, "closed form"},
    {Property::T, Property::h, true, 2, "isotherm"},
    {Property::T, Property::s, true, 1, "closed form"},
    {Property::T, Property::x, false, 1, "saturation curve"},
    {Property::P, Property::V, true, 1, "closed form"},
    {Property::P, Property::u, false, 1, "isobar"},
    {Property::P, Property::h, false, 1, "isobar"},
    {Property::P, Property::s, false, 1, "isobar"},
    {Property::P, Property::x, false, 1, "saturation curve"},
    {Property::V, Property::u, false, 1, "isochore"},
    {Property::V, Property::h, false, 1, "isochore"},
    {Property::V, Property::s, false, 1, "isochore"},
    {Property::V, Property::x, false, 2, "isochore"},
    {Property::u, Property::h, false, 4, "states of that u"},
    {Property::u, Property::s, false, 1, "states of that u"},
    {Property::u, Property::x, false, 2, "saturation curve"},
    {Property::h, Property::s, false, 1, "isentrope"},
    {Property::h, Property::x, false, 2, "saturation curve"},
    {Property::s, Property::x, false, 3, "saturation curve"},
}};

// (dX/dY)_Z at a one-phase state (metastable included), for X, Y and Z among
// T, P, V, u, h, s, g and a, in the reduced units of State: the Jacobian
// method over (T, V), (dX/dY)_Z = d(X, Z)/d(T, V) / d(Y, Z)/d(T, V), from the
// residual Helmholtz energy's derivatives (helmholtz.hpp) and the fluid's cv.
// NaN for x or a repeated property where one is not allowed (Y == Z), for a
// two-phase state or one with a NaN field, and infinite or NaN where the
// Jacobian's denominator vanishes (the spinodal, the critical point).
// Thread-safe, no allocation.
VDW_MODEL_EXPORT double partial_derivative(const Fluid& fluid, const State& state, Property of,
                                           Property by, Property held);

// The second virial coefficient at reduced temperature T, in units of Vc:
// Z = 1 + B2 / V + ... at large V, B2 = B - A / T. It vanishes at the Boyle
// temperature A / B = 27/8 (BOYLE_T_HIGHEST in curves.hpp). NaN for T <= 0 or NaN.
VDW_MODEL_EXPORT double second_virial_coefficient(double T);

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
