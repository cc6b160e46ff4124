// How the model builds a State: every property from the temperature, the
// volume and the pressure of one phase, or from the saturated phases and
// the quality of a mixture. Private to the model.
#pragma once

#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// Every number NaN; the phase means nothing.
State nan_state();

// The one-phase state at (T, V), with w = V - B and its pressure P (which the
// caller has, often to better digits than the equation of state at (T, V)
// gives in a cold liquid), labelled `phase`. The fluid must be valid.
State one_phase_state(const Fluid& fluid, double T, double P, double V, double w, Phase phase);

// The mixture of quality x of the saturated phases at `sat`, with volume V
// (the lever rule's, or the caller's own where it was given).
State mixture_state(const Fluid& fluid, const Saturation& sat, double x, double V);
State mixture_state(const Fluid& fluid, const Saturation& sat, double x);

// ln phi at (T, V) with the pressure P there, positive (properties.cpp).
double ln_fugacity_at(double T, double V, double P);

// Why a given pressure gives no state (not positive, or outside the model's
// range), or NoState::none.
NoState given_pressure(double P);

// The value of property p of `state`, T to x (NaN for a property it has not).
double property_of(const State& state, Property p);

}  // namespace vdw
