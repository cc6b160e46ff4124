/*
 * Writes the model's diagram curves as comma-separated text for plotting. append_diagram writes
 * one header, then each curve's name line and one line per state through append_state;
 * diagram_text collects the same text in a fresh string.
 */
#include "report/diagram.hpp"

#include <cmath>
#include <iterator>

#include "report/number_format.hpp"
#include "vdw/model/properties.hpp"

namespace vdw {

namespace {

// Reduced P V / T scaled by Z_CRITICAL; at the critical point (T = P = V = 1) this gives
// Z_CRITICAL itself.
double compressibility(const State& state) { return ((Z_CRITICAL * state.P) * state.V) / state.T; }

void append_state(std::string& out, const State& state, bool with_Z) {
  const double values[] = {state.T, state.P, state.V, state.h, state.s, state.x};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (i > 0) out += ',';
    // A NaN field stays empty but keeps its comma, so the columns stay aligned.
    if (!std::isnan(values[i])) append_shortest(out, values[i]);
  }
  if (with_Z) {
    out += ',';
    append_shortest(out, compressibility(state));
  }
  out += '\n';
}

}  // namespace

void append_diagram(std::string& out, Diagram diagram, const std::vector<DiagramCurve>& curves) {
  // Z over P plots a seventh column, the compressibility factor.
  const bool with_Z = diagram == Diagram::zp;
  out += with_Z ? "T,P,V,h,s,x,Z\n" : "T,P,V,h,s,x\n";
  // Only curves after the first get the separator, so the text neither starts nor ends with empty
  // lines.
  bool first = true;
  for (const DiagramCurve& curve : curves) {
    // Two empty lines between curves: gnuplot's data blocks.
    if (!first) out += "\n\n";
    first = false;
    out += "# ";
    out += curve.name;
    out += '\n';
    for (const State& state : curve.points) append_state(out, state, with_Z);
  }
}

std::string diagram_text(Diagram diagram, const std::vector<DiagramCurve>& curves) {
  std::string text;
  append_diagram(text, diagram, curves);
  return text;
}

}  // namespace vdw
