/*
 * Adapters from the page's requests to the model: a diagram's point turned into the pair of
 * properties it fixes, one state's text report, and a process line between two states given by T
 * and V.
 */
#include "page_states.hpp"

#include <optional>
#include <span>

#include "report/saturation_table.hpp"
#include "report/state_report.hpp"
#include "vdw/model/process.hpp"

namespace vdw::page {

StateResult state_at(const Fluid& fluid, const std::string& diagram, double x, double y) {
  if (diagram == "hs") return state_from(fluid, Property::h, y, Property::s, x);
  if (diagram == "ts") return state_from(fluid, Property::T, y, Property::s, x);
  if (diagram == "ph") return state_from(fluid, Property::P, y, Property::h, x);
  if (diagram == "pv") return state_from(fluid, Property::P, y, Property::V, x);
  // Any other diagram name, "pt" included, reads x as T and y as P.
  return state_from(fluid, Property::T, x, Property::P, y);
}

std::string state_text(const Fluid& fluid, const State& state) {
  return states_text(fluid, std::span<const State>(&state, 1), TableFormat::text);
}

Process process_line(const Fluid& fluid, const std::string& kind, double TA, double VA, double TB,
                     double VB) {
  Process line{};
  const StateResult a = state_from(fluid, Property::T, TA, Property::V, VA);
  const StateResult b = state_from(fluid, Property::T, TB, Property::V, VB);
  const std::optional<ProcessKind> named = process_named(kind);
  // Both end states are checked before the kind's name, so a state outside the model is reported
  // even when the kind is also unknown; on any problem the numbers stay zero from the
  // value-initialised line.
  if (a.problem.reason != NoState::ok || b.problem.reason != NoState::ok) {
    line.problem = "a pinned state lies outside the model";
  } else if (!named) {
    line.problem = "no process " + kind;
  } else {
    const vdw::Process process = vdw::process(fluid, *named, a.state, b.state);
    line.problem = describe(process.problem);
    line.points = process.points;
    line.dh = process.dh;
    line.ds = process.ds;
    line.du = process.du;
    line.q = process.q;
    line.w = process.w;
  }
  return line;
}

}  // namespace vdw::page
