// Properties of the van der Waals fluid in reduced variables: T, P and V over
// their critical values, enthalpy in units of R*Tc, entropy in units of R.
#pragma once

namespace vdw {

// Ideal-gas heat capacity at constant pressure, in units of R.
constexpr double CP = 2.5;
// Critical compressibility factor: Z = ZC * P * V / T.
constexpr double ZC = 0.375;
// Attraction parameter in reduced form.
constexpr double A = 1.125;
// Co-volume in reduced form: volumes at or below it lie outside the model.
constexpr double B = 1.0 / 3.0;
// What a property function returns for a state outside its domain.
constexpr double INVALID = -999.0;

// Reference offsets added to every enthalpy and entropy. They are
// process-wide: one pair for the whole program, read by every call of
// enthalpy and entropy, in every thread, without locking.
// - Left at zero, enthalpy and entropy are measured from the ideal gas:
//   h = CP*T - departure and s = CP*ln T - ln P - departure, so the ideal gas
//   has zero enthalpy at T = 0 and zero entropy at T = 1, P = 1.
// - To measure from a state of your own (T0, V0), call
//   set_reference_state(T0, V0) before other threads use the model.
//   The vdw-thermo program measures from the saturated liquid at T = 0.5.
inline double h_ref = 0.0;
inline double s_ref = 0.0;

// The property functions take the reduced temperature T and volume V. None
// allocates or keeps state; a NaN argument gives NaN.

// Reduced pressure at (T, V), for T > 0 and V > B. Below T = 1 it is zero or
// negative over part of the volume range, and such values are returned as
// they are. INVALID for V <= B or T <= 0.
double reduced_pressure(double T, double V);

// Fugacity coefficient at (T, V), for T > 0, V > B and a positive pressure;
// INVALID elsewhere. No upper limit: a strongly compressed liquid gives 1e18.
double fugacity_coefficient(double T, double V);

// Ideal-gas minus real enthalpy at the same T, in R*Tc, for T > 0, V > B and
// a positive pressure; INVALID elsewhere.
double enthalpy_departure(double T, double V);

// Enthalpy in R*Tc measured from h_ref, for T > 0, V > B and a positive
// pressure; INVALID elsewhere.
double enthalpy(double T, double V);

// Ideal-gas minus real entropy at the same T and P, in R, for T > 0, V > B and
// a positive pressure; INVALID elsewhere, and also where the fugacity
// coefficient underflows to zero, which needs T below about 0.0045.
double entropy_departure(double T, double V);

// Entropy in R measured from s_ref, where entropy_departure is valid (T > 0,
// V > B, a positive pressure and a fugacity coefficient that does not
// underflow, so in practice T above 0.0045); INVALID elsewhere.
// It goes through the pressure at (T, V), which in a cold liquid is the
// small difference of two large terms: at T = 0.1 the saturated liquid's
// pressure is 6e-14, and one unit in the last place of V moves it by 1e-13,
// so entropy(T, Vf) has no correct digit there. The entropy of a State
// (state.hpp) does not go through that pressure and keeps its digits.
double entropy(double T, double V);

// Sets h_ref and s_ref so that enthalpy(T, V) and entropy(T, V) are zero,
// and returns true; returns false, leaving both as they were, where either
// is INVALID at (T, V) or T or V is not finite. The offsets come from the
// values with zero offsets, whatever the offsets were before, so calling it
// again with the same state gives the same offsets, bit for bit.
// Plain negation of those values leaves rounding behind: -4.4e-16 for the
// entropy of saturation_state's liquid at T = 0.5, which prints as -0.0000.
// So each offset is moved, by a few units in the last place of the terms it
// is added to, to the first value that makes its result exactly +0.0. The
// sums' rounding often does not allow that (for the enthalpy in most states,
// for the entropy in two of five): then it is the first value that makes the
// result positive, which leaves about a unit in the last place of the sum's
// largest term (+4.4e-16 for that liquid's entropy), never a negative result.
// Not thread-safe: it writes the process-wide offsets.
bool set_reference_state(double T, double V);

}  // namespace vdw
