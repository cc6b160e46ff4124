// Every formula keeps its order of evaluation: an algebraically equal
// rearrangement changes the last bits, and with them printed digits.
#include "vdw/model/properties.hpp"

#include <cmath>
#include <limits>

#include "model/datum.hpp"
#include "model/nudged.hpp"
#include "model/state_build.hpp"

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The pressure at (T, V) where it is positive, else NaN: what every property
// beyond the pressure needs. A NaN argument fails the tests too.
double positive_pressure(double T, double V) {
  if (!(V > COVOLUME) || !(T > 0)) return NaN;
  const double P = reduced_pressure(T, V);
  return P > 0 ? P : NaN;
}

double enthalpy_departure_at(double T, double V, double P) {
  const double Z = ((P * Z_CRITICAL) * V) / T;
  return (1 - Z) * T + ATTRACTION / V;
}

double entropy_departure_at(double T, double V, double P) {
  return ln_fugacity_at(T, V, P) + enthalpy_departure_at(T, V, P) / T;
}

}  // namespace

// The formula behind ln_fugacity_coefficient (and a State's phi), at a
// state whose pressure P = reduced_pressure(T, V) is known to be positive.
// ln phi is summed as such: its exponential overflows for a liquid pressed
// close to the co-volume, and underflows for a very cold one.
double ln_fugacity_at(double T, double V, double P) {
  const double Z = ((P * Z_CRITICAL) * V) / T;
  const double L = std::log(V / (V - COVOLUME));
  return (((Z - 1) - std::log(Z)) + L) - (ATTRACTION / V) / T;
}

bool fluid_is_valid(const Fluid& fluid) {
  return fluid.cv > 0 && std::isfinite(fluid.cv) && std::isfinite(fluid.h0) &&
         std::isfinite(fluid.s0);
}

double reduced_pressure(double T, double V) {
  if (!(V > COVOLUME) || !(T > 0)) return NaN;
  return (T / (V - COVOLUME) - (ATTRACTION / V) / V) / Z_CRITICAL;
}

double fugacity_coefficient(double T, double V) { return std::exp(ln_fugacity_coefficient(T, V)); }

double ln_fugacity_coefficient(double T, double V) {
  const double P = positive_pressure(T, V);
  return std::isnan(P) ? NaN : ln_fugacity_at(T, V, P);
}

double enthalpy_departure(double T, double V) {
  const double P = positive_pressure(T, V);
  return std::isnan(P) ? NaN : enthalpy_departure_at(T, V, P);
}

double entropy_departure(double T, double V) {
  const double P = positive_pressure(T, V);
  return std::isnan(P) ? NaN : entropy_departure_at(T, V, P);
}

double enthalpy(const Fluid& fluid, double T, double V) {
  const double P = positive_pressure(T, V);
  if (std::isnan(P) || !fluid_is_valid(fluid)) return NaN;
  const double cp = fluid.cv + 1;
  return (cp * T + enthalpy_offset(fluid)) - enthalpy_departure_at(T, V, P);
}

double entropy(const Fluid& fluid, double T, double V) {
  const double P = positive_pressure(T, V);
  if (std::isnan(P) || !fluid_is_valid(fluid)) return NaN;
  const double cp = fluid.cv + 1;
  return ((cp * std::log(T) + entropy_offset(fluid)) - entropy_departure_at(T, V, P)) - std::log(P);
}

std::optional<Fluid> with_reference(const Fluid& fluid, double T, double V) {
  if (!fluid_is_valid(fluid) || !std::isfinite(T) || !std::isfinite(V)) return std::nullopt;
  const double P = positive_pressure(T, V);
  if (std::isnan(P)) return std::nullopt;

  // enthalpy and entropy term by term, with h0 and s0 as the variables, in
  // the operations of enthalpy_offset and entropy_offset (datum.hpp).
  const double cp = fluid.cv + 1;
  const double h_ideal = cp * T;
  const double h_datum = datum_enthalpy(fluid.cv);
  const double h_departure = enthalpy_departure_at(T, V, P);
  const double s_ideal = cp * std::log(T);
  const double s_datum = datum_entropy(fluid.cv);
  const double s_departure = entropy_departure_at(T, V, P);
  const double ln_P = std::log(P);
  const auto h = [&](double h0) { return (h_ideal + (h0 - h_datum)) - h_departure; };
  const auto s = [&](double s0) { return ((s_ideal + (s0 - s_datum)) - s_departure) - ln_P; };
  Fluid measured = fluid;
  measured.h0 = nudged(-h(0.0), h_ideal + std::fabs(h_datum) + std::fabs(h_departure), h);
  measured.s0 =
      nudged(-s(0.0),
             std::fabs(s_ideal) + std::fabs(s_datum) + std::fabs(s_departure) + std::fabs(ln_P), s);
  return measured;
}

}  // namespace vdw
