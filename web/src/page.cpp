// The page's way into the model: the installed library's tables (fields,
// phases, pairs, bounds, diagrams, lists, processes) and its answers (states,
// diagrams' curves, processes) as JavaScript values. Nothing here knows a
// fact of its own: what the page shows, it reads from these.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vdw/model/diagram.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/process.hpp"
#include "vdw/model/state.hpp"

namespace {

using emscripten::val;

std::string letter_of(vdw::Property property) { return {vdw::property_letter(property)}; }

// A property of the pairs from its letter ("T"), or none.
std::optional<vdw::Property> property_of(const std::string& letter) {
  if (letter.size() != 1) return std::nullopt;
  return vdw::property_named(letter[0]);
}

std::optional<vdw::Branch> branch_of(const std::string& name) {
  if (name.empty() || name == "stable") return vdw::Branch::stable;
  if (name == "liquid") return vdw::Branch::liquid;
  if (name == "vapour") return vdw::Branch::vapour;
  return std::nullopt;
}

// A JavaScript array of the strings.
template <class Range, class Name>
val names_of(const Range& range, Name name) {
  val array = val::array();
  for (const auto& item : range) array.call<void>("push", std::string(name(item)));
  return array;
}

// A copy of `values` as a Float64Array: a curve's column in one call, where
// setting each element would cross into JavaScript once a point.
val float_array(const std::vector<double>& values) {
  const val view(emscripten::typed_memory_view(values.size(), values.data()));
  return val::global("Float64Array").new_(view);
}

val bounds_value(const vdw::Bounds& bounds) {
  val value = val::object();
  value.set("lowest", bounds.lowest);
  value.set("highest", bounds.highest);
  value.set("lowestIncluded", bounds.lowest_included);
  value.set("highestIncluded", bounds.highest_included);
  value.set("lowestText", std::string(bounds.lowest_text));
  value.set("highestText", std::string(bounds.highest_text));
  return value;
}

// ---- The tables ----

// STATE_FIELDS: [{name, unit, meaning}], in the order of a State's fields.
val fields() {
  val array = val::array();
  for (const vdw::StateField& field : vdw::STATE_FIELDS) {
    val item = val::object();
    item.set("name", std::string(field.name));
    item.set("unit", std::string(field.unit));
    item.set("meaning", std::string(field.meaning));
    array.call<void>("push", item);
  }
  return array;
}

val phases() { return names_of(vdw::PHASES, vdw::phase_name); }

// PAIRS: [{first, second, branches, most}], the letters in the table's order.
val pairs() {
  val array = val::array();
  for (const vdw::PairInfo& pair : vdw::PAIRS) {
    val item = val::object();
    item.set("first", letter_of(pair.first));
    item.set("second", letter_of(pair.second));
    item.set("branches", pair.branches);
    item.set("most", pair.most_states);
    array.call<void>("push", item);
  }
  return array;
}

// The bounds of a pair's property by its letter, and of cv as "cv".
val bounds(const std::string& name) {
  if (name == "cv") return bounds_value(vdw::CV_BOUNDS);
  const std::optional<vdw::Property> property = property_of(name);
  return property ? bounds_value(vdw::bounds_of(*property)) : val::null();
}

// DIAGRAM_LISTS: [{name, curve, quantity, valueName}].
val diagram_lists() {
  val array = val::array();
  for (const vdw::DiagramListInfo& list : vdw::DIAGRAM_LISTS) {
    val item = val::object();
    item.set("name", std::string(list.name));
    item.set("curve", std::string(list.curve));
    item.set("quantity", letter_of(list.quantity));
    item.set("valueName", std::string(list.value_name));
    array.call<void>("push", item);
  }
  return array;
}

val axis_value(const vdw::DiagramAxis& axis) {
  val value = val::object();
  value.set("field", std::string(axis.field));
  value.set("label", std::string(axis.label));
  value.set("log", axis.logarithmic);
  return value;
}

// DIAGRAMS: [{name, title, x, y, draws: [list names], lines: {list: [values]}}],
// lines the diagram's own isolines (default_diagram_lines).
val diagrams() {
  val array = val::array();
  for (const vdw::DiagramInfo& info : vdw::DIAGRAMS) {
    val item = val::object();
    item.set("name", std::string(info.name));
    item.set("title", std::string(info.title));
    item.set("x", axis_value(info.x));
    item.set("y", axis_value(info.y));
    val draws = val::array();
    val lines = val::object();
    const vdw::DiagramLines own = vdw::default_diagram_lines(info.diagram);
    for (const vdw::DiagramListInfo& list : vdw::DIAGRAM_LISTS) {
      if (!vdw::diagram_draws(info.diagram, list.list)) continue;
      draws.call<void>("push", std::string(list.name));
      lines.set(list.name, val::array(own.*list.values));
    }
    item.set("draws", draws);
    item.set("lines", lines);
    array.call<void>("push", item);
  }
  return array;
}

// PROCESSES: [{name, held, endsAt}], held and endsAt as letters.
val processes() {
  val array = val::array();
  for (const vdw::ProcessInfo& info : vdw::PROCESSES) {
    val item = val::object();
    item.set("name", std::string(info.name));
    item.set("held", letter_of(info.held));
    item.set("endsAt", letter_of(info.ends_at));
    array.call<void>("push", item);
  }
  return array;
}

// ---- The answers ----

// Every field of the state by its name, and its phase.
val state_value(const vdw::State& state) {
  val value = val::object();
  for (const vdw::StateField& field : vdw::STATE_FIELDS) value.set(field.name, state.*field.value);
  value.set("phase", std::string(vdw::phase_name(state.phase)));
  return value;
}

// Why a list's value cannot be drawn, in the library's words ("temperature
// 0.005 of the isotherms: T must be at least 0.01"); "" where it can.
std::string check_list_value(const std::string& list, double value) {
  for (const vdw::DiagramListInfo& info : vdw::DIAGRAM_LISTS) {
    if (list != info.name) continue;
    const vdw::NoState why = vdw::check_given(info.quantity, value);
    if (why == vdw::NoState::ok) return "";
    return vdw::describe(vdw::DiagramRefusal{vdw::DiagramProblem::value_not_valid, vdw::Diagram::hs,
                                             info.list, value, why});
  }
  return "no list " + list;
}

// Why a fluid of this cv gives no states, in the library's words; "" where
// it gives them.
std::string check_cv(double cv) {
  if (vdw::fluid_is_valid(vdw::Fluid{cv})) return "";
  return vdw::describe(vdw::Refusal{vdw::NoState::fluid_not_valid});
}

// {states: [state, ...], problem}: the states that the pair fixes, a
// two-phase one with its saturated {liquid, vapour}; or no states and the
// library's reason. `branch` is "", "liquid" or "vapour".
val states(const std::string& first, double a, const std::string& second, double b, double cv,
           const std::string& branch) {
  const vdw::Fluid fluid{cv};
  val value = val::object();
  val list = val::array();
  value.set("states", list);
  const std::optional<vdw::Property> p = property_of(first);
  const std::optional<vdw::Property> q = property_of(second);
  const std::optional<vdw::Branch> on = branch_of(branch);
  if (!p || !q || !on) {
    value.set("problem", vdw::describe(vdw::Refusal{vdw::NoState::pair_not_supported,
                                                    p.value_or(vdw::Property::T),
                                                    q.value_or(vdw::Property::T)}));
    return value;
  }
  const vdw::States found = vdw::states_from(fluid, *p, a, *q, b, *on);
  value.set("problem", vdw::describe(found.problem));
  for (int i = 0; i < found.count; ++i) {
    const vdw::State& state = found.states[static_cast<std::size_t>(i)];
    val item = state_value(state);
    if (state.phase == vdw::Phase::two_phase) {
      const vdw::SaturatedPhases saturated = vdw::saturated_phases(fluid, state);
      item.set("liquid", state_value(saturated.liquid));
      item.set("vapour", state_value(saturated.vapour));
    }
    list.call<void>("push", item);
  }
  return value;
}

// {curves: [{name, columns: {T: Float64Array, ...}}], problem}:
// the diagram's curves for the lists given (an object of arrays by list
// name; a list it lacks is the diagram's own), or none and the reason.
val diagram(const std::string& name, double cv, const val& given) {
  val value = val::object();
  value.set("curves", val::array());
  const std::optional<vdw::Diagram> which = vdw::diagram_named(name);
  if (!which) {
    value.set("problem", "no diagram " + name);
    return value;
  }
  vdw::DiagramLines lines = vdw::default_diagram_lines(*which);
  for (const vdw::DiagramListInfo& list : vdw::DIAGRAM_LISTS) {
    const val values = given[list.name];
    if (!values.isUndefined() && !values.isNull()) {
      lines.*list.values = emscripten::vecFromJSArray<double>(values);
    }
  }
  const vdw::DiagramCurves curves = vdw::diagram_curves(vdw::Fluid{cv}, *which, lines);
  value.set("problem", vdw::describe(curves.problem));
  val list = value["curves"];
  std::vector<double> column;
  for (const vdw::DiagramCurve& curve : curves.curves) {
    val item = val::object();
    item.set("name", curve.name);
    val columns = val::object();
    for (const vdw::StateField& field : vdw::STATE_FIELDS) {
      column.clear();
      for (const vdw::State& point : curve.points) column.push_back(point.*field.value);
      columns.set(field.name, float_array(column));
    }
    item.set("columns", columns);
    list.call<void>("push", item);
  }
  return value;
}

// {columns: {T: Float64Array, ...}, du, dh, ds, q, w, problem} of the process
// named `kind` from the state (TA, VA) towards (TB, VB); the columns empty
// and the library's reason where it has no path.
val process(const std::string& kind, double TA, double VA, double TB, double VB, double cv) {
  const vdw::Fluid fluid{cv};
  val value = val::object();
  const std::optional<vdw::ProcessKind> named = vdw::process_named(kind);
  if (!named) {
    value.set("problem", "no process " + kind);
    return value;
  }
  const vdw::StateResult a = vdw::state_from(fluid, vdw::Property::T, TA, vdw::Property::V, VA);
  const vdw::StateResult b = vdw::state_from(fluid, vdw::Property::T, TB, vdw::Property::V, VB);
  const vdw::Process path = vdw::process(fluid, *named, a.state, b.state);
  value.set("problem", vdw::describe(path.problem));
  val columns = val::object();
  std::vector<double> column;
  for (const vdw::StateField& field : vdw::STATE_FIELDS) {
    column.clear();
    for (const vdw::State& point : path.points) column.push_back(point.*field.value);
    columns.set(field.name, float_array(column));
  }
  value.set("columns", columns);
  value.set("du", path.du);
  value.set("dh", path.dh);
  value.set("ds", path.ds);
  value.set("q", path.q);
  value.set("w", path.w);
  return value;
}

}  // namespace

EMSCRIPTEN_BINDINGS(vdw_page) {
  emscripten::function("fields", &fields);
  emscripten::function("phases", &phases);
  emscripten::function("pairs", &pairs);
  emscripten::function("bounds", &bounds);
  emscripten::function("diagramLists", &diagram_lists);
  emscripten::function("diagrams", &diagrams);
  emscripten::function("processes", &processes);
  emscripten::function("checkListValue", &check_list_value);
  emscripten::function("checkCv", &check_cv);
  emscripten::function("typedPressure", &vdw::typed_pressure);
  emscripten::function("states", &states);
  emscripten::function("diagram", &diagram);
  emscripten::function("process", &process);
}
