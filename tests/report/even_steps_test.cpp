#include "report/even_steps.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace vdw {
namespace {

// The temperatures of a table: counted and computed from their index in
// exact decimals, as typed, the last one exactly where the steps reach --to.
TEST(EvenSteps, CountsAndPlacesTemperatures) {
  const struct {
    double from, to, step;
    std::int64_t count;
    int decimals;
    std::int64_t at;  // an index whose value is checked
    double value;
  } cases[] = {
      {0.5, 1, 0.01, 51, 2, 50, 1.0},       // 0.5 / 0.01 rounds to just below 50
      {0.5, 1, 0.01, 51, 2, 7, 0.57},       // not 0.5 + 7 * 0.01 = 0.5700000000000001
      {0.5, 0.999, 0.01, 50, 2, 49, 0.99},  // the steps stop short of --to
      {0.5, 1, 0.03, 17, 2, 16, 0.98},      // and of the critical point
      {0.5, 1, 0.0125, 41, 4, 1, 0.5125},
      {0.7, 0.7, 0.01, 1, 2, 0, 0.7},
      {0.9, 0.99999999, 1e-8, 10000000, 8, 9999999, 0.99999999},
      // No short decimal: from + i * step, never past --to.
      {0.5, 1, 1.0 / 30, 16, -1, 15, 1.0},
      {0.55, 0.9, 0.05 / 37, 260, -1, 259, 0.9},  // 0.55 + 259 * step is 0.9000000000000001
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " by " << c.step);
    const EvenSteps steps = even_steps(c.from, c.to, c.step);
    EXPECT_EQ(steps.count, c.count);
    EXPECT_EQ(steps.decimals, c.decimals);
    EXPECT_EQ(step_value(steps, c.at), c.value);
    EXPECT_EQ(step_value(steps, 0), c.from);
  }
}

}  // namespace
}  // namespace vdw
