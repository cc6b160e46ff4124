#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vdw/model/pairs.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A bound is the given value's where that value was given, else the state's:
// the same reason reads differently for another pair.
TEST(Describe, NamesTheGivenValueOrTheState) {
  using P = Property;
  const struct {
    NoState reason;
    Property first, second;
    const char* words;
  } cases[] = {
      {NoState::temperature_below_lowest, P::T, P::P, "T must be at least 0.01"},
      {NoState::temperature_below_lowest, P::P, P::h,
       "its temperature would lie below T = 0.01, where the model's states end"},
      {NoState::temperature_above_highest, P::T, P::x, "T must be at most 1e6"},
      {NoState::temperature_above_highest, P::h, P::s,
       "its temperature would lie above T = 1e6, where the model's states end"},
      {NoState::pressure_below_lowest, P::T, P::P,
       "P must be at least 7.17e-146, the saturation pressure at T = 0.01"},
      {NoState::pressure_below_lowest, P::P, P::s,
       "P must be at least 7.17e-146, the saturation pressure at T = 0.01"},
      {NoState::pressure_below_lowest, P::T, P::V,
       "its pressure would lie below 7.17e-146, the saturation pressure at T = 0.01, where the "
       "model's states end"},
      {NoState::pressure_above_highest, P::T, P::P, "P must be at most 1e6"},
      {NoState::pressure_above_highest, P::h, P::s,
       "its pressure would lie above P = 1e6, where the model's states end"},
      {NoState::fluid_not_valid, P::T, P::P, "cv must be a positive number"},
      {NoState::outside_range, P::V, P::u, "u lies outside the range it takes at that V"},
      {NoState::pair_not_supported, P::T, P::g, "no state from T and g"},
      {NoState::no_branch_for_pair, P::P, P::h, "no branch for P and h"},
      {NoState::ok, P::T, P::P, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe(Refusal{c.reason, c.first, c.second}), c.words)
        << property_letter(c.first) << property_letter(c.second) << " "
        << static_cast<int>(c.reason);
  }
}

// The refusal a pair gives names the pair as the table has it, whichever
// order it was given in, and the range where the second value lies
// outside it; state_from gives the same.
TEST(Describe, RefusalNamesThePairAndItsRange) {
  const Fluid fluid{};
  const struct {
    Property first;
    double a;
    Property second;
    double b;
    const char* words;
  } cases[] = {
      {Property::V, 0.2, Property::T, 0.9, "V must exceed 1/3"},
      {Property::s, 30, Property::h, 3e6,
       "its temperature would lie above T = 1e6, where the model's states end"},
      {Property::P, 0.5, Property::T, 0.005, "T must be at least 0.01"},
      {Property::T, 0.9, Property::g, 1, "no state from T and g"},
  };
  for (const auto& c : cases) {
    const States states = states_from(fluid, c.first, c.a, c.second, c.b);
    EXPECT_EQ(states.count, 0);
    EXPECT_EQ(describe(states.problem), c.words);
    EXPECT_EQ(describe(state_from(fluid, c.first, c.a, c.second, c.b).problem), c.words);
  }
  // The range of h along an isotherm above the inversion curve's, where h
  // rises with P: from its state at the lowest pressure to that at the
  // highest.
  const double h_lowest =
      state_from(fluid, Property::T, 10, Property::P, SATURATION_P_LOWEST).state.h;
  const double h_highest = state_from(fluid, Property::T, 10, Property::P, STATE_P_MAX).state.h;
  const States outside = states_from(fluid, Property::h, h_lowest - 1, Property::T, 10);
  EXPECT_EQ(describe(outside.problem), "h lies outside the range it takes at that T, " +
                                           printed_bound(h_lowest) + " to " +
                                           printed_bound(h_highest));
  const States ok = states_from(fluid, Property::P, 0.5, Property::T, 2);
  EXPECT_EQ(ok.problem.reason, NoState::ok);
  EXPECT_EQ(ok.problem.first, Property::T);
  EXPECT_EQ(ok.problem.second, Property::P);
  EXPECT_TRUE(std::isnan(ok.problem.lowest));
}

// Bounds as a user types them, and the lowest pressure, printed and typed
// back, taken for the bound it rounds.
TEST(Describe, BoundsPrintedAndTypedBack) {
  EXPECT_EQ(printed_bound(0.01), "0.01");
  EXPECT_EQ(printed_bound(1e6), "1e6");
  EXPECT_EQ(printed_bound(1e-5), "1e-5");
  EXPECT_EQ(printed_bound(SATURATION_P_LOWEST), "7.17e-146");
  EXPECT_EQ(printed_bound(-1.2583), "-1.26");
  EXPECT_EQ(typed_pressure(7.17e-146), SATURATION_P_LOWEST);
  EXPECT_EQ(typed_pressure(std::nextafter(SATURATION_P_LOWEST, 0.0)), SATURATION_P_LOWEST);
  EXPECT_EQ(typed_pressure(SATURATION_P_LOWEST), SATURATION_P_LOWEST);
  EXPECT_EQ(typed_pressure(7.16e-146), 7.16e-146);
  EXPECT_EQ(typed_pressure(0.5), 0.5);
  EXPECT_TRUE(std::isnan(typed_pressure(kNaN)));
}

}  // namespace
}  // namespace vdw
