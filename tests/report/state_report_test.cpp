/*
 * Checks that no_state_reason words each NoState problem for the pair that was given. A bound on a
 * property in the pair reads as that property's own limit. A bound on a property outside the pair
 * reads as where the state's value would lie. NoState::none gives an empty reason.
 */
#include "report/state_report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vdw {
namespace {

// A bound is the given value's where that value was given, else the state's:
// the same problem reads differently for another pair.
TEST(NoStateReason, NamesTheGivenValueOrTheState) {
  const struct {
    NoState problem;
    char first, second;
    const char* reason;
  } cases[] = {
      {NoState::temperature_below_lowest, 'T', 'P', "T must be at least 0.01"},
      {NoState::temperature_below_lowest, 'P', 'h',
       "its temperature would lie below T = 0.01, where the model's states end"},
      {NoState::temperature_above_highest, 'T', 'x', "T must be at most 1e6"},
      {NoState::temperature_above_highest, 'h', 's',
       "its temperature would lie above T = 1e6, where the model's states end"},
      {NoState::pressure_below_lowest, 'T', 'P',
       "P must be at least 7.17e-146, the saturation pressure at T = 0.01"},
      {NoState::pressure_below_lowest, 'P', 's',
       "P must be at least 7.17e-146, the saturation pressure at T = 0.01"},
      {NoState::pressure_below_lowest, 'T', 'V',
       "its pressure would lie below 7.17e-146, the saturation pressure at T = 0.01, where the "
       "model's states end"},
      {NoState::pressure_above_highest, 'T', 'P', "P must be at most 1e6"},
      {NoState::pressure_above_highest, 'h', 's',
       "its pressure would lie above P = 1e6, where the model's states end"},
      {NoState::fluid_not_valid, 'T', 'P', "cv must be a positive number"},
      {NoState::none, 'T', 'P', ""},
  };
  // Each case passes an empty States{}, so the expected reasons rest only on the problem and the
  // two letters; on failure the message names the pair and the problem's number.
  for (const auto& c : cases) {
    EXPECT_EQ(no_state_reason(c.problem, c.first, c.second, States{}), c.reason)
        << c.first << c.second << " " << static_cast<int>(c.problem);
  }
}

}  // namespace
}  // namespace vdw
