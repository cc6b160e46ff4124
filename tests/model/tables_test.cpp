// The tables the surfaces read: the state's fields, the phases' names,
// the properties' letters and the bounds of the inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "vdw/model/pairs.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each field read through the table is the State's member of that name, in
// the order of the struct: a State numbered 0 to 16 in declaration order
// reads back 0 to 16.
TEST(Tables, StateFieldsReadEachMemberInOrder) {
  const State numbered{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, Phase::liquid};
  const char* const names[] = {"T",  "P",  "V", "u",       "h",       "s",     "g",   "a", "Z",
                               "cv", "cp", "w", "kappa_T", "alpha_P", "mu_JT", "phi", "x"};
  ASSERT_EQ(STATE_FIELDS.size(), std::size(names));
  for (std::size_t i = 0; i < STATE_FIELDS.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(std::string(STATE_FIELDS[i].name), names[i]);
    EXPECT_EQ(numbered.*STATE_FIELDS[i].value, static_cast<double>(i));
    EXPECT_NE(std::string(STATE_FIELDS[i].meaning), "");
  }
  EXPECT_EQ(std::string(STATE_FIELDS[4].unit), "R*Tc");
  EXPECT_EQ(std::string(STATE_FIELDS[8].unit), "");
}

// Names and letters go both ways, each once.
TEST(Tables, NamesAndLettersGoBothWays) {
  std::set<std::string> phases;
  for (const Phase phase : PHASES) {
    phases.insert(phase_name(phase));
    EXPECT_EQ(phase_named(phase_name(phase)), phase);
  }
  EXPECT_EQ(phases.size(), PHASES.size());
  EXPECT_EQ(std::string(phase_name(Phase::two_phase)), "two-phase");
  EXPECT_EQ(std::string(phase_name(Phase::unstable)), "unstable");
  EXPECT_FALSE(phase_named("gas").has_value());
  std::string letters;
  for (const Property p : {Property::T, Property::P, Property::V, Property::u, Property::h,
                           Property::s, Property::g, Property::a, Property::x}) {
    letters += property_letter(p);
    EXPECT_EQ(property_named(property_letter(p)), p);
  }
  EXPECT_EQ(letters, "TPVuhsgax");
  EXPECT_FALSE(property_named('Z').has_value());
}

// The bounds as printed are the bounds' values as printed_bound prints
// them (V's co-volume as the fraction it is).
TEST(Tables, BoundsPrintAsTheirValues) {
  for (const Property p : {Property::T, Property::P, Property::x}) {
    const Bounds bounds = bounds_of(p);
    EXPECT_EQ(printed_bound(bounds.lowest), bounds.lowest_text);
    EXPECT_EQ(printed_bound(bounds.highest), bounds.highest_text);
  }
  EXPECT_EQ(bounds_of(Property::V).lowest, COVOLUME);
  EXPECT_EQ(std::string(bounds_of(Property::V).lowest_text), "1/3");
  EXPECT_EQ(bounds_of(Property::h).lowest, -kInf);
  EXPECT_EQ(CV_BOUNDS.lowest, 0);
  EXPECT_FALSE(CV_BOUNDS.lowest_included);
}

// A value outside its bounds is refused by states_from with the reason
// check_given gives, and one at a bound that includes it gives a state:
// the table and the solver hold the same bounds.
TEST(Tables, CheckGivenIsWhatThePairsRefuse) {
  const Fluid fluid{};
  const struct {
    Property given;
    double value;
    Property other;
    double other_value;
    NoState reason;
  } cases[] = {
      {Property::T, std::nextafter(SATURATION_T_LOWEST, 0.0), Property::P, 1,
       NoState::temperature_below_lowest},
      {Property::T, SATURATION_T_LOWEST, Property::P, 1, NoState::ok},
      {Property::T, STATE_T_MAX, Property::P, 1, NoState::ok},
      {Property::T, std::nextafter(STATE_T_MAX, kInf), Property::P, 1,
       NoState::temperature_above_highest},
      {Property::P, 0, Property::T, 2, NoState::pressure_not_positive},
      {Property::P, -1, Property::h, 2, NoState::pressure_not_positive},
      {Property::P, std::nextafter(SATURATION_P_LOWEST, 0.0), Property::T, 2,
       NoState::pressure_below_lowest},
      {Property::P, SATURATION_P_LOWEST, Property::T, 2, NoState::ok},
      {Property::P, std::nextafter(STATE_P_MAX, kInf), Property::s, 0,
       NoState::pressure_above_highest},
      {Property::V, COVOLUME, Property::T, 0.9, NoState::volume_not_above_covolume},
      {Property::V, 0.4, Property::T, 0.9, NoState::ok},
      {Property::x, -0.1, Property::T, 0.9, NoState::quality_outside_0_1},
      {Property::x, 1, Property::T, 0.9, NoState::ok},
      {Property::x, std::nextafter(1.0, 2.0), Property::P, 0.5, NoState::quality_outside_0_1},
      {Property::h, kNaN, Property::P, 0.5, NoState::not_finite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << property_letter(c.given) << " = " << c.value);
    EXPECT_EQ(check_given(c.given, c.value), c.reason);
    const States states = states_from(fluid, c.given, c.value, c.other, c.other_value);
    EXPECT_EQ(states.problem.reason, c.reason);
    EXPECT_EQ(states.count > 0, c.reason == NoState::ok);
  }
}

}  // namespace
}  // namespace vdw
