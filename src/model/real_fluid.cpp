/*
 * Converts a fluid's critical temperature, critical pressure and molar mass into van der Waals
 * constants in SI units, and into the factor that turns each reduced quantity into SI. It also
 * looks fluids up in FLUIDS by name, alias or formula. Every conversion first checks that all
 * three scales are positive and finite, and gives NaN otherwise. Keys are compared with ASCII case
 * folded.
 */
#include "vdw/model/real_fluid.hpp"

#include <cmath>
#include <limits>

#include "vdw/model/fluid_table.hpp"

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool positive_finite(double value) { return value > 0 && std::isfinite(value); }

constexpr char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters compared without their case: every key of the table is
// ASCII, and a user's "R134A" or "Co2" means the same fluid.
bool same_key(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (folded(key[i]) != folded(name[i])) return false;
  }
  return true;
}

}  // namespace

bool scales_are_valid(const Scales& scales) {
  return positive_finite(scales.Tc) && positive_finite(scales.Pc) && positive_finite(scales.M);
}

double attraction_si(const Scales& scales) {
  if (!scales_are_valid(scales)) return NaN;
  const double RTc = GAS_CONSTANT * scales.Tc;
  // a = 27 (R Tc)^2 / (64 Pc), the van der Waals attraction fixed by the critical point.
  return (27 * RTc * RTc) / (64 * scales.Pc);
}

double covolume_si(const Scales& scales) {
  if (!scales_are_valid(scales)) return NaN;
  // b = R Tc / (8 Pc); for invalid scales the NaN carries through to critical_volume.
  return (GAS_CONSTANT * scales.Tc) / (8 * scales.Pc);
}

// Vc = 3 b, the critical volume of the van der Waals equation.
double critical_volume(const Scales& scales) { return 3 * covolume_si(scales); }

double unit_of(const Scales& scales, Quantity quantity) {
  if (!scales_are_valid(scales)) return NaN;
  const double RTc = GAS_CONSTANT * scales.Tc;
  switch (quantity) {
    case Quantity::ratio:
      return 1;
    case Quantity::temperature:
      return scales.Tc;
    case Quantity::pressure:
      return scales.Pc;
    case Quantity::volume:
      return critical_volume(scales);
    case Quantity::energy:
      return RTc;
    case Quantity::entropy:
      return GAS_CONSTANT;
    case Quantity::speed:
      return std::sqrt(RTc / scales.M);
    case Quantity::compressibility:
      return 1 / scales.Pc;
    case Quantity::expansivity:
      return 1 / scales.Tc;
    case Quantity::joule_thomson:
      return scales.Tc / scales.Pc;
    case Quantity::density:
      return scales.M / critical_volume(scales);
  }
  // Reached only for a value outside the enumerators.
  return NaN;
}

const RealFluid* find_fluid(std::string_view key) {
  // An empty key finds nothing, and empty aliases and formulas are skipped, so that "" cannot
  // match a blank entry.
  if (key.empty()) return nullptr;
  // Names and aliases come first, and the first fluid in table order that matches wins.
  for (const RealFluid& fluid : FLUIDS) {
    if (same_key(key, fluid.name)) return &fluid;
    for (const char* alias : fluid.aliases) {
      if (*alias != '\0' && same_key(key, alias)) return &fluid;
    }
  }
  // A formula names a fluid only where it is that fluid's alone: C4H10 is
  // n-butane's and isobutane's.
  const RealFluid* found = nullptr;
  for (const RealFluid& fluid : FLUIDS) {
    if (*fluid.formula == '\0' || !same_key(key, fluid.formula)) continue;
    // A second fluid with the same formula makes it ambiguous, so the lookup finds nothing.
    if (found != nullptr) return nullptr;
    found = &fluid;
  }
  return found;
}

}  // namespace vdw
