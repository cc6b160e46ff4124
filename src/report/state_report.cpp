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
    case Phase::metastable_liquid:
      return "metastable liquid";
    case Phase::metastable_vapour:
      return "metastable vapour";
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
