// Evenly spaced values, as the table's rows take them.
#pragma once

#include <cstdint>

namespace vdw {

// The values from, from + step, ... up to `to`, each computed from its index
// (never accumulated). Where `from` and `step` are decimals of at most 15
// places, as a user types them, each value is the double nearest its exact
// decimal (0.57, not 0.5700000000000001); the last one is `to` where the
// steps reach it to within rounding.
struct EvenSteps {
  std::int64_t count;  // at least 1
  // The exact form: value i is (first_units + i * step_units) / 10^decimals.
  int decimals;  // -1 where from or step has more than 15 decimal places
  std::int64_t first_units;
  std::int64_t step_units;
  double from;
  double step;
  double to;
};

// How many values from, from + step, ... do not pass `to`, as a double, since
// a tiny step gives more than any integer holds. For from <= to and step > 0.
double even_step_count(double from, double to, double step);

// The steps from `from` to `to`, for from <= to, step > 0 and an
// even_step_count that an int64_t holds.
EvenSteps even_steps(double from, double to, double step);

// The i-th value, 0 <= i < count.
double step_value(const EvenSteps& steps, std::int64_t i);

// How many decimals tell the values apart in print: all that they have, at
// least `least`; where they are no short decimals, one more than the step's
// first significant digit needs.
int decimals_to_show(const EvenSteps& steps, int least);

}  // namespace vdw
