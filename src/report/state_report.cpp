#include "report/state_report.hpp"

#include <cmath>
#include <string>

#include "report/number_format.hpp"

namespace vdw {

const char* phase_name(Phase phase) {
  switch (phase) {
    case Phase::liquid:
      return "liquid";
    case Phase::vapour:
      return "vapour";
    case Phase::two_phase:
      return "two-phase";
    case Phase::supercritical:
      return "supercritical";
  }
  return "";
}

const char* no_state_reason(NoState problem, char first, char second) {
  const bool T_given = first == 'T';
  const bool P_given = first == 'P' || second == 'P';
  switch (problem) {
    case NoState::none:
      break;
    case NoState::not_finite:
      return "a value is not a finite number";
    case NoState::temperature_below_lowest:
      return T_given ? "T must be at least 0.01"
                     : "its temperature would lie below T = 0.01, where the model's states end";
    case NoState::temperature_above_highest:
      return T_given ? "T must be at most 1e6"
                     : "its temperature would lie above T = 1e6, where the model's states end";
    case NoState::pressure_not_positive:
      return "P must be positive";
    case NoState::pressure_below_lowest:
      return P_given ? "P must be at least 7.17e-146, the saturation pressure at T = 0.01"
                     : "its pressure would lie below 7.17e-146, the saturation pressure at "
                       "T = 0.01, where the model's states end";
    case NoState::pressure_above_highest:
      return P_given ? "P must be at most 1e6"
                     : "its pressure would lie above P = 1e6, where the model's states end";
    case NoState::volume_not_above_covolume:
      return "V must exceed 1/3";
    case NoState::quality_outside_0_1:
      return "x must lie between 0 and 1";
    case NoState::no_two_phases_at_temperature:
      return "no two phases at or above the critical temperature, T = 1";
    case NoState::no_two_phases_at_pressure:
      return "no two phases at or above the critical pressure, P = 1";
    case NoState::on_saturation_line:
      return "T and P lie on the saturation line, where the volume is not fixed (give x)";
    case NoState::h_below_lowest_at_pressure:
      return "h lies below the lowest enthalpy at that pressure";
    case NoState::s_below_lowest_at_pressure:
      return "s lies below the lowest entropy at that pressure";
    case NoState::h_below_lowest_at_entropy:
      return "h lies below the lowest enthalpy at that entropy";
    case NoState::fluid_not_valid:
      return "cv must be a positive number";
  }
  return "";
}

std::string state_text(const State& state, TableFormat format) {
  const struct {
    const char* name;
    double value;
    bool magnitude;  // positive, from tiny to huge; else a difference from the reference
  } fields[] = {{"T", state.T, true},  {"P", state.P, true},  {"V", state.V, true},
                {"h", state.h, false}, {"s", state.s, false}, {"x", state.x, false}};
  std::string text;
  switch (format) {
    case TableFormat::text:
      for (const auto& field : fields) {
        text += field.name;
        text += "      ";
        if (std::isnan(field.value)) {
          text += '-';
        } else if (field.magnitude) {
          append_magnitude(text, field.value, 0);
        } else {
          append_unsigned_zero(text, field.value, 0, 4);
        }
        text += '\n';
      }
      text += "phase  ";
      text += phase_name(state.phase);
      text += '\n';
      break;
    case TableFormat::csv:
      text += "T,P,V,h,s,x,phase\n";
      for (const auto& field : fields) {
        if (!std::isnan(field.value)) append_shortest(text, field.value);
        text += ',';
      }
      text += phase_name(state.phase);
      text += '\n';
      break;
    case TableFormat::json:
      text += '{';
      for (const auto& field : fields) {
        text += '"';
        text += field.name;
        text += "\": ";
        if (std::isnan(field.value)) {
          text += "null";
        } else {
          append_shortest(text, field.value);
        }
        text += ", ";
      }
      text += R"("phase": ")";
      text += phase_name(state.phase);
      text += "\"}\n";
      break;
  }
  return text;
}

}  // namespace vdw
