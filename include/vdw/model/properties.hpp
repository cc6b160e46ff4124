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
// - To measure from a state of your own (T0, V0), set them once, while both
//   are still zero and before other threads use the model:
//     h_ref = -enthalpy(T0, V0);
//     s_ref = -entropy(T0, V0);
//   The vdw-thermo program does this for the saturated liquid at T = 0.5.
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
// pressure. Never INVALID: outside that domain it subtracts the departure's
// INVALID and returns CP*T + h_ref + 999, so check reduced_pressure(T, V) > 0
// first where the state may lie outside.
double enthalpy(double T, double V);

// Ideal-gas minus real entropy at the same T and P, in R, for T > 0, V > B and
// a positive pressure; INVALID elsewhere, and also where the fugacity
// coefficient underflows to zero, which needs T below about 0.0045.
double entropy_departure(double T, double V);

// Entropy in R measured from s_ref, for V > B, a positive pressure and
// T >= 0.005. INVALID where the pressure is not positive (V <= B and T <= 0
// included). Below T = 0.005 the departure can be INVALID, and that is
// subtracted as it is: the result is then wrong, not INVALID.
double entropy(double T, double V);

}  // namespace vdw
