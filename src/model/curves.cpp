// Derivations, in the units of the model's own critical point (curves.hpp),
// with p_t = 8 / (3v - 1) and p_v = -24t / (3v - 1)^2 + 6 / v^3 the partial
// derivatives of p = 8t / (3v - 1) - 3 / v^2, and w = 1 / v:
// - Spinodal: p_v = 0 gives 4t v^3 = (3v - 1)^2, that is 4t = w (3 - w)^2,
//   a cubic in w whose roots lie in [0, 1] (vapour), [1, 3] (liquid) and
//   [3, 4] (v < 1/3, outside the model). Then p = 8t w / (3 - w) - 3 w^2 =
//   2 w^2 (3 - w) - 3 w^2 = w^2 (3 - 2w).
// - Inversion: t (dv/dt)_p = -t p_t / p_v = v, that is t p_t + v p_v = 0:
//   8t / (3v - 1) - 24t v / (3v - 1)^2 + 6 / v^2 = 0, which reduces to
//   8t / (3v - 1)^2 = 6 / v^2, so sqrt(t/3) = (3 - w) / 2 (the root with
//   w < 3). With r = sqrt(t/3): w = 3 - 2r and p = 9 (2r - 1)(3 - 2r),
//   which is 24 sqrt(3t) - 12t - 27; p >= 0 for 1/2 <= r <= 3/2.
// - Boyle: (dZ/dP)_T = (ZC / T)(V + P / (dP/dV)_T) vanishes where
//   p + v p_v = 0: 8t / (3v - 1) - 24t v / (3v - 1)^2 + 3 / v^2 = 0, which
//   reduces to 8t / (3v - 1)^2 = 3 / v^2, so q = sqrt(8t/3) = 3 - w and,
//   with 8t = 3 q^2, p = 3q w - 3 w^2 = 3 (3 - q)(2q - 3); p >= 0 for
//   3/2 <= q <= 3.
// (D. C. Johnston, arXiv:1402.1205, has the same curves in these units.)
// Each difference that vanishes at an end of a range (2r - 1, 3 - 2r, 2q - 3,
// 3 - q) is rewritten as a difference of t and a constant over a sum, which
// T gives without cancellation: 2r - 1 = (4t - 3) / (3 (2r + 1)), and so on.
#include "vdw/model/curves.hpp"

#include <cmath>
#include <limits>

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// 1 - 3B, the relative distance of the universal variables from the model's.
constexpr double SHIFT = 0x1p-54;

// T, p and v in the model's reduced variables: T itself, P = p / (9 B^2)
// = p (1 + 2 SHIFT) and V = 3B v = v (1 - SHIFT), to well below rounding.
CurvePoint reduced(double T, double p, double v) { return {T, p + p * (2 * SHIFT), v - v * SHIFT}; }

// k t - c with t = 3B T = T - T SHIFT, for a power of two k and a constant c
// near k T: k T - c is then exact, and the one rounding is in the last term.
double scaled_t_minus(double k, double T, double c) { return (k * T - c) - k * T * SHIFT; }

}  // namespace

Spinodal spinodal_at_temperature(double T) {
  if (T >= 1) return {{1, 1, 1}, {1, 1, 1}};
  if (!(T >= SPINODAL_T_LOWEST)) return {{NaN, NaN, NaN}, {NaN, NaN, NaN}};
  const double t = T - T * SHIFT;
  const double one_minus_t = (1 - T) + T * SHIFT;
  // With w = 2 + 2 cos(theta), the cubic becomes cos(3 theta) = 2t - 1. Its
  // half angle, phi = arccos(2t - 1) / 2, has sin = sqrt(1 - t) and
  // cos = sqrt(t): atan2 keeps it exact at both ends, where arccos would not.
  // The liquid's root, theta = (2 phi - 2 pi) / 3, is then
  // w = 1 + 2 sin(phi/3) (sin(phi/3) + sqrt(3) cos(phi/3)): no cancellation.
  const double third = std::atan2(std::sqrt(one_minus_t), std::sqrt(t)) / 3;
  const double s = std::sin(third);
  const double w_liquid = 1 + 2 * s * (s + std::sqrt(3.0) * std::cos(third));
  // The vapour's root by its product with the other two (4t) and their sum
  // (6): its own trigonometric form cancels to nothing as t goes to 0.
  const double sum = 6 - w_liquid;
  const double product = 4 * t / w_liquid;
  const double w_outer = 0.5 * (sum + std::sqrt(sum * sum - 4 * product));
  const double w_vapour = product / w_outer;
  const auto state = [T](double w) { return reduced(T, w * w * (3 - 2 * w), 1 / w); };
  return {state(w_liquid), state(w_vapour)};
}

CurvePoint inversion_at_temperature(double T) {
  if (!(T >= INVERSION_T_LOWEST && T <= INVERSION_T_HIGHEST)) return {NaN, NaN, NaN};
  const double t = T - T * SHIFT;
  const double two_r = std::sqrt(4 * t / 3);
  // 4t - 3 is -2^-54 * 3 at T = 0.75, the end of the range.
  const double low = std::fmax(scaled_t_minus(4, T, 3), 0.0);  // 4t - 3
  const double high = -scaled_t_minus(4, T, 27);               // 27 - 4t
  const double p = low * high / ((1 + two_r) * (3 + two_r));
  return reduced(T, p, 3 * (3 + two_r) / high);
}

double inversion_pressure(double T) { return inversion_at_temperature(T).P; }

CurvePoint boyle_at_temperature(double T) {
  if (!(T >= BOYLE_T_LOWEST && T <= BOYLE_T_HIGHEST)) return {NaN, NaN, NaN};
  const double t = T - T * SHIFT;
  const double q = std::sqrt(8 * t / 3);
  // 32t - 27 is -2^-54 * 27 at T = 27/32, the end of the range.
  const double low = std::fmax(scaled_t_minus(32, T, 27), 0.0);  // 32t - 27
  const double high = -scaled_t_minus(8, T, 27);                 // 27 - 8t
  const double p = low * high / (3 * (2 * q + 3) * (q + 3));
  return reduced(T, p, 3 * (3 + q) / high);
}

double boyle_pressure(double T) { return boyle_at_temperature(T).P; }

}  // namespace vdw
