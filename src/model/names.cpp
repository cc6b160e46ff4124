// The words the model gives its values: the reasons a pair gives no state,
// with the bounds they name, as a user reads them.
#include <charconv>
#include <cmath>
#include <string>

#include "vdw/model/pairs.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {

namespace {

// The lowest pressure as the reasons print it, read back: 7.17e-146.
double printed_lowest_pressure() {
  // Computed once, on the first call: the lowest saturation pressure printed to three significant
  // digits and parsed back, so it equals what a user copies from a message. If from_chars cannot
  // read the text, value keeps its 0.
  static const double printed = [] {
    const std::string text = printed_bound(SATURATION_P_LOWEST);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }();
  return printed;
}

}  // namespace

// Three significant digits in general form, then the exponent is tidied. For example, "1e+06"
// loses its '+' to give "1e06", then its leading zero to give "1e6"; "1e-05" keeps its '-' and
// becomes "1e-5".
std::string printed_bound(double bound) {
  char buffer[32];
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, bound, std::chars_format::general, 3).ptr;
  // to_chars writes no terminator, so the length comes from the returned end pointer.
  std::string text(buffer, static_cast<std::size_t>(end - buffer));
  // "1e+06" as a user writes it: "1e6".
  if (const std::size_t e = text.find('e'); e != std::string::npos) {
    std::size_t digits = e + 1;
    if (text[digits] == '+') text.erase(digits, 1);
    // A '-' stays: the zero-stripping starts after it.
    if (text[digits] == '-') ++digits;
    while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
  }
  return text;
}

// Finiteness is checked before any bound, so a NaN or infinity gets not_finite rather than a
// bound's reason. Each bound is tested as inclusive or exclusive according to its flag. A property
// outside the switch is refused only when not finite.
NoState check_given(Property property, double value) {
  if (!std::isfinite(value)) return NoState::not_finite;
  const Bounds bounds = bounds_of(property);
  const bool above_lowest = bounds.lowest_included ? value >= bounds.lowest : value > bounds.lowest;
  const bool below_highest =
      bounds.highest_included ? value <= bounds.highest : value < bounds.highest;
  switch (property) {
    case Property::T:
      if (!above_lowest) return NoState::temperature_below_lowest;
      if (!below_highest) return NoState::temperature_above_highest;
      break;
    case Property::P:
      // Tested before the lowest bound, so a zero or negative pressure gets its own reason even
      // though it also lies below that bound.
      if (!(value > 0)) return NoState::pressure_not_positive;
      if (!above_lowest) return NoState::pressure_below_lowest;
      if (!below_highest) return NoState::pressure_above_highest;
      break;
    case Property::V:
      if (!above_lowest) return NoState::volume_not_above_covolume;
      break;
    case Property::x:
      if (!above_lowest || !below_highest) return NoState::quality_outside_0_1;
      break;
    default:
      break;
  }
  return NoState::ok;
}

// A pressure from the printed lowest up to, but not including, the true lowest is taken as the
// true lowest, so the limit a message prints is accepted when typed back. Where rounding puts the
// printed value at or above the true one, the range is empty and P passes through unchanged.
double typed_pressure(double P) {
  return P >= printed_lowest_pressure() && P < SATURATION_P_LOWEST ? SATURATION_P_LOWEST : P;
}

std::string describe(const Refusal& refusal) {
  const char first = property_letter(refusal.first);
  const char second = property_letter(refusal.second);
  // Whether a bound is the given value's or the state's.
  const bool T_given = refusal.first == Property::T;
  const bool P_given = refusal.first == Property::P || refusal.second == Property::P;
  const Bounds T = bounds_of(Property::T);
  const Bounds P = bounds_of(Property::P);
  const std::string T_lowest = T.lowest_text;
  const std::string T_highest = T.highest_text;
  const std::string P_lowest = P.lowest_text;
  const std::string P_highest = P.highest_text;
  switch (refusal.reason) {
    case NoState::ok:
      break;
    case NoState::not_finite:
      return "a value is not a finite number";
    case NoState::temperature_below_lowest:
      return T_given ? "T must be at least " + T_lowest
                     : "its temperature would lie below T = " + T_lowest +
                           ", where the model's states end";
    case NoState::temperature_above_highest:
      return T_given ? "T must be at most " + T_highest
                     : "its temperature would lie above T = " + T_highest +
                           ", where the model's states end";
    case NoState::pressure_not_positive:
      return "P must be positive";
    case NoState::pressure_below_lowest:
      return P_given
                 ? "P must be at least " + P_lowest + ", the saturation pressure at T = " + T_lowest
                 : "its pressure would lie below " + P_lowest +
                       ", the saturation pressure at T = " + T_lowest +
                       ", where the model's states end";
    case NoState::pressure_above_highest:
      return P_given ? "P must be at most " + P_highest
                     : "its pressure would lie above P = " + P_highest +
                           ", where the model's states end";
    case NoState::volume_not_above_covolume:
      return std::string("V must exceed ") + bounds_of(Property::V).lowest_text;
    case NoState::quality_outside_0_1:
      return std::string("x must lie between ") + bounds_of(Property::x).lowest_text + " and " +
             bounds_of(Property::x).highest_text;
    case NoState::no_two_phases_at_temperature:
      return "no two phases at or above the critical temperature, T = 1";
    case NoState::no_two_phases_at_pressure:
      return "no two phases at or above the critical pressure, P = 1";
    case NoState::on_saturation_line:
      return "T and P lie on the saturation line, where the volume is not fixed (give x, or a "
             "branch)";
    case NoState::h_below_lowest_at_pressure:
      return "h lies below the lowest enthalpy at that pressure";
    case NoState::s_below_lowest_at_pressure:
      return "s lies below the lowest entropy at that pressure";
    case NoState::h_below_lowest_at_entropy:
      return "h lies below the lowest enthalpy at that entropy";
    case NoState::fluid_not_valid:
      return "cv must be a positive number";
    case NoState::mechanically_unstable:
      return "the state lies between the spinodals, where the fluid is mechanically unstable";
    case NoState::beyond_spinodal:
      return "the state lies beyond the spinodal, where the branch ends";
    case NoState::outside_range: {
      std::string why = std::string(1, second) + " lies outside the range it takes at that " +
                        std::string(1, first);
      // The range is printed only when it was recorded: Found leaves lowest above highest when no
      // value was reached, and a NaN lowest fails the test too.
      if (!std::isnan(refusal.lowest) && refusal.lowest <= refusal.highest) {
        why += ", " + printed_bound(refusal.lowest) + " to " + printed_bound(refusal.highest);
      }
      return why;
    }
    case NoState::pair_not_supported:
      return std::string("no state from ") + first + " and " + second;
    case NoState::no_branch_for_pair:
      return std::string("no branch for ") + first + " and " + second;
    case NoState::search_not_converged:
      return "the search for the state did not converge";
  }
  // Reached for NoState::ok, which breaks out of the switch with nothing to say.
  return "";
}

}  // namespace vdw
