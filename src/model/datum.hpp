// Where a fluid's enthalpy and entropy are measured from. The model's
// formulas give them from the ideal gas (zero enthalpy at T = 0, zero
// entropy at T = 1, P = 1); the datum's h and s in that measure, a cheap
// function of cv, are taken off. Private to the model.
#pragma once

#include <cmath>

#include "vdw/model/fluid.hpp"
#include "vdw/model/properties.hpp"

namespace vdw {

// The datum's enthalpy and entropy from the ideal gas, in the very
// operations a State's are made of (state_properties.cpp: h = (cv T +
// ZC P V) - A / V, s = cv ln T + ln(ZC (V - B))), so that at the datum
// the two cancel to +0.0. The logarithms are the same calls as a State's,
// taken once: a constant written out could differ from this platform's
// logarithm in its last bit.
inline double datum_enthalpy(double cv) {
  return (cv * DATUM_T + Z_CRITICAL * DATUM_P * DATUM_VF) - ATTRACTION / DATUM_VF;
}
inline double datum_entropy(double cv) {
  static const double ln_T = std::log(DATUM_T);
  static const double ln_w = std::log(Z_CRITICAL * (DATUM_VF - COVOLUME));
  return cv * ln_T + ln_w;
}

// What is added to the enthalpy (and u, g, a) and the entropy of the ideal
// gas's measure: the fluid's own offset less the datum's value.
inline double enthalpy_offset(const Fluid& fluid) { return fluid.h0 - datum_enthalpy(fluid.cv); }
inline double entropy_offset(const Fluid& fluid) { return fluid.s0 - datum_entropy(fluid.cv); }

}  // namespace vdw
