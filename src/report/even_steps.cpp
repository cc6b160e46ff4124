#include "report/even_steps.hpp"

#include <algorithm>
#include <cmath>

namespace vdw {

namespace {

// The number of decimal places, at most 15, that `value` has as the double
// nearest a decimal, with its digits in `units`; -1 where it has more.
int decimal_places(double value, std::int64_t& units) {
  double power = 1;
  for (int places = 0; places <= 15; ++places, power *= 10) {
    const double scaled = std::nearbyint(value * power);
    // Below 2^53 every integer is a double, and scaled / power is the double
    // nearest that decimal.
    if (std::fabs(scaled) < 9e15 && scaled / power == value) {
      units = static_cast<std::int64_t>(scaled);
      return places;
    }
  }
  return -1;
}

double power_of_ten(int exponent) {
  double power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

}  // namespace

double even_step_count(double from, double to, double step) {
  // The tolerance takes in the rounding of decimal bounds and steps: 0.5 / 0.01
  // may come out just below 50.
  return std::floor((to - from) / step + 1e-9) + 1;
}

EvenSteps even_steps(double from, double to, double step) {
  EvenSteps steps{};
  steps.from = from;
  steps.step = step;
  steps.to = to;
  steps.count = static_cast<std::int64_t>(even_step_count(from, to, step));
  std::int64_t first_units = 0;
  std::int64_t step_units = 0;
  const int from_places = decimal_places(from, first_units);
  const int step_places = decimal_places(step, step_units);
  steps.decimals = from_places < 0 || step_places < 0 ? -1 : std::max(from_places, step_places);
  if (steps.decimals >= 0) {
    steps.first_units =
        first_units * static_cast<std::int64_t>(power_of_ten(steps.decimals - from_places));
    steps.step_units =
        step_units * static_cast<std::int64_t>(power_of_ten(steps.decimals - step_places));
    // Where `to` is such a decimal too, the count is exact.
    std::int64_t to_units = 0;
    const int to_places = decimal_places(to, to_units);
    if (to_places >= 0 && to_places <= steps.decimals) {
      to_units *= static_cast<std::int64_t>(power_of_ten(steps.decimals - to_places));
      steps.count = (to_units - steps.first_units) / steps.step_units + 1;
    }
  }
  return steps;
}

double step_value(const EvenSteps& steps, std::int64_t i) {
  const double value = steps.decimals >= 0
                           ? static_cast<double>(steps.first_units + i * steps.step_units) /
                                 power_of_ten(steps.decimals)
                           : steps.from + static_cast<double>(i) * steps.step;
  // Rounding may carry the last step just past `to`, which may be the end of
  // the solver's domain.
  return std::min(value, steps.to);
}

int decimals_to_show(const EvenSteps& steps, int least) {
  if (steps.decimals >= 0) return std::max(steps.decimals, least);
  return std::clamp(static_cast<int>(std::ceil(-std::log10(steps.step))) + 1, least, 15);
}

}  // namespace vdw
