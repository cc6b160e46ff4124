#include "vdw/model/saturation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "model/exact_sums.hpp"
#include "model/saturation_line.hpp"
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
// That is precise near the critical point, and there it serves from
// T = 0.92 (P = 0.64) up. Lower, an error of t(y) comes back multiplied by
// d ln p / d ln t = 27 / (8t), 340 at T = 0.01, and the rounding of the
// formulas above left P 77 ulps off. There the phases are described by
//   beta = 1 - B/Vf = 1 / (1 + F+)  and  g = B/Vg = F- / (1 + F-),
// in which equal pressure and equal Gibbs energy read
//   beta (1 - g)(1 - beta + g) = tau = 8t / 27,
//   ln g = ln((1 - beta)(1 - g) / beta) - Q ((1 - g)^2 - beta^2),  Q = 1 / tau,
// and p = 27 g (1 - beta)(beta - g). Given T, the first gives beta from g,
// and the second is solved for ln g, whose large part -Q is held as a double
// plus its rounding error, so that no rounding of it reaches P. Given P, the
// pressure gives g from beta, and the second is solved for beta. Each
// starts from a fit to 1e-10 (tests/model/saturation_reference.py --fits
// writes them), so that one Newton step, its residual summed with the
// rounding errors of its terms where the step would magnify them (nearer
// the critical point), ends within a few roundings of the result.
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// 1 - 3B, the relative distance of the universal variables from the model's.
constexpr double SHIFT = 0x1p-54;

// One point of the parametric curve, and what its Newton steps need.
struct Branches {
  double Fl;           // F+, the liquid's B / (V - B)
  double Fv;           // F-, the vapour's
  double f;            // f(y) itself: F+ F- = f^2
  double u;            // f - 1/2, near 0 at the critical point (y < 1 only)
  double k;            // cosh y - 1 (y < 1 only)
  double sinh;         // sinh y, its derivative (y < 1 only)
  bool near_critical;  // y < 1: u, k and sinh are set
  double l;            // f'(y) / f(y)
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

// Polynomials, coefficients highest first, by Estrin's scheme: pairs of
// terms, then pairs of pairs in x^2, x^4, ..., so that the chain of
// dependent operations is 2 log2(N) long rather than 2N. (The fits start
// Newton steps, which take any rounding of them away; f's series has terms
// falling by a factor of 20 or more, whose sum is as exact either way.)
// The coefficients of x^First to x^(First + Count - 1), times x^-First;
// power[j] is x^(2^j).
template <int N, int First, int Count>
double estrin(const double (&c)[N], const double* power) {
  if constexpr (Count == 1) {
    return c[N - 1 - First];
  } else {
    constexpr int half = static_cast<int>(std::bit_floor(static_cast<unsigned>(Count - 1)));
    constexpr int j = std::countr_zero(static_cast<unsigned>(half));
    return estrin<N, First, half>(c, power) +
           power[j] * estrin<N, First + half, Count - half>(c, power);
  }
}

template <int N>
double polynomial(const double (&c)[N], double x) {
  static_assert(N <= 16);
  const double x2 = x * x;
  const double x4 = x2 * x2;
  const double power[] = {x, x2, x4, x4 * x4};
  return estrin<N, 0, N>(c, power);
}

// The series' derivatives in y^2, k a_k for k = 7 down to 1. They serve only
// the Newton step and the move along it, both below 1e-11 of y, for which
// 1e-9 of the slope is more than enough; the terms left out are below that.
struct Slope {
  double c[7];
};
constexpr Slope slope_of(const double (&c)[13]) {
  Slope slope{};
  for (int k = 7; k >= 1; --k) slope.c[7 - k] = k * c[12 - k];
  return slope;
}
constexpr Slope F_NUMERATOR_SLOPE = slope_of(F_NUMERATOR);
constexpr Slope F_DENOMINATOR_SLOPE = slope_of(F_DENOMINATOR);

// Below y = 1, f = n / d from the series, and from it and y the rest of
// the branches.
void near_critical_branches(Branches& b, double y, double f) {
  b.f = f;
  b.u = b.f - 0.5;
  // One expm1 gives both e^y and cosh y - 1 = 2 sinh^2(y/2) without cancellation.
  const double m = std::expm1(0.5 * y);
  const double sinh_half = m * (m + 2) / (2 * (m + 1));
  b.k = 2 * sinh_half * sinh_half;
  b.sinh = 2 * sinh_half * ((m + 1) - sinh_half);
  const double e = (m + 1) * (m + 1);
  b.Fl = b.f * e;
  b.Fv = b.f / e;
}

Branches branches(double y) {
  Branches b{};
  b.near_critical = y < 1;
  if (b.near_critical) {
    const double Y = y * y;
    const double n = polynomial(F_NUMERATOR, Y);
    const double d = polynomial(F_DENOMINATOR, Y);
    const double dn = polynomial(F_NUMERATOR_SLOPE.c, Y);
    const double dd = polynomial(F_DENOMINATOR_SLOPE.c, Y);
    near_critical_branches(b, y, n / d);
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

// Near the critical point y / sqrt(1 - x), x being t or p, is a smooth
// function of 1 - x: these fits of it, over 1 - t up to 0.1 and 1 - p up to
// 0.36 (T from 0.9), are within 1e-14 and 3e-12, so that one Newton step
// leaves y at its rounding.
constexpr double Y_NEAR_T[] = {
    1.1562077003100291e-10, 2.1220734811969904e-09, 3.821674315022928e-08,
    6.871102976263255e-07,  1.2330546242824272e-05, 0.00022349925792261179,
    0.0042030679847943585,  0.08878174019835047,    3.084790491825266};
constexpr double Y_NEAR_P[] = {
    1.5352435685221458e-08, 7.753270599328683e-08,  3.539304323848936e-07, 1.8407517707949703e-06,
    9.805788427572927e-06,  5.3387837262676354e-05, 0.0003017220654643132, 0.0018053066217006664,
    0.011906932130199355,   0.0963361298109995,     1.5859779132899752};

// Newton's method on ln((1 - x) / x) = target, where x is t or p. The steps
// shrink quadratically; once one is below 1e-9 y the next would be below
// rounding, and y is taken. The curve at the last y is the one at the y
// before it moved by the step to first order: the step's square, below
// 1e-18 of y, is beyond rounding, and a second evaluation would cost 250
// instructions.
template <class LogitOf>
Branches solve_for_y(double y, double target, LogitOf logit_of, int& steps) {
  Branches b = branches(y);
  for (steps = 1; steps <= 8; ++steps) {
    const Logit L = logit_of(y, b);
    const double dy = (L.value - target) / L.slope;
    y -= dy;
    if (std::fabs(dy) <= 1e-9 * y) {
      const double dFl = b.Fl * (b.l + 1);
      const double dFv = b.Fv * (b.l - 1);
      b.Fl -= dFl * dy;
      b.Fv -= dFv * dy;
      b.u -= b.f * b.l * dy;
      b.k -= b.sinh * dy;
      return b;
    }
    b = branches(y);
  }
  return b;
}

// The curve near the critical point from T (from 0.92 up) or from P (from
// 0.71 up): Newton's method in y from the fits, and how many steps it took.
struct NearCritical {
  Branches b;
  int steps;
};

NearCritical near_critical_at_temperature(double T) {
  // 1 - t and ln((1 - t) / t), with t = (1 - SHIFT) T; 1 - T is exact from
  // T = 0.5 up.
  const double d = (1 - T) + T * SHIFT;
  const double target = std::log(d / T) + SHIFT;
  const double y0 = std::sqrt(d) * polynomial(Y_NEAR_T, d * 20 - 1);
  NearCritical near{};
  near.b = solve_for_y(y0, target, temperature_logit, near.steps);
  return near;
}

NearCritical near_critical_at_pressure(double P) {
  // 1 - p and ln p, with p = (1 - SHIFT)^2 P.
  const double d = (1 - P) + P * (2 * SHIFT);
  const double lnp = std::log(P) - 2 * SHIFT;
  const double target = std::log(d) - lnp;
  const double y0 = std::sqrt(d) * polynomial(Y_NEAR_P, d / 0.18 - 1);
  NearCritical near{};
  near.b = solve_for_y(y0, target, pressure_logit, near.steps);
  return near;
}

// The series' first and second derivatives in y^2, in full: along the
// curve as a line they serve Newton steps and turning points, not one
// short step.
template <int N>
struct Series {
  double c[N];
};
template <int D>
constexpr Series<13 - D> derivative_of(const double (&c)[13]) {
  Series<13 - D> out{};
  for (int k = 12; k >= D; --k) {
    double factor = 1;
    for (int j = 0; j < D; ++j) factor *= k - j;
    out.c[12 - k] = factor * c[12 - k];
  }
  return out;
}
constexpr Series<12> F_NUMERATOR_1 = derivative_of<1>(F_NUMERATOR);
constexpr Series<12> F_DENOMINATOR_1 = derivative_of<1>(F_DENOMINATOR);
constexpr Series<11> F_NUMERATOR_2 = derivative_of<2>(F_NUMERATOR);
constexpr Series<11> F_DENOMINATOR_2 = derivative_of<2>(F_DENOMINATOR);

// d ln f / dy and its derivative, and the two branches F+ and F-, at y;
// for y < 1 also u and k as in Branches, for T from 1 - t.
struct LogSlopes {
  double l, l1;
  Branches b;
};

LogSlopes log_slopes(double y, bool second) {
  LogSlopes out{};
  Branches& b = out.b;
  b.near_critical = y < 1;
  if (b.near_critical) {
    const double Y = y * y;
    const double n = polynomial(F_NUMERATOR, Y);
    const double d = polynomial(F_DENOMINATOR, Y);
    const double n1 = polynomial(F_NUMERATOR_1.c, Y) / n;
    const double d1 = polynomial(F_DENOMINATOR_1.c, Y) / d;
    // ln f = ln n - ln d in Y = y^2: d/dy = 2y d/dY.
    out.l = 2 * y * (n1 - d1);
    out.l1 = NaN;
    if (second) {
      const double n2 = polynomial(F_NUMERATOR_2.c, Y) / n;
      const double d2 = polynomial(F_DENOMINATOR_2.c, Y) / d;
      out.l1 = 2 * (n1 - d1) + 4 * Y * ((n2 - n1 * n1) - (d2 - d1 * d1));
    }
    near_critical_branches(b, y, n / d);
  } else {
    // Scaled by e^-y as in branches(): n = y cosh y - sinh y and
    // d = sinh y cosh y - y, with n' = y sinh y, n'' = sinh y + y cosh y,
    // d' = 2 sinh^2 y and d'' = 4 sinh y cosh y.
    const double E = std::exp(-y);
    const double E2 = E * E;
    const double s = 0.5 * (1 - E2);
    const double c = 0.5 * (1 + E2);
    const double n = 0.5 * ((y - 1) + (y + 1) * E2);
    const double d = 0.25 * (1 - E2 * E2) - y * E2;
    // Slopes through reciprocals: divisions wait on each other.
    const double rn = 1 / n;
    const double rd = 1 / d;
    const double n1 = y * s * rn;
    const double d1 = 2 * s * s * rd;
    out.l = n1 - d1;
    out.l1 = ((s + y * c) * rn - n1 * n1) - (4 * s * c * rd - d1 * d1);
    b.Fl = n / d;
    b.f = b.Fl * E;
    b.Fv = b.f * E;
  }
  b.l = out.l;
  return out;
}

// ln g + Q - ln Q as a function of T (written by saturation_reference.py
// --fits): 16 intervals from 0.01 to 0.9 and one from 0.9 to 0.925, each a
// polynomial of degree 8 in u = (T - middle) / half width, within 5e-11.
constexpr double LAMBDA_OF_T[17][9] = {
    {-5.1990215915508464e-15, -2.069324466338915e-13, -8.613915563778853e-12,
     -3.821570404062987e-10, -1.8517087764760803e-08, -1.0267573304267431e-06,
     -7.190141534210693e-05, -0.00843073428793093, -0.011331627224574401},
    {1.813586213018113e-10, 3.7382612810282747e-10, 2.204108627856711e-10, -3.899091301869625e-10,
     -2.276046694764298e-08, -1.191579058629217e-06, -7.853913386731621e-05, -0.008731285905892013,
     -0.02848922460151146},
    {-1.3336073208725258e-09, 4.2653519676892576e-09, 6.055733970241666e-08, 2.500172650928366e-07,
     5.763948079071876e-07, -4.5780051338417856e-07, -8.535208610092563e-05, -0.009059978849222258,
     -0.04627572949554249},
    {1.0023396568700598e-09, -1.2827840963151913e-08, -5.8269682732102835e-08,
     5.653241167131457e-07, 5.974545512696082e-06, 2.3207566445453073e-05, -3.980101551742992e-05,
     -0.009356523357354754, -0.06471950788745706},
    {5.225355581707771e-10, 8.765424435909994e-09, -7.221474877910552e-08, -5.594502260811033e-07,
     6.1067293462072595e-06, 7.950776155472869e-05, 0.0002677481166798751, -0.009016502519496298,
     -0.08329748351578807},
    {-6.265557287905283e-10, 3.839621299938642e-09, 3.9283252388459305e-08, -6.707175709627704e-07,
     -1.20227630988849e-06, 9.974301494198799e-05, 0.0008356766580231957, -0.006850348569074079,
     -0.09954703127572384},
    {-9.978963107809194e-11, -2.1076872401991395e-09, 4.0027208590518434e-08,
     -1.1112148671242653e-07, -5.096336399321478e-06, 7.070614175266874e-05, 0.001362580746577535,
     -0.002394203890730291, -0.109144925984973},
    {9.032519931408823e-11, -1.6222737892795618e-09, 1.0154658086627033e-08, 1.8082965417872326e-07,
     -4.442254704371402e-06, 3.0618834494402864e-05, 0.0016636928030275343, 0.0037392886344402867,
     -0.1080001867424256},
    {5.3144278174760404e-11, -3.9896454379538646e-10, -3.1743745839372616e-09,
     2.0527777307169373e-07, -2.380084073254253e-06, 3.1898865332481378e-06, 0.001756765535561862,
     0.010635115027052808, -0.09368671181067838},
    {1.6162758742259923e-11, 1.1499068861041756e-10, -4.404947644297902e-09, 1.527765376595481e-07,
     -5.789305272851006e-07, -8.286885367938811e-06, 0.0017342616744063135, 0.01763997769082536,
     -0.0653956543461497},
    {7.340701552890302e-12, 2.7269207871746445e-10, -1.5139772475347153e-09, 1.151811088564458e-07,
     7.316217058312625e-07, -7.4227728954994995e-06, 0.001681913982067544, 0.02447049897841432,
     -0.023249584731890954},
    {2.0747659205357712e-11, 4.6444007938349954e-10, 3.3777225955774398e-09, 1.2381528904760854e-07,
     1.8781785607558276e-06, 2.9621959338554933e-06, 0.0016639846097332887, 0.03114154735023118,
     0.03237501866370182},
    {8.483326111275801e-11, 1.1881839058510736e-09, 1.3679127672872027e-08, 2.1652174897724287e-07,
     3.4791423175589184e-06, 2.3786033153087537e-05, 0.0017379053085298816, 0.037903919544356984,
     0.1013720437490265},
    {4.229018093549017e-10, 4.4915618508513375e-09, 4.685643706907956e-08, 5.365951398449899e-07,
     6.924652629256803e-06, 6.332337010813468e-05, 0.001985703964233676, 0.04527288503396301,
     0.1843854388460254},
    {3.163401677035786e-09, 2.5545631519936084e-08, 2.052237189764341e-07, 1.7853109802254788e-06,
     1.7039763086959094e-05, 0.0001511929003778518, 0.002589961395442893, 0.05425161494119899,
     0.28351227338710727},
    {4.98698594439601e-08, 2.802313791309666e-07, 1.5126189959918338e-06, 9.200793225333149e-06,
     6.02212912250939e-05, 0.0004143442023266361, 0.004122881129296834, 0.06716875913740879,
     0.4039320211176693},
    {1.3702193181156345e-09, 1.1761160698220482e-08, 1.01174440962806e-07, 9.39539186887676e-07,
     9.333930517338198e-06, 0.00010137646493760373, 0.0014377339091829232, 0.03719142577893126,
     0.5115558535954537},
};

// ln 2 split so that its first part times any exponent of a double is exact.
constexpr double LN2_HI = 0x1.62e42fee00000p-1;
constexpr double LN2_LO = 0x1.a39ef35793c76p-33;

// x = m 2^e with m in [0.5, 1), for a positive normal x; std::frexp costs a
// call into the C library.
double split_exponent(double x, int& e) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  e = static_cast<int>((bits >> 52) & 0x7ff) - 1022;
  return std::bit_cast<double>((bits & ~(std::uint64_t{0x7ff} << 52)) |
                               (std::uint64_t{1022} << 52));
}

// Below these temperatures saturation_below computes the liquid's root and
// the Newton residual plainly. Their rounding errors, carried above them at
// some 200 instructions a call, are there not magnified by the step (its
// slope is near 1 and the residual's terms small), and leave P within 5
// units and Vf and Vg within 4 at the tests' temperatures (carried: 3, 2, 3).
constexpr double PLAIN_LIQUID_BELOW_T = 0.8;
constexpr double PLAIN_RESIDUAL_BELOW_T = 0.6;

// The liquid's beta given g, from beta (1 - g)(1 - beta + g) = tau with
// tau = 8t / 27 = (1 - SHIFT) T / 3.375: the smaller root, in the form that
// does not subtract. Near the critical point (1 + g)^2 - 4c loses a factor
// of five to cancellation, so c and (1 + g)^2 are carried with their
// rounding errors.
double liquid_beta(double g, double T) {
  if (T < PLAIN_LIQUID_BELOW_T) {
    const double c = (T / 3.375 - T * (SHIFT / 3.375)) / (1 - g);
    const double h = 1 + g;
    return 2 * c / (h + std::sqrt(h * h - 4 * c));
  }
  const double tau = T / 3.375;
  double t3 = 0, t3_error = 0;
  exact_product(tau, 3.375, t3, t3_error);
  // Error terms need no correctly rounded division.
  const double tau_error = (((T - t3) - t3_error) - T * SHIFT) * (8.0 / 27);
  const double one_g = 1 - g;
  const double one_g_error = sum_error(1, -g, one_g);
  const double c = tau / one_g;
  double cg = 0, cg_error = 0;
  exact_product(c, one_g, cg, cg_error);
  const double c_error = ((((tau - cg) - cg_error) + tau_error) - c * one_g_error) / one_g;
  const double h = 1 + g;
  const double h_error = sum_error(1, g, h);
  double h2 = 0, h2_error = 0;
  exact_product(h, h, h2, h2_error);
  const double d = h2 - 4 * c;
  const double d_error = ((sum_error(h2, -4 * c, d) + h2_error) + 2 * h * h_error) - 4 * c_error;
  const double root = std::sqrt(d);
  return 2 * (c + c_error) / ((h + (h_error + d_error / (2 * root))) + root);
}

// The saturation state at T < 0.92 from ln g.
Saturation saturation_below(double T) {
  const double q = 3.375 / T;
  double qT = 0;
  double qT_error = 0;
  exact_product(q, T, qT, qT_error);
  const double rho = (((3.375 - qT) - qT_error) + 3.375 * SHIFT) * (q * (8.0 / 27));

  const double x = T < 0.9 ? (T - 0.01) * (16 / 0.89) : 16 + (T - 0.9) * 40;
  const int i = std::min(static_cast<int>(x), 16);
  const double u = 2 * (x - i) - 1;
  const double lambda = polynomial(LAMBDA_OF_T[i], u);

  const double s = lambda - q;
  const double e = sum_error(lambda, -q, s);
  double g = 0;
  double g_error = 0;
  exact_product(q, std::exp(s), g, g_error);
  double beta = liquid_beta(g, T);
  double R = 0;
  if (T < PLAIN_RESIDUAL_BELOW_T) {
    const double W = (2 * g - g * g) + beta * beta;
    const double ratio = ((1 - beta) * (1 - g)) / (beta * q);
    R = ((lambda - std::log(ratio)) - q * W) + (((rho - e) - g_error / g) - rho * W);
  } else {
    // R = lambda + rho - ln((1 - beta)(1 - g) / (beta q)) - Q (2g - g^2 + beta^2),
    // whose terms of order one cancel to the step's size: each is carried
    // with its rounding error, which near T = 0.9 the step (R / R', with R'
    // down to 0.25) would otherwise magnify to 13 ulps of g.
    double one_beta_error = 0;
    const double one_beta = 1 - beta;
    one_beta_error = sum_error(1, -beta, one_beta);
    const double one_g = 1 - g;
    const double one_g_error = sum_error(1, -g, one_g);
    double n = 0, n_error = 0, d = 0, d_error = 0, xd = 0, xd_error = 0;
    exact_product(one_beta, one_g, n, n_error);
    n_error += one_beta_error * one_g + one_beta * one_g_error;
    exact_product(beta, q, d, d_error);
    const double ratio = n / d;
    exact_product(ratio, d, xd, xd_error);
    // ln(n / d) = ln(ratio) + (n - ratio d) / n to first order.
    const double ratio_rest = (((n - xd) - xd_error) + n_error - ratio * d_error) / n;
    double g2 = 0, g2_error = 0, b2 = 0, b2_error = 0;
    exact_product(g, g, g2, g2_error);
    exact_product(beta, beta, b2, b2_error);
    const double w1 = 2 * g - g2;
    const double w1_error = sum_error(2 * g, -g2, w1);
    const double W = w1 + b2;
    const double W_error = ((sum_error(w1, b2, W) + w1_error) - g2_error) + b2_error;
    double qW = 0, qW_error = 0;
    exact_product(q, W, qW, qW_error);
    // ln(ratio) as e ln 2 + ln(m), m within a factor sqrt(2) of 1, so that
    // the rounding of the logarithm is that of a number below 0.35.
    int exponent = 0;
    double mantissa = split_exponent(ratio, exponent);
    if (mantissa < std::numbers::sqrt2 / 2) {
      mantissa *= 2;
      --exponent;
    }
    const double log_m = std::log(mantissa);
    const double log_hi = exponent * LN2_HI;
    const double head = lambda - log_hi;
    const double head2 = head - log_m;
    const double head_error =
        (sum_error(lambda, -log_hi, head) + sum_error(head, -log_m, head2)) - exponent * LN2_LO;
    // g came out of the product as g_hi = q e^s - g_error: ln g_hi = ln q + s - g_error / g.
    R = (head2 - qW) + ((((head_error - e - g_error / g) + rho) - ratio_rest) -
                        ((qW_error + q * W_error) + rho * W));
  }
  // R' = 1 - dLr/dlambda - Q dW/dlambda, beta following g at dbeta/dg =
  // beta_n / beta_d; over one common denominator K, so that the step costs
  // one division.
  const double beta_n = -beta * (beta - 2 * g);
  const double beta_d = (1 - g) * ((1 - 2 * beta) + g);
  const double liquid = beta * (1 - beta);
  const double K = (1 - g) * liquid * beta_d;
  const double dLr_K = -g * (liquid * beta_d + (1 - g) * beta_n);
  const double dW_K = g * (2 * (1 - g) * beta_d + 2 * beta * beta_n) * ((1 - g) * liquid);
  const double delta = R * K / ((K - dLr_K) - q * dW_K);
  const double dbeta = beta_n / beta_d;
  // The step is below 1e-10 (the fit's error): e^-delta and the liquid's
  // move to first order are exact to rounding.
  const double dg = -g * (delta - 0.5 * delta * delta);
  g += dg;
  beta += dbeta * dg;
  // Two forms of the same pressure: the vapour's equation of state, whose
  // second term is small in the cold, and 27 g (1 - beta)(beta - g), which
  // has no cancellation near the critical point.
  double P = 0;
  if (T < 0.6) {
    const double ideal = (8 * T) * g / (1 - g);
    P = (ideal + ideal * SHIFT) - (27 * g) * g * (1 + 2 * SHIFT);
  } else {
    const double p = ((27 * g) * (1 - beta)) * (beta - g);
    P = p + p * (2 * SHIFT);
  }
  // The exact pressure at the lowest temperature rounds to
  // SATURATION_P_LOWEST; that one unit below it still belongs to the curve.
  return {T, std::max(P, SATURATION_P_LOWEST), COVOLUME / (1 - beta), COVOLUME / g};
}

// x beta as a function of x = -ln p (written by saturation_reference.py
// --fits), where beta falls like 1 / x: two intervals in each octave of x
// from 0.25 to 384, each a polynomial of degree 8 in u = (x - middle) / half
// width, within 1.3e-10 relative.
constexpr double X_BETA_OF_X[21][9] = {
    {-4.845899237708779e-10, 3.529497590727064e-09, -2.647796424850592e-08, 2.3123866640219412e-07,
     -2.4190446620193277e-06, 3.501547468412064e-05, -0.0007913439455924428, 0.024356243592214867,
     0.14980617680929648},
    {-5.3629968896937213e-11, 5.494075275754858e-10, -5.92981484798864e-09, 7.317305420455819e-08,
     -1.0890297289189282e-06, 2.199098902889534e-05, -0.0006254948783376067, 0.02154821955728872,
     0.19560075485210343},
    {-1.4060002920659483e-09, 1.0310661516569207e-08, -7.835911054911486e-08, 7.01024471351373e-07,
     -7.587905475032134e-06, 0.00010674069811287168, -0.0018874209304593726, 0.03658888635485227,
     0.25513587621946354},
    {-1.5749915732668787e-10, 1.6313373389395183e-09, -1.7966223908589586e-08,
     2.2915765800753518e-07, -3.5019450022074314e-06, 6.539299412724123e-05, -0.001386923052960815,
     0.030121711777267034, 0.32151490468934957},
    {-4.211894856170632e-09, 3.1461705835080726e-08, -2.468409261843983e-07, 2.2909210716895245e-06,
     -2.4665570566211172e-05, 0.00029906730422501907, -0.003766226195019161, 0.04652066367106595,
     0.4009249933073343},
    {-4.874526196713147e-10, 5.199042919315979e-09, -5.952147480995959e-08, 7.747520046849606e-07,
     -1.1093761432516175e-05, 0.00016573025686121456, -0.002424749424323299, 0.03440157530876879,
     0.48095989256060817},
    {-1.3779281079294115e-08, 1.0678226519946501e-07, -8.606307444443325e-07, 7.711053617796912e-06,
     -7.110256491916808e-05, 0.0006412510397791793, -0.00550565697275573, 0.04675282785509339,
     0.5660716055699202},
    {-1.716507170876405e-09, 1.8671974407515398e-08, -2.078114572098413e-07, 2.3892847575868018e-06,
     -2.6747877015005066e-05, 0.0002839451837445198, -0.0029026808315978647, 0.030637359509217258,
     0.6417492192464513},
    {-5.093803730709699e-08, 3.7780649446908495e-07, -2.6664951832742708e-06, 1.886998193021049e-05,
     -0.00012641311877810576, 0.0008140666186868011, -0.005322077856817763, 0.037469905264071485,
     0.7134977217720406},
    {-5.955112532924705e-09, 5.541584992966446e-08, -4.764503801105254e-07, 3.9894002183242425e-06,
     -3.2587081065407105e-05, 0.0002722247152345071, -0.0024225502088983525, 0.023027522586465527,
     0.7721091448742884},
    {-1.2613551015416265e-07, 6.97870366269125e-07, -3.489720417235158e-06, 1.9057377218022545e-05,
     -0.00010929576105351497, 0.0006612503493028695, -0.004169864289519168, 0.026889563169228792,
     0.8248106620729868},
    {-7.166863116215743e-09, 5.2729202950280784e-08, -3.889827840509083e-07, 3.1267007204505086e-06,
     -2.5889065942670143e-05, 0.00021772650415059815, -0.0018455297008790174, 0.015708443684391265,
     0.8658996195451261},
    {-9.200004818505125e-08, 5.17557996676957e-07, -2.735648599892846e-06, 1.5661829994220588e-05,
     -9.004841972114426e-05, 0.0005177067829380708, -0.0029807713936051317, 0.017187293102481804,
     0.9007519810660243},
    {-5.83976965316462e-09, 4.517456372394646e-08, -3.3659597713211745e-07, 2.608012220108176e-06,
     -2.0232570448746537e-05, 0.00015700639987912673, -0.0012193471067298936, 0.009477397040336422,
     0.9262764916756765},
    {-8.164303327509868e-08, 4.3884594123576393e-07, -2.176116770486616e-06, 1.1707208884803345e-05,
     -6.314699712910317e-05, 0.00034000384368236547, -0.0018314275382586228, 0.009869385558818371,
     0.946791994017817},
    {-4.565438285048123e-09, 3.36959086131246e-08, -2.384805573392833e-07, 1.7609582157303756e-06,
     -1.3013678561894837e-05, 9.613733221560593e-05, -0.0007103651258880595, 0.005250150932390096,
     0.9611884020019625},
    {-5.667347327187316e-08, 2.9427286643784575e-07, -1.400649649008435e-06, 7.274588376678217e-06,
     -3.788219835455425e-05, 0.00019679487936876316, -0.0010224249606462824, 0.005312645000493486,
     0.972391636348418},
    {-2.8983874431925682e-09, 2.085093774352297e-08, -1.434888567778496e-07, 1.0323857839270446e-06,
     -7.433236405401058e-06, 5.348773624961771e-05, -0.00038490651351532154, 0.0027700280448936412,
     0.9800639358000112},
    {-3.366695234653067e-08, 1.7161914024657468e-07, -7.991137019417813e-07, 4.0737947419737975e-06,
     -2.082520214607261e-05, 0.00010617098810958407, -0.0005412812111352064, 0.0027597251876149676,
     0.9859290994977319},
    {-1.6401411660731986e-09, 1.164165936483509e-08, -7.89430226593336e-08, 5.603528307276306e-07,
     -3.980322414900867e-06, 2.825397735686847e-05, -0.0002005607949102758, 0.001423708022588784,
     0.9898934576109469},
    {-3.607872350810919e-08, 5.532585980015126e-08, -4.473951465497284e-07, 2.1607767550477724e-06,
     -1.0927949579894617e-05, 5.518352339840119e-05, -0.00027863787167991237, 0.0014069449002984808,
     0.9928957637275297},
};

// Below this pressure (T = 0.25) the residual of saturation_below_pressure's
// Newton step is summed plainly: its terms, near Q, and its slope, near Q^2,
// grow together, and their roundings leave T within 3 units. Above it they
// would reach 5.
constexpr double PLAIN_RESIDUAL_BELOW_P = 1e-6;

// The vapour's g = B / Vg given the liquid's beta and the pressure, from
// 27 g (1 - beta)(beta - g) = p = (1 - SHIFT)^2 P: the smaller root, in the
// form that does not subtract. Near the critical point beta^2 - 4c loses a
// factor of up to nine to cancellation, but what that puts on g stays below
// one unit: carrying c and beta^2 with their rounding errors changed no
// field's maximum error at the tests' 1,114 temperatures.
double vapour_g(double beta, double P) {
  const double c = (P - P * (2 * SHIFT)) / (27 * (1 - beta));
  return 2 * c / (beta + std::sqrt(beta * beta - 4 * c));
}

// The saturation state at P < 0.64 from beta.
Saturation saturation_below_pressure(double P) {
  const double p = P - P * (2 * SHIFT);
  const double x = -std::log(p);
  // Taken beside the polynomial, so that the start waits on no division.
  const double inverse_x = 1 / x;
  int k = 0;
  const double m = split_exponent(x, k);
  const int row = 2 * (k + 1) + (m >= 0.75 ? 1 : 0);
  const double u = m >= 0.75 ? 8 * m - 7 : 8 * m - 5;
  double beta = polynomial(X_BETA_OF_X[row], u) * inverse_x;

  double g = vapour_g(beta, P);
  {
    const double one_g = 1 - g;
    const double one_beta = 1 - beta;
    const double N = one_g * one_g - beta * beta;
    const double D = beta * one_g * (one_beta + g);
    double R = 0;
    if (P < PLAIN_RESIDUAL_BELOW_P) {
      R = std::log((one_beta * one_g) / (beta * g)) - N / D;
    } else {
      // R = ln((1 - beta)(1 - g) / (beta g)) - N / D, with N = (1 - g)^2 - beta^2
      // and D = beta (1 - g)(1 - beta + g): two terms near 2.5 at T = 0.85
      // whose difference is the step. Rounded plainly, they put 6 ulps of
      // error on beta there, and as much on g; so each carries its rounding.
      const double one_g_error = sum_error(1, -g, one_g);
      const double one_beta_error = sum_error(1, -beta, one_beta);
      double n = 0, n_error = 0, bg = 0, bg_error = 0, xd = 0, xd_error = 0;
      exact_product(one_beta, one_g, n, n_error);
      n_error += one_beta_error * one_g + one_beta * one_g_error;
      exact_product(beta, g, bg, bg_error);
      const double ratio = n / bg;
      exact_product(ratio, bg, xd, xd_error);
      const double ratio_rest = (((n - xd) - xd_error) + n_error - ratio * bg_error) / n;

      double og2 = 0, og2_error = 0, b2 = 0, b2_error = 0;
      exact_product(one_g, one_g, og2, og2_error);
      exact_product(beta, beta, b2, b2_error);
      const double N_error =
          ((sum_error(og2, -b2, N) + og2_error) + 2 * one_g * one_g_error) - b2_error;
      const double sum = one_beta + g;
      const double sum_rest = sum_error(one_beta, g, sum) + one_beta_error;
      double bo = 0, bo_error = 0, bos = 0, D_error = 0;
      exact_product(beta, one_g, bo, bo_error);
      bo_error += beta * one_g_error;
      exact_product(bo, sum, bos, D_error);
      D_error += bo_error * sum + bo * sum_rest;
      const double quotient = N / D;
      double qd = 0, qd_error = 0;
      exact_product(quotient, D, qd, qd_error);
      const double quotient_rest = (((N - qd) - qd_error) + N_error - quotient * D_error) / D;
      R = (std::log(ratio) - quotient) + (ratio_rest - quotient_rest);
    }
    // R' over one common denominator, with g following beta at dg/dbeta =
    // g_n / g_d: the step in beta and in g cost one division.
    const double g_n = g * ((2 * beta - g) - 1);
    const double g_d = (beta - 2 * g) * one_beta;
    const double A1 = beta * one_beta;
    const double A2 = g * one_g;
    const double dN_g = -2 * one_g * g_n - 2 * beta * g_d;
    const double dD_g = (one_g * (one_beta + g) - beta * one_g) * g_d + beta * (beta - 2 * g) * g_n;
    const double D2 = D * D;
    const double M = ((-g_d * A2) * D2 - (g_n * A1) * D2) - (dN_g * D - N * dD_g) * (A1 * A2);
    const double scaled = R * (A1 * A2) * D2 / M;
    beta -= scaled * g_d;
    g -= scaled * g_n;
  }
  const double D = beta * (1 - g) * ((1 - beta) + g);
  const double T = 3.375 * D;
  return {T + T * SHIFT, P, COVOLUME / (1 - beta), COVOLUME / g};
}

}  // namespace

Saturation saturation_at_temperature(double T) {
  if (T >= 1) return {1, 1, 1, 1};
  if (!(T >= SATURATION_T_LOWEST)) return {NaN, NaN, NaN, NaN};
  if (T < 0.92) return saturation_below(T);
  const Branches b = near_critical_at_temperature(T).b;
  const double G = (1 + b.Fl) * (1 + b.Fv);
  const double ff = b.Fl * b.Fv;
  const double p = 27 * ff * (1 - ff) / (G * G);
  // P = p / (9 B^2) = p / (1 - SHIFT)^2.
  return {T, p + p * (2 * SHIFT), COVOLUME + COVOLUME / b.Fl, COVOLUME + COVOLUME / b.Fv};
}

Saturation saturation_at_pressure(double P) {
  if (P >= 1) return {1, 1, 1, 1};
  if (!(P >= SATURATION_P_LOWEST)) return {NaN, NaN, NaN, NaN};
  if (P < 0.71) return saturation_below_pressure(P);
  const Branches b = near_critical_at_pressure(P).b;
  const double G = (1 + b.Fl) * (1 + b.Fv);
  double T = 0;
  if (b.near_critical) {
    // T = t / (1 - SHIFT) from 1 - t, which the u, k form keeps exact near
    // the critical point.
    const double one_minus_t = one_minus_t_near_critical(b) / (4 * G * G);
    T = 1 - (one_minus_t - (1 - one_minus_t) * SHIFT);
  } else {
    const double S = (b.Fl + b.Fv) + 2 * b.Fl * b.Fv;
    const double t = 27 * S / (8 * G * G);
    T = t + t * SHIFT;
  }
  return {T, P, COVOLUME + COVOLUME / b.Fl, COVOLUME + COVOLUME / b.Fv};
}

int near_critical_steps(double value, bool from_pressure) {
  return from_pressure ? near_critical_at_pressure(value).steps
                       : near_critical_at_temperature(value).steps;
}

SaturationJet saturation_along(double y, bool second) {
  const LogSlopes ls = log_slopes(y, second);
  const Branches& b = ls.b;
  const double l = ls.l;
  const double l1 = ls.l1;
  // ln F+ and ln F- have the slopes l + 1 and l - 1, and both the second
  // derivative l1.
  const double Fl = b.Fl;
  const double Fv = b.Fv;
  const double dFl = Fl * (l + 1);
  const double dFv = Fv * (l - 1);
  // t = 27 S / (8 G^2) and p = 27 ff (1 - ff) / G^2, with
  // S = F+ + F- + 2 F+ F-, G = (1 + F+)(1 + F-) and ff = F+ F- = f^2.
  // The slopes through reciprocals, the values through divisions.
  const double G = (1 + Fl) * (1 + Fv);
  const double S = (Fl + Fv) + 2 * Fl * Fv;
  const double dS = (dFl + dFv) + 2 * (dFl * Fv + Fl * dFv);
  const double gl = dFl / (1 + Fl);
  const double gv = dFv / (1 + Fv);
  const double dlnG = gl + gv;
  const double rS = 1 / S;
  const double dlnt = dS * rS - 2 * dlnG;
  const double ff = Fl * Fv;
  const double rff = 1 / (1 - ff);
  const double dlnp = 2 * l * (1 - 2 * ff) * rff - 2 * dlnG;
  double ddlnt = NaN;
  double ddlnp = NaN;
  if (second) {
    const double ddFl = Fl * ((l + 1) * (l + 1) + l1);
    const double ddFv = Fv * ((l - 1) * (l - 1) + l1);
    const double ddS = (ddFl + ddFv) + 2 * ((ddFl * Fv + 2 * dFl * dFv) + Fl * ddFv);
    const double ddlnG = (ddFl / (1 + Fl) - gl * gl) + (ddFv / (1 + Fv) - gv * gv);
    ddlnt = (ddS * rS - (dS * rS) * (dS * rS)) - 2 * ddlnG;
    ddlnp = (2 * l1 * (1 - 2 * ff) * rff - 4 * l * l * ff * (rff * rff)) - 2 * ddlnG;
  }

  double T = 0;
  if (b.near_critical) {
    const double one_minus_t = one_minus_t_near_critical(b) / (4 * G * G);
    T = 1 - (one_minus_t - (1 - one_minus_t) * SHIFT);
  } else {
    const double t = 27 * S / (8 * G * G);
    T = t + t * SHIFT;
  }
  const double p = 27 * ff * (1 - ff) / (G * G);
  const double P = p + p * (2 * SHIFT);
  SaturationJet jet{};
  jet.T = {T, T * dlnt, T * (ddlnt + dlnt * dlnt)};
  jet.P = {P, P * dlnp, P * (ddlnp + dlnp * dlnp)};
  // Vf = B (1 + 1 / F+): Vf' = -B (l + 1) / F+, Vf'' = -B (l1 - (l + 1)^2) / F+.
  jet.wf = COVOLUME / Fl;
  jet.wg = COVOLUME / Fv;
  jet.Vf = {COVOLUME + jet.wf, -(l + 1) * jet.wf, -(l1 - (l + 1) * (l + 1)) * jet.wf};
  jet.Vg = {COVOLUME + jet.wg, -(l - 1) * jet.wg, -(l1 - (l - 1) * (l - 1)) * jet.wg};
  return jet;
}

}  // namespace vdw
