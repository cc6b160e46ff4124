#include "model/root_finder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct RootCase {
  const char* what;
  ValueSlope (*f)(double);
  double lo, hi;
  int max_steps;
  bool converged;
  double root;     // NaN where none is found
  int most_steps;  // at most this many evaluations inside the bracket
};

ValueSlope square_minus_two(double x) { return {x * x - 2, 2 * x}; }
ValueSlope line(double x) { return {x - 1, 1}; }
// A slope of zero everywhere: Newton's step is infinite, only bisection moves.
ValueSlope flat_slope(double x) { return {x - 0.3, 0}; }
// Newton's method on atan diverges from more than 1.39 away from the root.
ValueSlope arctangent(double x) { return {std::atan(x - 0.1), 1 / (1 + (x - 0.1) * (x - 0.1))}; }
// A root of order 9: Newton's steps shrink by 8/9 only, so that Newton's
// method alone would take 285 steps; the search must notice and bisect.
// Near a root of order m the last step is 1/m of the distance left.
ValueSlope ninth_power(double x) {
  const double d = x - 1.0 / 3;
  return {std::pow(d, 9), 9 * std::pow(d, 8)};
}
ValueSlope no_real_root(double x) { return {x * x + 1, 2 * x}; }
// e^(2 e^t) = 250: so steep above its root that Newton's last step there
// rounds onto the end of the bracket that its x has just become; halving
// the bracket from there would creep back to the root one bit at a time.
ValueSlope double_exponential(double t) {
  const double y = std::exp(t);
  const double v = std::exp(2 * y);
  return {v - 250, v * 2 * y};
}
// NaN inside the bracket, where the middle of [0, 1] falls.
ValueSlope hole_in_the_middle(double x) { return {std::fabs(x - 0.5) < 0.1 ? kNaN : x - 0.5, 1}; }

const RootCase kRootCases[] = {
    {"Newton near a simple root", square_minus_two, 0, 2, 50, true, std::sqrt(2.0), 7},
    {"root at the lower end", line, 1, 2, 50, true, 1, 0},
    {"root at the upper end", line, 0, 1, 50, true, 1, 0},
    {"flat derivative: bisection", flat_slope, 0, 1, 100, true, 0.3, 52},
    {"Newton leaving the bracket", arctangent, -10, 20, 100, true, 0.1, 12},
    {"root of order 9", ninth_power, 0, 3, 200, true, 1.0 / 3, 110},
    {"Newton's last step onto the bracket's end", double_exponential, -5, 2, 200, true,
     std::log(0.5 * std::log(250.0)), 12},
    {"no sign change", no_real_root, -1, 1, 50, false, kNaN, 0},
    {"same sign at both ends", line, 2, 3, 50, false, kNaN, 0},
    {"bracket upside down", line, 2, 0, 50, false, kNaN, 0},
    {"NaN end", line, kNaN, 2, 50, false, kNaN, 0},
    {"NaN inside the bracket", hole_in_the_middle, 0, 1, 50, false, kNaN, 1},
    {"steps run out", flat_slope, 0, 1, 5, false, 0.296875, 5},
};

TEST(FindRoot, Cases) {
  for (const RootCase& c : kRootCases) {
    SCOPED_TRACE(c.what);
    const Root root = find_root(c.f, c.lo, c.hi, 1e-15, c.max_steps);
    EXPECT_EQ(root.converged, c.converged);
    EXPECT_LE(root.steps, c.most_steps);
    if (std::isnan(c.root)) {
      EXPECT_TRUE(std::isnan(root.x)) << root.x;
    } else if (c.converged) {
      // Converged means within the tolerance of the root, give or take the
      // last step's rounding; at the root of order 9, 9 times that.
      const double tolerance = c.f == ninth_power ? 1e-14 : 2e-15;
      EXPECT_NEAR(root.x, c.root, tolerance * std::fabs(c.root)) << root.steps << " steps";
    } else {
      EXPECT_EQ(root.x, c.root);
    }
  }
}

// Bisection alone takes as many steps as the tolerance asks halvings of the
// bracket [0, 1] around 0.3: log2(1 / (0.3 tolerance)), rounded down.
TEST(FindRoot, BisectionStepsFollowTheTolerance) {
  EXPECT_EQ(find_root(flat_slope, 0, 1, 1e-3, 100).steps, 11);
  EXPECT_EQ(find_root(flat_slope, 0, 1, 1e-15, 100).steps, 51);
}

// A guess inside the bracket is where Newton starts; outside, the middle is.
TEST(FindRoot, StartsFromTheGuess) {
  const Root near = find_root(square_minus_two, 0, 2, 1.4142, 1e-15, 50);
  const Root far = find_root(square_minus_two, 0, 2, 1, 1e-15, 50);
  const Root outside = find_root(square_minus_two, 0, 2, 5, 1e-15, 50);
  EXPECT_TRUE(near.converged);
  EXPECT_LT(near.steps, far.steps);
  EXPECT_EQ(outside.steps, far.steps);
  EXPECT_NEAR(near.x, std::sqrt(2.0), 4e-16);
}

// A Newton step that would land beyond either end, from a guess close to it,
// is not taken: f is never asked for a value outside [lo, hi] (where a
// model's function may have none).
TEST(FindRoot, NeverLeavesTheBracket) {
  for (const double guess : {0.9, 0.1}) {
    SCOPED_TRACE(::testing::Message() << "guess " << guess);
    const double root = guess > 0.5 ? 0.95 : 0.05;
    double lowest = 1;
    double highest = 0;
    // A slope of 0.4 sends Newton's first step 0.125 past the nearer end.
    const auto f = [&](double x) {
      lowest = std::fmin(lowest, x);
      highest = std::fmax(highest, x);
      return ValueSlope{x - root, 0.4};
    };
    const Root r = find_root(f, 0, 1, guess, 1e-15, 50);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(r.x, root, 1e-15);
    EXPECT_GE(lowest, 0.0);
    EXPECT_LE(highest, 1.0);
  }
}

// A Newton step below the tolerance has converged, even where it rounds
// onto x itself, the end of the bracket x has just become: no bisection
// takes it away again.
TEST(FindRoot, ATinyNewtonStepHasConverged) {
  // At x = 0.3 the value is 1e-17, a step of less than half a unit in x's
  // last place.
  const auto f = [](double x) { return ValueSlope{(x - 0.3) + 1e-17, 1}; };
  const Root root = find_root(f, 0, 1, 0.3, 1e-15, 100);
  EXPECT_TRUE(root.converged);
  EXPECT_EQ(root.x, 0.3);
  EXPECT_EQ(root.steps, 1);
}

// Halving the ratio of a bracket that spans many decades finds a root near
// its low end in as many steps as the decades' bits, where halving it at
// its middle needs a step for every bit between the ends.
TEST(FindRoot, HalvingTheRatioOfAWideBracket) {
  const auto f = [](double x) { return ValueSlope{x - 1e-3, kNaN}; };
  const Root by_ratio = find_root(f, 1e-9, 1e150, 1.0, 1e-15, 200, Halving::ratio);
  EXPECT_TRUE(by_ratio.converged);
  EXPECT_NEAR(by_ratio.x, 1e-3, 1e-17);
  EXPECT_LT(by_ratio.steps, 80);
  EXPECT_FALSE(find_root(f, 1e-9, 1e150, 1e-15, 200).converged);
}

// Under quadratic convergence the distance a Newton step leaves is about
// d^3 / d'^2: asked for that below 1e-14, the search takes the step without
// evaluating where it lands, one evaluation fewer, and is as near the root.
// Asked for zero, it stops only as before.
TEST(FindRoot, NewtonToleranceSavesTheLastEvaluation) {
  const double root = std::sqrt(2.0);
  const double f_lo = square_minus_two(0).value;
  const double f_hi = square_minus_two(2).value;
  const Root plain = find_root(square_minus_two, 0, f_lo, 2, f_hi, 1, 1e-13, 50);
  const Root early =
      find_root(square_minus_two, 0, f_lo, 2, f_hi, 1, 1e-13, 50, Halving::middle, 1e-14);
  const Root zero = find_root(square_minus_two, 0, f_lo, 2, f_hi, 1, 1e-13, 50, Halving::middle, 0);
  EXPECT_TRUE(early.converged);
  EXPECT_EQ(early.steps, plain.steps - 1);
  EXPECT_NEAR(early.x, root, 1e-14 * root);
  EXPECT_EQ(zero.steps, plain.steps);
  EXPECT_EQ(zero.x, plain.x);
  // A halving step before it gives no estimate: the search goes on.
  const Root halved = find_root(arctangent, -10, arctangent(-10).value, 20, arctangent(20).value,
                                kNaN, 1e-13, 100, Halving::middle, 1e-14);
  EXPECT_TRUE(halved.converged);
  EXPECT_NEAR(halved.x, 0.1, 1e-14);
}

}  // namespace
}  // namespace vdw
