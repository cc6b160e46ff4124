#include "vdw/model/saturation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vdw/model/properties.hpp"

namespace vdw {

// The exact saturation curve. The model's constants make it a van der Waals
// fluid whose own critical point lies at T = 1/(3B), V = 3B, P = 1/(9B^2):
// B is the double just below 1/3, with 3B = 1 - 2^-54 exactly. In units of
// that critical point (t = 3B T, p = 9B^2 P, v = V/(3B)) it is the universal
// fluid p = 8t/(3v - 1) - 3/v^2, whose coexistence curve has a parametric
// form (Lekner 1982): with
//   f(y) = (y cosh y - sinh y) / (sinh y cosh y - y),  F+- = f e^(+-y),
// the two phases are F = F+ (liquid) and F = F- (vapour), where
// F = 1/(3v - 1) = B/(V - B), and
//   t = 27 (F+ + F- + 2 F+ F-) / (8 (1 + F+)^2 (1 + F-)^2),
//   p = 27 F+ F- (1 - F+ F-) / ((1 + F+)^2 (1 + F-)^2).
// Given t, y comes from a one-dimensional Newton solve, done in the variable
// ln((1 - t) / t), which is well conditioned from the critical point
// (where 1 - t ~ y^2 / 9) to low temperatures (where t ~ 27 / (16 y)).
//
// Below T = 0.25 that is not precise enough: there p ~ 27 e^(-2y) with y
// up to 170, and d ln p / d ln t = 27 / (8t) turns every rounding of t(y)
// into 340 times as large an error of P. There the same two conditions are
// solved with the large part of the exponent, 27 / (8t), held exactly as a
// double plus its rounding error (see cold_saturation).
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// 1 - 3B, the relative distance of the universal variables from the model's.
constexpr double SHIFT = 0x1p-54;

// One point of the parametric curve, and what its Newton steps need.
struct Branches {
  double Fl;  // F+, the liquid's B / (V - B)
  double Fv;  // F-, the vapour's
  double f;   // f(y) itself: F+ F- = f^2
  double u;   // f - 1/2, near 0 at the critical point (y < 1 only)
  double k;   // cosh y - 1 (y < 1 only)
  double l;   // f'(y) / f(y)
};

// Taylor coefficients of (y cosh y - sinh y) / y^3 and (sinh y cosh y - y) / y^3
// in y^2, highest first: 2k / (2k+1)! and 4^k / (2k+1)!, k = 13 down to 1.
// Both numerator and denominator of f lose all their digits to cancellation
// as y -> 0, these series none; 13 terms reach 1e-17 at y = 1.
constexpr double F_NUMERATOR[] = {
    2.387759364586842e-27,  1.5472680682522736e-24, 8.509974375387505e-22,  3.9145882126782523e-19,
    1.4797143443923793e-16, 4.498331606952833e-14,  1.0706029224547743e-11, 1.9270852604185937e-09,
    2.505210838544172e-07,  2.2045855379188714e-05, 0.0011904761904761906,  0.03333333333333333,
    0.3333333333333333};
constexpr double F_DENOMINATOR[] = {
    6.163069940876338e-21,  1.0816187746237974e-18, 1.622428161935696e-16,  2.0523716248486557e-14,
    2.1549902060910882e-12, 1.8425166262078804e-10, 1.2529113058213587e-08, 6.577784355562133e-07,
    2.565335898669232e-05,  0.0007054673721340388,  0.012698412698412698,   0.13333333333333333,
    0.6666666666666666};

Branches branches(double y) {
  Branches b{};
  if (y < 1) {
    const double Y = y * y;
    double n = 0, dn = 0, d = 0, dd = 0;
    for (int i = 0; i < 13; ++i) {
      dn = dn * Y + n;
      n = n * Y + F_NUMERATOR[i];
      dd = dd * Y + d;
      d = d * Y + F_DENOMINATOR[i];
    }
    b.f = n / d;
    b.u = b.f - 0.5;
    // One expm1 gives both e^y and cosh y - 1 = 2 sinh^2(y/2) without cancellation.
    const double m = std::expm1(0.5 * y);
    const double sinh_half = m * (m + 2) / (2 * (m + 1));
    b.k = 2 * sinh_half * sinh_half;
    const double e = (m + 1) * (m + 1);
    b.Fl = b.f * e;
    b.Fv = b.f / e;
    b.l = 2 * y * (dn / n - dd / d);
  } else {
    // Scaled by e^-y so that nothing overflows: sinh, numerator and
    // denominator times e^-y, e^-y and e^-2y. u and k serve only below y = 1.
    const double E = std::exp(-y);
    const double E2 = E * E;
    const double s = 0.5 * (1 - E2);
    const double n = 0.5 * ((y - 1) + (y + 1) * E2);
    const double d = 0.25 * (1 - E2 * E2) - y * E2;
    b.Fl = n / d;
    b.f = b.Fl * E;
    b.Fv = b.f * E;
    b.l = y * s / n - 2 * s * s / d;
  }
  return b;
}

// ln((1 - t) / t) at y, and its derivative in y.
struct Logit {
  double value;
  double slope;
};

// Near the critical point (y < 1), where G = (1 + F+)(1 + F-) tends to 9/4
// and the differences below vanish like y^2, they are written through u and
// k, which carry no cancellation.
// G - 9/4.
double g_near_critical(const Branches& b) { return ((3 * b.u + b.k) + 2 * b.u * b.k) + b.u * b.u; }

// 4 G^2 - 13.5 S, which is (1 - t) 4 G^2, with S = F+ + F- + 2 F+ F-.
double one_minus_t_near_critical(const Branches& b) {
  const double g = g_near_critical(b);
  return ((4.5 * b.k + 9 * b.u * b.k) - 9 * b.u * b.u) + 4 * g * g;
}

Logit temperature_logit(double y, const Branches& b) {
  const double G = (1 + b.Fl) * (1 + b.Fv);
  const double S = (b.Fl + b.Fv) + 2 * b.Fl * b.Fv;  // t = 27 S / (8 G^2)
  // 4 G^2 - 13.5 S, which is (1 - t) 4 G^2.
  const double N = y < 1 ? one_minus_t_near_critical(b) : 4 * G * G - 13.5 * S;
  const double dFl = b.Fl * (b.l + 1);
  const double dFv = b.Fv * (b.l - 1);
  const double dS = dFl * (1 + 2 * b.Fv) + dFv * (1 + 2 * b.Fl);
  const double dG = dFl / (1 + b.Fl) + dFv / (1 + b.Fv);  // G' / G
  const double dlnt = dS / S - 2 * dG;
  return {std::log(N / (13.5 * S)), -dlnt * (4 * G * G) / N};
}

Logit pressure_logit(double y, const Branches& b) {
  const double G = (1 + b.Fl) * (1 + b.Fv);
  const double ff = b.Fl * b.Fv;  // f^2
  const double pG2 = 27 * ff * (1 - ff);
  // G^2 - 27 f^2 (1 - f^2), which is (1 - p) G^2.
  double M;
  if (y < 1) {
    const double u = b.u;
    const double g = g_near_critical(b);
    M = ((((4.5 * b.k + 9 * u * b.k) + 18 * u * u) + g * g) + 54 * u * u * u) + 27 * u * u * u * u;
  } else {
    M = G * G - pG2;
  }
  const double dFl = b.Fl * (b.l + 1);
  const double dFv = b.Fv * (b.l - 1);
  const double dG = dFl / (1 + b.Fl) + dFv / (1 + b.Fv);
  const double dlnp = 2 * b.l * (1 - 2 * ff) / (1 - ff) - 2 * dG;
  return {std::log(M / pG2), -dlnp * (G * G) / M};
}

double polynomial(const double* c, int n, double x) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum = sum * x + c[i];
  return sum;
}

// Fits of y over simple forms with its limits at both ends, to about 2e-6
// (temperature) and 3e-5 (pressure): Newton's method then needs two or
// three steps.
constexpr double Y_OF_T[] = {-2.503169419311513,   6.244924475386065,     -6.055181506677107,
                             3.172074641486342,    -0.892459874459071,    0.11068598746439524,
                             -0.08054586924509634, -0.022188999732605102, 0.9999985361941133};
constexpr double Y_OF_P[] = {2.0292549124799333,   -7.257126864537065,   10.036006736336482,
                             -6.836540066046888,   2.609008438891849,    -0.5176629663951506,
                             0.021312155936664627, -0.08417001034807667, 1.000011933464462};

// Newton's method on ln((1 - x) / x) = target, where x is t or p. The steps
// shrink quadratically; once one is below 1e-9 y the next would be below
// rounding, and y is taken.
template <class LogitOf>
double solve_for_y(double y, double target, LogitOf logit_of) {
  for (int step = 0; step < 8; ++step) {
    const Logit L = logit_of(y, branches(y));
    const double dy = (L.value - target) / L.slope;
    y -= dy;
    if (std::fabs(dy) <= 1e-9 * y) break;
  }
  return y;
}

// Error-free product: a * b == hi + lo exactly (Dekker's splitting, so that
// no fused multiply-add is needed).
void exact_product(double a, double b, double& hi, double& lo) {
  constexpr double SPLIT = 134217729.0;  // 2^27 + 1
  hi = a * b;
  const double ca = SPLIT * a;
  const double a_hi = ca - (ca - a);
  const double a_lo = a - a_hi;
  const double cb = SPLIT * b;
  const double b_hi = cb - (cb - b);
  const double b_lo = b - b_hi;
  lo = ((a_hi * b_hi - hi) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo;
}

// Below T = 0.25. With Q = 27 / (8t) = q + rho, q the double nearest 3.375/T
// and rho the small rest (the rounding error of that quotient plus the
// shift of t from T), write F+ = q + phi and ln(F+ / F-) = 2y = q + lambda.
// Equal pressure and equal Gibbs energy of the two phases,
//   F+ - F- = Q (a+^2 - a-^2),  2y + F+ - F- = 2 Q (a+ - a-),  a = F / (1 + F),
// then read
//   F+ + 1/F+ = Q - 2 + kappa (1 + 1/F+)^2,  kappa = F- - Q a-^2,
//   lambda = 2 rho - phi + F- - 2 Q (1 / (1 + F+) + a-),
// in which every term is of order one or less: P = (...) e^-q e^-lambda
// then carries no rounding of the large exponent q. The vapour's F- is
// below 2e-5 there, so iterating on it converges in a few steps (one or two
// below T = 0.1, where it is below 1e-13).
Saturation cold_saturation(double T) {
  const double q = 3.375 / T;
  double qT = 0;
  double qT_error = 0;
  exact_product(q, T, qT, qT_error);
  const double rho = (((3.375 - qT) - qT_error) + 3.375 * SHIFT) / T;
  const double exp_minus_q = std::exp(-q);

  double Fl = q + (rho - 2);
  double Fv = 0;
  double av = 0;
  double lambda = 0;
  for (int step = 0; step < 8; ++step) {
    const double kappa = Fv - q * av * av;
    const double c = (rho - 2) + kappa * (1 + 1 / Fl) * (1 + 1 / Fl);
    const double C = q + c;
    // F+ = C - 1/F+: the larger root, taken apart so that phi keeps its digits.
    const double phi = c - 2 / (C + std::sqrt((C - 2) * (C + 2)));
    Fl = q + phi;
    const double m = 1 / (1 + Fl) + av;
    const double next = (((2 * rho - phi) + Fv) - 2 * q * m) - 2 * rho * m;
    const bool settled = next == lambda && step > 0;
    lambda = next;
    Fv = Fl * exp_minus_q * std::exp(-lambda);
    av = Fv / (1 + Fv);
    if (settled) break;
  }
  const double Vf = B + B / Fl;
  const double wg = B / Fv;
  const double Vg = B + wg;
  return {T, (T / wg - (A / Vg) / Vg) / ZC, Vf, Vg};
}

}  // namespace

Saturation saturation_at_temperature(double T) {
  if (T >= 1) return {1, 1, 1, 1};
  if (!(T >= SATURATION_T_LOWEST)) return {NaN, NaN, NaN, NaN};
  if (T < 0.25) return cold_saturation(T);

  // 1 - t and ln((1 - t) / t), with t = (1 - SHIFT) T; 1 - T is exact from
  // T = 0.5 up.
  const double d = (1 - T) + T * SHIFT;
  const double target = std::log(d / T) + SHIFT;
  const double y0 = std::sqrt(d) * (3 - 1.3125 * d) / (1 - d) * polynomial(Y_OF_T, 9, d);
  const double y = solve_for_y(y0, target, temperature_logit);

  const Branches b = branches(y);
  const double G = (1 + b.Fl) * (1 + b.Fv);
  const double ff = b.Fl * b.Fv;
  const double p = 27 * ff * (1 - ff) / (G * G);
  // P = p / (9 B^2) = p / (1 - SHIFT)^2.
  return {T, p + p * (2 * SHIFT), B + B / b.Fl, B + B / b.Fv};
}

Saturation saturation_at_pressure(double P) {
  if (P >= 1) return {1, 1, 1, 1};
  if (!(P >= SATURATION_P_LOWEST)) return {NaN, NaN, NaN, NaN};

  // 1 - p and ln p, with p = (1 - SHIFT)^2 P.
  const double d = (1 - P) + P * (2 * SHIFT);
  const double lnp = std::log(P) - 2 * SHIFT;
  const double target = std::log(d) - lnp;
  const double z = -lnp / (4 - lnp);
  const double y0 = 0.5 * std::sqrt(-lnp * (9 - lnp)) * polynomial(Y_OF_P, 9, z);
  const double y = solve_for_y(y0, target, pressure_logit);

  const Branches b = branches(y);
  const double G = (1 + b.Fl) * (1 + b.Fv);
  double T = 0;
  if (y < 1) {
    // T = t / (1 - SHIFT) from 1 - t, which the u, k form keeps exact near
    // the critical point.
    const double one_minus_t = one_minus_t_near_critical(b) / (4 * G * G);
    T = 1 - (one_minus_t - (1 - one_minus_t) * SHIFT);
  } else {
    const double S = (b.Fl + b.Fv) + 2 * b.Fl * b.Fv;
    const double t = 27 * S / (8 * G * G);
    T = t + t * SHIFT;
  }
  double wg = B / b.Fv;
  if (y > 2) {
    // Far from the critical point the vapour volume grows like e^(2y), and
    // y carries the rounding of ln P, up to 3e-14 at the lowest pressure.
    // The vapour's own equation of state at the given P has no such error:
    // T = w (ZC P + A / V^2), solved for w by Newton's method.
    for (int step = 0; step < 2; ++step) {
      const double V = B + wg;
      const double residual = T - wg * (ZC * P + (A / V) / V);
      const double slope = ZC * P + A * (B - wg) / (V * V * V);
      wg += residual / slope;
    }
  }
  return {T, P, B + B / b.Fl, B + wg};
}

}  // namespace vdw
