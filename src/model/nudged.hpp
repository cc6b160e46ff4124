// The offset that makes a sum exactly zero, or the least that makes it
// positive: how a reference state gets h = s = +0.0 rather than a rounding
// either side. Private to the model.
#pragma once

#include <limits>

namespace vdw {

// The smallest offset near `offset` for which `value`, a non-decreasing
// function of it, is not negative: the first that makes it exactly zero
// where one does, else the first that makes it positive. `value(offset)`
// must be within a few units of rounding of `scale` (the size of the terms
// it sums) from zero; the search halves a bracket of 16 such units.
template <class Value>
double nudged(double offset, double scale, Value value) {
  const double reach = 16 * std::numeric_limits<double>::epsilon() * scale;
  double lo = offset - reach;
  double hi = offset + reach;
  if (!(value(lo) < 0) || !(value(hi) >= 0)) return offset;
  for (;;) {
    const double mid = lo + 0.5 * (hi - lo);
    if (mid <= lo || mid >= hi) return hi;
    if (value(mid) < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
}

}  // namespace vdw
