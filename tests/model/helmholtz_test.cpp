#include "vdw/model/helmholtz.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vdw/model/properties.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// What curves_reference.py computes by differentiating the definition of a_r
// in 100-digit arithmetic: a, a_T, a_V, a_TV, a_VV, and for each the sum of
// the sizes of the same derivative of a_r's two terms.
struct ExactHelmholtz {
  double T, V;
  double value[5];
  double scale[5];
};
#include "helmholtz_reference.inc"

TEST(ResidualHelmholtz, AgreesWithExactDerivatives) {
  const char* const names[] = {"a", "a_T", "a_V", "a_TV", "a_VV"};
  for (const ExactHelmholtz& exact : kHelmholtz) {
    SCOPED_TRACE(::testing::Message() << "T = " << exact.T << ", V = " << exact.V);
    const ResidualHelmholtz r = residual_helmholtz(exact.T, exact.V);
    const double values[] = {r.a, r.a_T, r.a_V, r.a_TV, r.a_VV};
    for (int i = 0; i < 5; ++i) {
      // A sum of two terms, each to a few ulps: 4 ulps of the larger term
      // (the tests find 2.5 at most), which is relative to the value where
      // the terms do not cancel.
      EXPECT_LE(std::fabs(values[i] - exact.value[i]), 4 * kEpsilon * exact.scale[i])
          << names[i] << " = " << values[i] << ", exact " << exact.value[i];
    }
    EXPECT_EQ(r.a_TT, 0.0);
  }
}

// The pressure is the volume derivative of the whole Helmholtz energy, ideal
// part included: ZC P = T / V - a_V, against the model's own pressure
// function, to a few ulps of its two terms.
TEST(ResidualHelmholtz, VolumeDerivativeIsThePressure) {
  for (const double T : {0.01, 0.3, 0.9, 1.0, 4.0}) {
    for (const double V : {0.34, 0.5, 0.7, 1.0, 2.0, 50.0, 1e9}) {
      SCOPED_TRACE(::testing::Message() << "T = " << T << ", V = " << V);
      const ResidualHelmholtz r = residual_helmholtz(T, V);
      const double scale = T / (V - COVOLUME) + ATTRACTION / V / V;
      EXPECT_LE(std::fabs((T / V - r.a_V) - Z_CRITICAL * reduced_pressure(T, V)),
                8 * kEpsilon * scale);
    }
  }
}

TEST(ResidualHelmholtz, NaNOutsideTheDomain) {
  const struct {
    double T, V;
  } cases[] = {{0, 1},  {-1, 1},   {1, COVOLUME}, {1, 0.3},
               {1, -2}, {kNaN, 1}, {1, kNaN},     {-std::numeric_limits<double>::infinity(), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "T = " << c.T << ", V = " << c.V);
    const ResidualHelmholtz r = residual_helmholtz(c.T, c.V);
    for (const double field : {r.a, r.a_T, r.a_V, r.a_TT, r.a_TV, r.a_VV}) {
      EXPECT_TRUE(std::isnan(field)) << field;
    }
  }
  // The next volume above B is in the domain.
  EXPECT_TRUE(std::isfinite(residual_helmholtz(1, std::nextafter(COVOLUME, 1.0)).a));
}

}  // namespace
}  // namespace vdw
