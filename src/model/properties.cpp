// Every formula keeps its order of evaluation: an algebraically equal
// rearrangement changes the last bits, and with them printed digits.
#include "vdw/model/properties.hpp"

#include <cmath>
#include <limits>

namespace vdw {

namespace {

// The formulas behind fugacity_coefficient and enthalpy_departure, at a state
// whose pressure P = reduced_pressure(T, V) is known to be positive.
double fugacity_at(double T, double V, double P) {
  const double Z = ((P * ZC) * V) / T;
  const double L = std::log(V / (V - B));
  return std::exp((((Z - 1) - std::log(Z)) + L) - (A / V) / T);
}

double enthalpy_departure_at(double T, double V, double P) {
  const double Z = ((P * ZC) * V) / T;
  return (1 - Z) * T + A / V;
}

// The smallest offset near `offset` for which `value`, a non-decreasing
// function of it, is not negative: the first that makes it exactly zero
// where one does, else the first that makes it positive. `value(offset)`
// must be within a few units of rounding of `scale` (the size of the terms
// it sums) from zero; the search halves a bracket of 16 such units.
template <class Value>
double nudged(double offset, double scale, Value value) {
  const double reach = 16 * std::numeric_limits<double>::epsilon() * scale;
  double lo = offset - reach;
  double hi = offset + reach;
  if (!(value(lo) < 0) || !(value(hi) >= 0)) return offset;
  for (;;) {
    const double mid = lo + 0.5 * (hi - lo);
    if (mid <= lo || mid >= hi) return hi;
    if (value(mid) < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
}

}  // namespace

double reduced_pressure(double T, double V) {
  if (V <= B) return INVALID;
  if (T <= 0) return INVALID;
  return (T / (V - B) - (A / V) / V) / ZC;
}

double fugacity_coefficient(double T, double V) {
  if (V <= B) return INVALID;
  if (T <= 0) return INVALID;
  const double P = reduced_pressure(T, V);
  if (P <= 0) return INVALID;
  return fugacity_at(T, V, P);
}

double enthalpy_departure(double T, double V) {
  if (V <= B) return INVALID;
  if (T <= 0) return INVALID;
  const double P = reduced_pressure(T, V);
  if (P <= 0) return INVALID;
  return enthalpy_departure_at(T, V, P);
}

double enthalpy(double T, double V) {
  // INVALID from reduced_pressure is negative, so this one test also rejects V <= B and T <= 0.
  const double P = reduced_pressure(T, V);
  if (P <= 0) return INVALID;
  return (CP * T + h_ref) - enthalpy_departure_at(T, V, P);
}

double entropy_departure(double T, double V) {
  if (V <= B) return INVALID;
  if (T <= 0) return INVALID;
  const double P = reduced_pressure(T, V);
  if (P <= 0) return INVALID;
  const double phi = fugacity_at(T, V, P);
  // Only an underflow of exp gives zero here, which needs T below about 0.0045.
  if (phi <= 0) return INVALID;
  return std::log(phi) + enthalpy_departure_at(T, V, P) / T;
}

double entropy(double T, double V) {
  const double P = reduced_pressure(T, V);
  if (P <= 0) return INVALID;
  const double phi = fugacity_at(T, V, P);
  if (phi <= 0) return INVALID;
  const double departure = std::log(phi) + enthalpy_departure_at(T, V, P) / T;
  return ((CP * std::log(T) + s_ref) - departure) - std::log(P);
}

bool set_reference_state(double T, double V) {
  if (!std::isfinite(T) || !std::isfinite(V)) return false;
  const double P = reduced_pressure(T, V);
  if (!(P > 0)) return false;
  const double phi = fugacity_at(T, V, P);
  if (!(phi > 0)) return false;

  // enthalpy and entropy with the offsets still zero, term by term, so that
  // neither the offsets now set nor earlier calls change the result.
  const double h_ideal = CP * T;
  const double h_departure = enthalpy_departure_at(T, V, P);
  const double s_ideal = CP * std::log(T);
  const double s_departure = std::log(phi) + h_departure / T;
  const double ln_P = std::log(P);
  const auto h = [&](double offset) { return (h_ideal + offset) - h_departure; };
  const auto s = [&](double offset) { return ((s_ideal + offset) - s_departure) - ln_P; };
  // Negating the plain values leaves their rounding behind: for the
  // saturated liquid at T = 0.5 the entropy would be -4.4e-16, which prints
  // as -0.0000. A few units in the last place of the offsets away the
  // results are zero, or the smallest positive numbers the sums can give.
  h_ref = nudged(-h(0.0), h_ideal + std::fabs(h_departure), h);
  s_ref = nudged(-s(0.0), std::fabs(s_ideal) + std::fabs(s_departure) + std::fabs(ln_P), s);
  return true;
}

}  // namespace vdw
