// States from any two of T, P, V, u, h, s and x: the pairs, the states each
// fixes, and why a pair gives none.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>

#include "vdw/model/export.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// The properties a pair is made of, and those a derivative is taken of: T, P,
// V, u, h, s, g, a and x (x in pairs only, g and a in derivatives only).
enum class Property { T, P, V, u, h, s, g, a, x };

// The letter that names a property, in the pairs, the derivatives and
// `vdw-thermo state`: 'T', 'P', 'V', 'u', 'h', 's', 'g', 'a' or 'x'.
constexpr char property_letter(Property property) {
  constexpr char letters[] = {'T', 'P', 'V', 'u', 'h', 's', 'g', 'a', 'x'};
  return letters[static_cast<int>(property)];
}

// The property that `letter` names, or none.
constexpr std::optional<Property> property_named(char letter) {
  for (const Property property : {Property::T, Property::P, Property::V, Property::u, Property::h,
                                  Property::s, Property::g, Property::a, Property::x}) {
    if (property_letter(property) == letter) return property;
  }
  return std::nullopt;
}

// Why a pair gives no state. "The state's" T or P is the one the state
// would have, where the pair does not give it.
enum class NoState {
  ok,                            // the pair gives its states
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
  fluid_not_valid,        // the fluid's cv is not positive and finite, or h0 or s0 not finite
  mechanically_unstable,  // between the spinodals, where (dP/dV)_T > 0
  beyond_spinodal,        // on the branch asked for, past its spinodal
  outside_range,          // the second value outside [lowest, highest] along the first
  pair_not_supported,     // not two different ones of T, P, V, u, h, s, x
  no_branch_for_pair,     // a Branch other than stable with a pair that takes none
  search_not_converged,   // the search for the state ran out of steps: a fault, never expected
};

// States are given for SATURATION_T_LOWEST <= T <= STATE_T_MAX and
// SATURATION_P_LOWEST <= P <= STATE_P_MAX (the lowest ones are in
// saturation.hpp). Far beyond the highest, a liquid's volume comes closer to
// B than a double can tell apart. A metastable liquid's P may lie below the
// lowest, down to its spinodal's (negative below T = 27/32).
constexpr double STATE_T_MAX = 1e6;
constexpr double STATE_P_MAX = 1e6;

// The values one input may take, as data a surface reads and prints: from
// lowest to highest, each end included or not, and each end as the reasons
// print it ("" for an end at infinity).
struct Bounds {
  double lowest, highest;
  bool lowest_included, highest_included;
  const char* lowest_text;
  const char* highest_text;
};

// The bounds of a property given in a pair (and of a diagram's lines of
// it): T from SATURATION_T_LOWEST to STATE_T_MAX; P from SATURATION_P_LOWEST
// to STATE_P_MAX; V above the co-volume B; x from 0 to 1; u, h, s (and g
// and a) any finite number, whose range depends on the other value of the
// pair (NoState::outside_range gives it).
constexpr Bounds bounds_of(Property property) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  switch (property) {
    case Property::T:
      return {SATURATION_T_LOWEST, STATE_T_MAX, true, true, "0.01", "1e6"};
    case Property::P:
      return {SATURATION_P_LOWEST, STATE_P_MAX, true, true, "7.17e-146", "1e6"};
    case Property::V:
      return {COVOLUME, infinity, false, false, "1/3", ""};
    case Property::x:
      return {0, 1, true, true, "0", "1"};
    default:
      return {-infinity, infinity, false, false, "", ""};
  }
}

// The bounds of a fluid's cv (fluid_is_valid): positive and finite.
inline constexpr Bounds CV_BOUNDS = {0, std::numeric_limits<double>::infinity(), false, false, "0",
                                     ""};

// Why `value`, given as `property` in a pair, gives no state whatever the
// other value, as states_from says it: NoState::not_finite,
// temperature_below_lowest, temperature_above_highest,
// pressure_not_positive, pressure_below_lowest, pressure_above_highest,
// volume_not_above_covolume or quality_outside_0_1; NoState::ok within
// bounds_of(property).
VDW_MODEL_EXPORT NoState check_given(Property property, double value);

// What a pair answered, as much as its words need: the reason, the pair (in
// the order of PAIRS where it is one of them, else as given), and for
// NoState::outside_range the range the second value takes along the first,
// where one was found (NaN otherwise).
struct Refusal {
  NoState reason = NoState::ok;
  Property first = Property::T;
  Property second = Property::T;
  double lowest = std::numeric_limits<double>::quiet_NaN();
  double highest = std::numeric_limits<double>::quiet_NaN();
};

// The reason in a user's words, as `vdw-thermo state` prints it after "no
// state with T=0.9 and V=0.2: ": "V must exceed 1/3", "its temperature would
// lie below T = 0.01, where the model's states end", "h lies outside the
// range it takes at that T, 0.113 to 3.04", ... Whether a bound is the given
// value's or the state's follows from the pair. "" for NoState::ok.
// Bounds are printed as printed_bound gives them.
VDW_MODEL_EXPORT std::string describe(const Refusal& refusal);

// `bound` to three significant digits, as a user would type it: "0.01",
// "7.17e-146", "1e6".
VDW_MODEL_EXPORT std::string printed_bound(double bound);

// The pressure a user means by P: SATURATION_P_LOWEST where P lies from
// that bound as printed_bound prints it, 7.17e-146, up to the bound itself
// (which the printed form rounds down), so that the lowest pressure a reason
// names, typed back, gives states; P itself otherwise.
VDW_MODEL_EXPORT double typed_pressure(double P);

// The state, or (problem.reason != ok) NaN in every number of it, with a
// phase that means nothing, and the reason.
struct StateResult {
  State state;
  Refusal problem;
};

// The most states one pair gives: along an isotherm h falls, then rises
// (its minimum is on the Joule-Thomson inversion curve), and along an
// isochore below V = 1 the quality rises, then falls. The most is four, for
// (u, h), where the vapour, mixtures and a liquid can share u and h; the
// list has room for twice as many.
constexpr int STATES_MOST = 8;

// Every state that a pair fixes, in order of increasing temperature, then
// volume. count == 0 with the reason in problem (never ok then). Unused
// entries are NaN.
struct States {
  std::array<State, STATES_MOST> states;
  int count;
  Refusal problem;
};

// The state(s) at which `first` has the value a and `second` the value b, on
// `branch` (Branch::stable unless one is asked for): any two different ones of
// T, P, V, u, h, s, x, in either order (PAIRS lists them). Branches apply to
// the pairs PAIRS marks; any other refuses Branch::liquid and Branch::vapour
// with no_branch_for_pair. A pair with no state in the range above gives the
// reason: first for the fluid and the values themselves, then for the state
// they would fix. The fluid decides h and s, and where h or s is given,
// which state they fix; T, P, V and x do not depend on it.
//
// How each pair finds its states:
// - (T, P): the volume on the isotherm. Below T = 1 a P above the
//   saturation pressure gives a liquid, one below it a vapour, and the
//   saturation pressure itself on_saturation_line: any P within
//   SATURATION_ULPS units in the last place of saturation_at_temperature(T).P,
//   which is that close to the exact one.
// - (T, V): direct. Below T = 1 a V from Vf to Vg gives a two-phase state at
//   the saturation pressure. The pressure at (T, V) is the difference of two
//   terms, whose rounding can put it on the wrong side of the saturation
//   pressure within a few units in the last place of Vf or Vg: there P is
//   the saturation pressure, the state saturated to the precision V
//   carries. Likewise for (h, s), whose V comes from s.
// - (T, x) below T = 1, (P, x) below P = 1: the saturation curve. At
//   SATURATION_P_LOWEST the state's T may lie a rounding below
//   SATURATION_T_LOWEST.
// - (P, h), (P, s): along the isobar, each one state: at a given P, h and s
//   grow with T (through the two-phase region with x). (h, s): along the
//   isentrope, one state: at a given s, h grows with P, since
//   dh = T ds + ZC V dP.
// - (T, u), (T, s) and (P, V) in closed form: V = A / (cv T + h0 - u),
//   V - B = exp(s - s0 - cv ln T) / ZC and T = (V - B) (ZC P + A / V^2)
//   (h0 and s0 as measured from the datum);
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
// (the note below says where not). A value within its rounding of a
// saturated phase's gives that saturated state, x = 0 or 1 to the bit;
// where u or h differs from the ideal gas's (cv T or cp T) in its last
// digits only, in a vapour so thin, those digits fix the state.
// On the liquid's branch (T, P) and (P, V) take any pressure down to the
// liquid spinodal's, which below T = 27/32 is negative: a liquid under
// tension, as (T, V) gives it. On the stable and vapour branches a
// pressure not above zero is NoState::pressure_not_positive.
// Two-phase states mix the saturated liquid and vapour of
// saturation_at_temperature (given T) or saturation_at_pressure (given P):
// V, h and s are (1 - x) times the liquid's plus x times the vapour's.
//
// A state's h and s come from T, P and V - B as (cv T + ZC P V - A / V) + h0
// and (cv ln T + ln(ZC (V - B))) + s0, the same model as enthalpy(fluid, T, V)
// and entropy(fluid, T, V) but without the pressure at (T, V), which in a
// cold liquid is lost in the rounding of its two terms. Where those functions
// are well conditioned (vapour, supercritical) the two agree to 1e-15, not to
// the bit.
//
// Found again from another of its pairs, a state comes back to 1e-12
// relative wherever that pair fixes it so well. Some do not: in a liquid
// neither V nor (h, s) fixes P (at T = 0.3 and P = 0.01 one unit in the last
// place of V moves P by 1e-14), and near zero pressure (h, s) does not fix
// even T, since there h hardly changes along an isentrope; an enthalpy of
// 1e5 (a liquid at P = 1e6) fixes T only to its rounding, 1e-11; and at low
// T neither h nor s fixes x to better than 1e-17, which moves V by 1e-4
// when Vg is 1e13 times Vf.
// Thread-safe, no allocation.
VDW_MODEL_EXPORT States states_from(const Fluid& fluid, Property first, double a, Property second,
                                    double b, Branch branch = Branch::stable);

// The first state of states_from with the same arguments, to the bit (the
// coldest, then the smallest volume), or NaN in every number with the
// reason. For the pairs that fix one state, all of it, without the list.
VDW_MODEL_EXPORT StateResult state_from(const Fluid& fluid, Property first, double a,
                                        Property second, double b, Branch branch = Branch::stable);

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

}  // namespace vdw
