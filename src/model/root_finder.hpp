// The model's one solver for f(x) = 0 in one variable: Newton's method kept
// inside a bracket that always holds a sign change, with bisection wherever
// a Newton step would leave the bracket or shrink it too slowly. Private to
// the model; every solve of one unknown goes through it, so that each stops
// the same way and says whether it converged.
#pragma once

#include <cmath>
#include <limits>

namespace vdw {

// A function's value and its derivative at one point.
struct ValueSlope {
  double value;
  double slope;
};

// How a step that is no Newton step halves the bracket: at its middle, or,
// where both ends are positive and the bracket spans more than a factor of
// four, at the geometric mean of its ends, halving its ratio: a bracket
// from 1e-3 to 1e150 closes in some 60 such steps, against 500 halvings.
enum class Halving { middle, ratio };

// The outcome of find_root. steps counts evaluations of f inside the bracket
// (the two at its ends not included). converged is false when the bracket
// was not one (no sign change, an end or f NaN there, lo > hi), when f turned
// NaN inside it, or when max_steps ran out; x is then NaN in the first two
// cases and the last estimate in the third.
struct Root {
  double x;
  int steps;
  bool converged;
};

// The root of f in [lo, hi], where f(lo) and f(hi) differ in sign (or one is
// zero, which is then the root, found in no step). f(x) returns ValueSlope.
// It stops, converged, when f is exactly zero, when a step moves x by no more
// than tolerance * |x|, or when the bracket is that narrow; tolerance is
// relative, so a root at zero is found only as an exact zero or by the
// bracket closing around it, or when a Newton step would move x by no more
// than that (even where it rounds onto the end of the bracket that x itself
// just became). Newton's last step is then about the distance
// left to a simple root, and 1/m of it at a root of order m. A Newton step is taken only when it
// lands strictly inside the bracket and at least halves the step before the last (so that slow
// convergence near a flat or double root falls back to bisection, which at worst halves the bracket
// every step; `halving` says how). The search starts at guess, or at the middle of the bracket
// where guess lies outside it or is NaN.
// f_lo and f_hi are f's values at the ends, where the caller has them.
// newton_tolerance: where the caller knows the root to be simple and f
// smooth, so that Newton's method converges quadratically there, a Newton
// step is taken as the last, unevaluated, where the distance it leaves
// (about d^3 / d'^2 for this step d and the one before, d') is below this,
// relative.
namespace root_finder_detail {

// What a bracket gives before any step: its root where an end is one, no
// root where it is no bracket, else nothing (steps = -1).
inline Root before_any_step(double lo, double f_lo, double hi, double f_hi) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  // Written as a negation so that NaN ends fail it too.
  if (!(lo <= hi)) return {NaN, 0, false};
  if (f_lo == 0) return {lo, 0, true};
  if (f_hi == 0) return {hi, 0, true};
  // Negated too: a NaN value is no sign change.
  if (!(f_lo < 0 ? f_hi > 0 : f_lo > 0 && f_hi < 0)) return {NaN, 0, false};
  return {NaN, -1, false};
}

// Whether a Newton step from x to newton, strictly inside [a, b], after a
// Newton step of step_before (NaN where the step before was a halving),
// leaves a distance below newton_tolerance * |x|: under quadratic
// convergence about d^3 / d'^2.
inline bool newton_leaves_below(double x, double newton, double a, double b, double step_before,
                                double newton_tolerance) {
  if (!(newton > a && newton < b)) return false;
  const double d = newton - x;
  return std::fabs(d * d * d / (step_before * step_before)) <= newton_tolerance * std::fabs(x);
}

// Where the search goes from x, the bracket [a, b] and Newton's step to
// `newton`: there where the step lands strictly inside and at least halves
// the step before the last, else where `halving` halves the bracket.
inline double next_x(double x, double newton, double a, double b, double step_before,
                     Halving halving) {
  if (newton > a && newton < b && std::fabs(newton - x) <= 0.5 * std::fabs(step_before)) {
    return newton;
  }
  if (halving == Halving::ratio && a > 0 && b > 4 * a) return std::sqrt(a) * std::sqrt(b);
  return a + 0.5 * (b - a);
}

}  // namespace root_finder_detail

template <class F>
Root find_root(const F& f, double lo, double f_lo, double hi, double f_hi, double guess,
               double tolerance, int max_steps, Halving halving = Halving::middle,
               double newton_tolerance = 0) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  const Root before = root_finder_detail::before_any_step(lo, f_lo, hi, f_hi);
  if (before.steps == 0) return before;

  // neg and pos: the ends where f is negative and positive.
  double neg = f_lo < 0 ? lo : hi;
  double pos = f_lo < 0 ? hi : lo;
  double x = guess > lo && guess < hi ? guess : lo + 0.5 * (hi - lo);
  double last_step = hi - lo;
  double step_before = last_step;
  double step_before_newton = NaN;
  for (int step = 1; step <= max_steps; ++step) {
    const ValueSlope fx = f(x);
    if (std::isnan(fx.value)) return {NaN, step, false};
    if (fx.value == 0) return {x, step, true};
    if (fx.value < 0) {
      neg = x;
    } else {
      pos = x;
    }
    const double a = std::fmin(neg, pos);
    const double b = std::fmax(neg, pos);

    // A zero or NaN slope gives an infinite or NaN Newton step, which fails
    // the test as well.
    const double newton = x - fx.value / fx.slope;
    if (root_finder_detail::newton_leaves_below(x, newton, a, b, step_before_newton,
                                                newton_tolerance)) {
      return {newton, step, true};
    }
    // A Newton step this small has converged, even where it rounds onto
    // the end of the bracket that x itself just became: halving that
    // bracket would only creep back to x.
    if (std::fabs(newton - x) <= tolerance * std::fabs(x)) {
      return {std::fmin(std::fmax(newton, a), b), step, true};
    }
    const double next = root_finder_detail::next_x(x, newton, a, b, step_before, halving);
    // The last step, where it was Newton's (else NaN: no estimate).
    step_before_newton = next == newton ? next - x : NaN;
    step_before = last_step;
    last_step = next - x;
    x = next;
    // A bisection step is half the bracket, and a Newton step less than the
    // whole, so this also stops once the bracket is that narrow.
    if (std::fabs(last_step) <= tolerance * std::fabs(x)) return {x, step, true};
  }
  return {x, max_steps, false};
}

// The same, f evaluated at the ends first.
template <class F>
Root find_root(const F& f, double lo, double hi, double guess, double tolerance, int max_steps,
               Halving halving = Halving::middle) {
  if (!(lo <= hi)) return {std::numeric_limits<double>::quiet_NaN(), 0, false};
  return find_root(f, lo, f(lo).value, hi, f(hi).value, guess, tolerance, max_steps, halving);
}

// The same, started from the middle of the bracket.
template <class F>
Root find_root(const F& f, double lo, double hi, double tolerance, int max_steps) {
  return find_root(f, lo, hi, lo + 0.5 * (hi - lo), tolerance, max_steps);
}

}  // namespace vdw
