// Error-free transformations: a sum or product of two doubles as its
// rounding plus the exact rest. Private to the model.
#pragma once

namespace vdw {

// a * b == hi + lo exactly (Dekker's splitting: the baseline x86-64 has no
// fused multiply-add, and the model is built without contraction).
inline void exact_product(double a, double b, double& hi, double& lo) {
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

// a + b == s + the returned rest exactly, s being their rounded sum
// (Knuth's TwoSum).
inline double sum_error(double a, double b, double s) {
  const double bb = s - a;
  return (a - (s - bb)) + (b - bb);
}

}  // namespace vdw
