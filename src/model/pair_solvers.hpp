// The pairs that states_from solves along a line through the two-phase
// region (saturation_pairs.cpp), and what state_pairs.cpp and it share.
// Private to the model.
#pragma once

#include <cmath>
#include <limits>

#include "model/datum.hpp"
#include "model/direct_pairs.hpp"
#include "model/state_build.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// What the fluid adds to the energies u and h, and to the entropy s, of
// every state: the pairs solve for the model's own values, without them.
struct Offsets {
  double h, s;
};
inline Offsets offsets_of(const Fluid& fluid) {
  return {enthalpy_offset(fluid), entropy_offset(fluid)};
}

// The part of a given u, h or s that is the model's own.
inline double own_value(const Fluid& fluid, Property p, double value) {
  const Offsets offsets = offsets_of(fluid);
  if (p == Property::u || p == Property::h) return value - offsets.h;
  if (p == Property::s) return value - offsets.s;
  return value;
}

// A unit in the last place of what a property is made of, at (T, V) with
// pressure P: the magnitudes of its terms (u = cv T - A / V, h = u + ZC P V,
// s = cv ln T + ln(ZC w)) and of the fluid's offset. A value within a few of
// these of the saturated state's is that state, whichever side of it the
// roundings put it.
double rounding_of(const Fluid& fluid, Property p, double T, double P, double V, double w);

// A pair's given values within this many of their roundings of a
// saturated state's give that state.
constexpr double SATURATED_WITHIN = 16;

// How fast property p (V, or the model's own u, h or s) of the saturated
// liquid (or vapour) at `sat` changes with T along the saturation curve:
// Clapeyron's dP/dT = (sg - sf) / (ZC (Vg - Vf)), with sg - sf =
// ln((Vg - B) / (Vf - B)), and the phase's volume moving as the equation
// of state keeps it at that pressure. Near the critical point it grows
// without bound.
double saturated_slope(const Fluid& fluid, Property p, const Saturation& sat, bool vapour);

// How far a value of the saturated liquid (or vapour) at `sat` may lie from
// the one computed there and still be that state's: SATURATED_WITHIN of its
// rounding, and what T_ulps units in the last place of T move it by along
// the curve (a state found from P, or by a search, has its T to that).
double saturated_within(const Fluid& fluid, Property p, const Saturation& sat, bool vapour,
                        double T_ulps);

// The quality of the mixture whose own value of a property is `own`, between
// the saturated liquid's vf and vapour's vg (vf < vg): 0 or 1 where it lies
// within tol_f or tol_g of either (the roundings that a value of that
// saturated state carries), so that the saturated state comes back as
// itself, else the lever rule's. At low T a quality of 1e-16 puts V far from
// Vf (Vg is 1e143 times it at T = 0.01), though the value cannot tell it
// from the saturated liquid's.
inline double quality_between(double own, double vf, double vg, double tol_f, double tol_g) {
  if (own <= vf + tol_f) return 0;
  if (own >= vg - tol_g) return 1;
  return (own - vf) / (vg - vf);
}

// States from a list with none, and why.
States no_states(NoState why);
States one_state(const State& state);

// The reason a T given, or found, lies outside the model's range, or none.
NoState temperature_problem(double T);

// (P, u): along the isobar, as (P, h) (state.cpp).
StateResult state_from_Pu(const Fluid& fluid, double P, double u);

// V with u, h or s: along the isochore, one state (saturation_pairs.cpp).
States isochore_states(const Fluid& fluid, double V, Property p, double value);
// V with x, and x with u, h or s: along the saturation curve at that x.
States quality_states(const Fluid& fluid, double x, Property p, double value);
// u with h or s: along the states of that u.
States energy_states(const Fluid& fluid, double u, Property p, double value);

}  // namespace vdw
