// Solving along a line of states: where a property's value crosses a target
// on a stretch of the line over which the value is monotonic, the turning
// points that bound such stretches, and the states a pair gathers from its
// lines. Each pair knows its lines' turning points from their closed forms
// or as the one root of the value's slope, so no grid has to sample them.
// Private to the model.
#pragma once

#include <array>
#include <cmath>
#include <limits>

#include "model/root_finder.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// Where the value of a line, less a target, crosses zero on [lo, hi], over
// which it is monotonic: f(t) gives it and its slope, f_lo and f_hi its
// values at the ends. NaN where those do not bracket a crossing; an end
// itself where the value there is zero. Newton's method on the one root
// finder, from where the chord through the ends crosses zero (or from
// `guess`, where it lies inside): a stretch's ends are its turning points
// or the ends of its piece, so that the chord is a fair start.
template <class F>
double crossing(const F& f, double lo, double f_lo, double hi, double f_hi,
                double guess = std::numeric_limits<double>::quiet_NaN()) {
  if (f_lo == 0) return lo;
  if (f_hi == 0) return hi;
  if (!(f_lo < 0 ? f_hi > 0 : f_lo > 0 && f_hi < 0))
    return std::numeric_limits<double>::quiet_NaN();
  if (!(guess > lo && guess < hi)) guess = lo + (hi - lo) * (f_lo / (f_lo - f_hi));
  // On a monotonic stretch the root is simple, and Newton's method
  // converges quadratically to it: a step that leaves a distance below
  // 1e-14, relative, is the last. A step below 1e-13, Newton's or a
  // halving, leaves the root to 1e-13: both are below the 1e-12 the pairs
  // promise.
  const Root root = find_root(f, lo, f_lo, hi, f_hi, guess, 1e-13, 200, Halving::middle, 1e-14);
  return root.x;
}

// A turning point of a line on [lo, hi]: where its slope, which slope(t)
// gives with its own slope (ValueSlope), changes sign; s_lo and s_hi are the
// slopes at the ends. NaN where they have the same sign. Found to 1e-9 of
// t: the line's value there, which is all that is asked of it, is then
// within 1e-18 of its extremum, below its rounding.
template <class S>
double turning_point(const S& slope, double lo, double s_lo, double hi, double s_hi, double guess) {
  // A Newton step that leaves below 1e-10 (line_solver's crossing says how
  // that is known) is the last.
  const Root root = find_root(slope, lo, s_lo, hi, s_hi, guess, 1e-9, 200, Halving::middle, 1e-10);
  return root.x;
}

// The states a pair gathers from the pieces of its lines, each once, and
// the range its second value takes along the first where it has none.
class Found {
 public:
  // Two pieces meet at one state (a saturated one, where a phase's piece
  // ends and the mixtures' begins): a state found from both is kept once.
  void add(const State& state);
  // A value the line takes, for the range.
  void reach(double value) {
    if (std::isnan(value)) return;
    lowest_ = std::fmin(lowest_, value);
    highest_ = std::fmax(highest_, value);
  }
  [[nodiscard]] int count() const { return count_; }
  // The states in order of T, then V; where there are none, `why`, with
  // the range where that is NoState::outside_range.
  [[nodiscard]] States result(NoState why = NoState::outside_range) const;

 private:
  std::array<State, STATES_MOST> states_{};
  int count_ = 0;
  double lowest_ = std::numeric_limits<double>::infinity();
  double highest_ = -std::numeric_limits<double>::infinity();
};

}  // namespace vdw
