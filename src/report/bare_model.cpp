// Every formula keeps its order of evaluation, and the search its steps: the
// bare run's bytes come from them.
#include "report/bare_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vdw/model/properties.hpp"

namespace vdw::bare {

namespace {

// The stored exponent, not cbrt: the saturation pressures and volumes are
// specified to the last bit, and cbrt rounds differently from pow.
constexpr double ONE_THIRD = 0.3333333333333333;
constexpr double TWO_PI_OVER_3 = 2.0943951023931953;
constexpr double FOUR_PI_OVER_3 = 4.1887902047863905;

double signed_cube_root(double t) {
  if (t > 0) return std::pow(t, ONE_THIRD);
  if (t < 0) return -std::pow(-t, ONE_THIRD);
  return 0.0;
}

}  // namespace

int solve_cubic(const CubicCoefficients& coefficients, CubicRoots& roots) {
  const double c0 = coefficients.c0;
  const double c1 = coefficients.c1;
  const double c2 = coefficients.c2;
  roots = CubicRoots{};

  // Depressed cubic t^3 + p*t + q = 0 through x = t - c2/3.
  const double p = c1 - c2 * c2 / 3;
  const double q = ((c2 + c2) * c2 * c2 - (c2 * 9) * c1 + c0 * 27) / 27;
  // No tolerance: a double root whose discriminant rounds to a tiny positive
  // value is returned as one real root and a nearly real pair.
  const double D = p * p * p / 27 + q * q * 0.25;

  if (D >= 0) {
    const double s = std::sqrt(D);
    const double t1 = s - 0.5 * q;
    const double t2 = -0.5 * q - s;
    const double k1 = signed_cube_root(t1);
    const double k2 = signed_cube_root(t2);
    roots.root[0].re = (k1 + k2) - c2 / 3;
    roots.root[1].re = -0.5 * (k1 + k2) - c2 / 3;
    roots.root[2].re = roots.root[1].re;
    roots.root[1].im = std::sqrt(3.0) * (k1 - k2) * 0.5;
    roots.root[2].im = -roots.root[1].im;
    return 1;
  }

  // D < 0, or NaN: three real roots in trigonometric form.
  const double r = 2 * std::sqrt(p / (-3));
  const double w = r * p;
  const double a = std::fabs(w) > 0 ? 3 * q / w : 0.0;
  // Rounding can push the argument just past +-1, where acos gives NaN.
  const double theta = std::acos(std::clamp(a, -1.0, 1.0)) / 3;
  roots.root[0].re = r * std::cos(theta) - c2 / 3;
  roots.root[1].re = r * std::cos(theta + TWO_PI_OVER_3) - c2 / 3;
  roots.root[2].re = r * std::cos(theta + FOUR_PI_OVER_3) - c2 / 3;
  return 3;
}

namespace {

// The formulas behind the property functions, at a state whose pressure
// P = reduced_pressure(T, V) is known to be positive.
double fugacity_at(double T, double V, double P) {
  const double Z = ((P * Z_CRITICAL) * V) / T;
  const double L = std::log(V / (V - COVOLUME));
  return std::exp((((Z - 1) - std::log(Z)) + L) - (ATTRACTION / V) / T);
}

double enthalpy_departure_at(double T, double V, double P) {
  const double Z = ((P * Z_CRITICAL) * V) / T;
  return (1 - Z) * T + ATTRACTION / V;
}

// The pressure at (T, V), INVALID (which is negative) for V <= B or T <= 0.
double pressure(double T, double V) {
  if (V <= COVOLUME) return INVALID;
  if (T <= 0) return INVALID;
  return reduced_pressure(T, V);
}

}  // namespace

double fugacity_coefficient(double T, double V) {
  const double P = pressure(T, V);
  if (P <= 0) return INVALID;
  return fugacity_at(T, V, P);
}

double enthalpy(const Offsets& offsets, double T, double V) {
  const double P = pressure(T, V);
  if (P <= 0) return INVALID;
  return (CP * T + offsets.h) - enthalpy_departure_at(T, V, P);
}

double entropy(const Offsets& offsets, double T, double V) {
  const double P = pressure(T, V);
  if (P <= 0) return INVALID;
  const double phi = fugacity_at(T, V, P);
  if (phi <= 0) return INVALID;
  const double departure = std::log(phi) + enthalpy_departure_at(T, V, P) / T;
  return ((CP * std::log(T) + offsets.s) - departure) - std::log(P);
}

void saturation_state(double T, double& P, double& Vf, double& Vg) {
  if (T >= 1) {
    P = 1;
    Vf = 1;
    Vg = 1;
    return;
  }
  // A NaN state cannot be mistaken for a real one, where the search's last
  // guess could. The test is written as a negation so that NaN fails it too.
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  if (!(T >= SATURATION_T_MIN)) {
    P = NaN;
    Vf = NaN;
    Vg = NaN;
    return;
  }
  // Only trials with two phases write the volumes. Just below T = 1 the
  // two-phase band of pressures can be narrower than every bracket, and the
  // caller's variables would come back as they were.
  Vf = NaN;
  Vg = NaN;

  // Bisection in ln P over a fixed number of steps: 32 halvings of five
  // decades leave a bracket ratio of about 1 + 2.7e-9, far below the printed digits.
  double lo = 1e-5;
  double hi = 1.0;
  for (int step = 0; step < 32; ++step) {
    const double mid = std::sqrt(hi * lo);
    P = mid;

    // The equation of state as a cubic in Z at (T, mid).
    const CubicCoefficients cubic{
        (-27 * mid * mid * 0.001953125) / T / T / T,
        (mid * 27 * 0.015625) / T / T,
        -((mid * 0.125) / T + 1),
    };
    CubicRoots roots;
    if (solve_cubic(cubic, roots) != 3) {
      // A single root is judged by its volume against the critical volume 1.
      // Below T = 1 a lone vapour root lies beyond the vapour spinodal
      // (V > 1) and a lone liquid root below the liquid spinodal (V < 1).
      // Judging by Z > 0.5 instead fails close to the critical point, where
      // the vapour root has Z below 0.5 just under the three-root band.
      const double V = roots.root[0].re * T / (mid * Z_CRITICAL);
      if (V > 1) {
        lo = mid;  // vapour: the trial lies below saturation
      } else {
        hi = mid;
      }
      continue;
    }

    // The middle root is the unstable branch and plays no part.
    const double Zmin = std::min({roots.root[0].re, roots.root[1].re, roots.root[2].re});
    const double Zmax = std::max({roots.root[0].re, roots.root[1].re, roots.root[2].re});
    Vf = Zmin * T / mid / Z_CRITICAL;
    Vg = Zmax * T / mid / Z_CRITICAL;
    const double phi_f = fugacity_coefficient(T, Vf);
    const double phi_g = fugacity_coefficient(T, Vg);
    if (phi_g < phi_f) {
      lo = mid;  // the vapour is stable: the trial lies below saturation
    } else {
      hi = mid;
    }
  }
}

Offsets table_offsets() {
  double P = 0;
  double Vf = 0;
  double Vg = 0;
  saturation_state(0.5, P, Vf, Vg);
  return {-enthalpy({}, 0.5, Vf), -entropy({}, 0.5, Vf)};
}

}  // namespace vdw::bare
