#include "vdw/model/helmholtz.hpp"

#include <cmath>
#include <limits>

#include "vdw/model/properties.hpp"

namespace vdw {

ResidualHelmholtz residual_helmholtz(double T, double V) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  // Negated so that NaN arguments fail the test as well.
  if (!(T > 0) || !(V > COVOLUME)) return {NaN, NaN, NaN, NaN, NaN, NaN};
  const double w = V - COVOLUME;  // exact below V = 2B
  // ln((V - B) / V): below 2B the quotient of an exact difference, above it
  // log1p of a number no larger than 1/2 in size, each to an ulp or two. The
  // other form loses digits in each range: log1p as V nears B, the plain
  // log as the result nears zero at large V.
  const double L = V < 2 * COVOLUME ? std::log(w / V) : std::log1p(-COVOLUME / V);
  // B / (V (V - B)) and A / V^2 are written so that neither product of two
  // large volumes overflows.
  const double b_over = (COVOLUME / V) / w;
  const double a_over = (ATTRACTION / V) / V;
  return {
      -T * L - ATTRACTION / V,
      -L,
      a_over - T * b_over,
      0.0,
      -b_over,
      T * b_over * (1 / w + 1 / V) - 2 * a_over / V,
  };
}

}  // namespace vdw
