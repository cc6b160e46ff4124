// Properties of the van der Waals fluid in reduced variables: T, P and V over
// their critical values, enthalpy in units of R*Tc, entropy in units of R.
#pragma once

#include "vdw/model/export.hpp"
#include "vdw/model/fluid.hpp"

namespace vdw {

// The model's three constants, written ZC, A and B in the formulas of the
// comments here and in the other headers.
// The critical compressibility factor ZC: Z = ZC P V / T, and ZC P V is in
// R*Tc.
constexpr double Z_CRITICAL = 0.375;
// The attraction A, in reduced form.
constexpr double ATTRACTION = 1.125;
// The co-volume B, in reduced form (the double nearest 1/3): volumes at or
// below it lie outside the model.
constexpr double COVOLUME = 1.0 / 3.0;

// The equation of state: P = (T / (V - B) - A / V^2) / ZC.
//
// The property functions take the reduced temperature T and volume V, and
// those of enthalpy and entropy the fluid first. Outside its domain, and for
// a NaN argument, each gives NaN. None allocates or keeps state: any thread
// may call any of them at any time.

// Reduced pressure at (T, V), for T > 0 and V > B. Below T = 1 it is zero or
// negative over part of the volume range, and such values are returned as
// they are.
VDW_MODEL_EXPORT double reduced_pressure(double T, double V);

// Fugacity coefficient at (T, V), for T > 0, V > B and a positive pressure.
// No upper limit: a strongly compressed liquid gives 1e18, and close enough
// to the co-volume (V - B below about 5e-4 at T = 0.5) it overflows to
// infinity, where a cold liquid's underflows to zero (T below about 0.0045).
// ln_fugacity_coefficient has neither limit.
VDW_MODEL_EXPORT double fugacity_coefficient(double T, double V);

// The natural logarithm of the fugacity coefficient, computed as such: finite
// wherever the pressure is positive.
VDW_MODEL_EXPORT double ln_fugacity_coefficient(double T, double V);

// Ideal-gas minus real enthalpy at the same T, in R*Tc, for T > 0, V > B and
// a positive pressure.
VDW_MODEL_EXPORT double enthalpy_departure(double T, double V);

// Ideal-gas minus real entropy at the same T and P, in R, for T > 0, V > B and
// a positive pressure.
VDW_MODEL_EXPORT double entropy_departure(double T, double V);

// Enthalpy in R*Tc, measured from the datum (fluid.hpp) plus h0:
// (cp T + (h0 - h_datum)) - enthalpy_departure, where h_datum is the
// datum's enthalpy from the ideal gas (zero at T = 0), for a valid fluid,
// T > 0, V > B and a positive pressure. At the datum itself it is zero to
// rounding; a State there is +0.0 exactly.
VDW_MODEL_EXPORT double enthalpy(const Fluid& fluid, double T, double V);

// Entropy in R, measured likewise: ((cp ln T + (s0 - s_datum)) -
// entropy_departure) - ln P, where s_datum is the datum's entropy from the
// ideal gas (zero at T = 1, P = 1) and entropy_departure is given, for a
// valid fluid.
// It goes through the pressure at (T, V), which in a cold liquid is the
// small difference of two large terms: at T = 0.1 the saturated liquid's
// pressure is 6e-14, and one unit in the last place of V moves it by 1e-13,
// so entropy(fluid, T, Vf) has no correct digit there. The entropy of a State
// (state.hpp) does not go through that pressure and keeps its digits.
VDW_MODEL_EXPORT double entropy(const Fluid& fluid, double T, double V);

}  // namespace vdw
