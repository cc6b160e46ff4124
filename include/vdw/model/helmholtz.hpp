// The model's residual Helmholtz energy and its derivatives: the one source
// from which its caloric and mechanical properties follow.
#pragma once

#include "vdw/model/export.hpp"

namespace vdw {

// The residual Helmholtz energy a_r = a - a_ideal at the same T and V, in
// units of R*Tc, and its partial derivatives in the reduced T and V:
//   a_r(T, V) = -T ln((V - B) / V) - A / V.
// With it, for any ideal-gas heat capacity cv_ideal (in R):
//   ZC P             = T / V - a_V
//   ZC (dP/dT)_V     = 1 / V - a_TV
//   ZC (dP/dV)_T     = -T / V^2 - a_VV
//   s - s_ideal      = -a_T            (same T and V, in R)
//   u - u_ideal      = a - T a_T       (in R*Tc; for this model -A / V)
//   cv - cv_ideal    = -T a_TT         (zero for this model)
// ZC P V is in R*Tc, like the energies: ZC P V / T = Z.
struct ResidualHelmholtz {
  double a;     // a_r
  double a_T;   // (d a_r / dT)_V
  double a_V;   // (d a_r / dV)_T
  double a_TT;  // (d2 a_r / dT2)_V, zero for every state in the domain
  double a_TV;  // d2 a_r / dT dV
  double a_VV;  // (d2 a_r / dV2)_T
};

// a_r and its derivatives at reduced temperature T and volume V, for T > 0
// and V > B, whatever the pressure there (negative pressures and states
// between the spinodals included). NaN in every field for T <= 0, V <= B or
// either NaN. Each field is the sum of at most two terms, each to a few
// units in the last place, so its error is a few units of the larger term's
// last place: relative to the field itself only where the two do not cancel
// (a_V where Z is near 1, for one, does).
// Thread-safe, no allocation.
VDW_MODEL_EXPORT ResidualHelmholtz residual_helmholtz(double T, double V);

}  // namespace vdw
