// vdw_thermo._core: the model's functions over arrays of doubles, for the
// Python layer (python/vdw_thermo/__init__.py) to shape into what a user
// calls. Each function takes flat contiguous arrays, runs the model once per
// element with the GIL released, and hands back one row per field: the
// Python layer broadcasts, reshapes and names them. What a record holds and
// which functions exist come from the tables below, so that a field or a
// pair is one line here.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vdw/model/curves.hpp"
#include "vdw/model/derivatives.hpp"
#include "vdw/model/diagram.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/process.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace py = pybind11;

namespace {

// What the Python layer passes: flat, contiguous, converted to double.
using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;

template <class Record>
struct Field {
  const char* name;
  double Record::*member;
};

constexpr Field<vdw::CurvePoint> kPointFields[] = {
    {"T", &vdw::CurvePoint::T},
    {"P", &vdw::CurvePoint::P},
    {"V", &vdw::CurvePoint::V},
};

// The curves in the P-T plane, each a function of T: their points, and the
// pressures alone where the model gives them on their own.
struct PointCurve {
  const char* name;
  vdw::CurvePoint (*at)(double T);
};
constexpr PointCurve kPointCurves[] = {
    {"spinodal liquid", [](double T) { return vdw::spinodal_at_temperature(T).liquid; }},
    {"spinodal vapour", [](double T) { return vdw::spinodal_at_temperature(T).vapour; }},
    {"inversion", vdw::inversion_at_temperature},
    {"boyle", vdw::boyle_at_temperature},
};

struct PressureCurve {
  const char* name;
  double (*pressure)(double T);
};
constexpr PressureCurve kPressureCurves[] = {
    {"inversion", vdw::inversion_pressure},
    {"boyle", vdw::boyle_pressure},
    {"second virial coefficient", vdw::second_virial_coefficient},
};

// The property a letter names, for pairs and derivatives.
vdw::Property property_named(char letter) {
  if (const auto property = vdw::property_named(letter)) return *property;
  throw py::value_error(std::string("no property named ") + letter);
}

const vdw::PairInfo& pair_named(const std::string& names) {
  for (const vdw::PairInfo& pair : vdw::PAIRS) {
    if (names.size() == 2 && names[0] == vdw::property_letter(pair.first) &&
        names[1] == vdw::property_letter(pair.second)) {
      return pair;
    }
  }
  throw py::value_error("no state function takes " + names);
}

template <class Record, std::size_t N>
py::tuple field_names(const Field<Record> (&fields)[N]) {
  py::tuple names(N);
  for (std::size_t i = 0; i < N; ++i) names[i] = fields[i].name;
  return names;
}

// A State with NaN in every number, where there is none.
vdw::State nan_state() {
  vdw::State state{};
  for (const vdw::StateField& field : vdw::STATE_FIELDS) {
    state.*field.value = std::numeric_limits<double>::quiet_NaN();
  }
  return state;
}

// The library's tables as Python reads them: tuples of plain values.

// (name, unit, meaning) of every number of a State, in its order.
py::tuple state_fields() {
  py::tuple table(vdw::STATE_FIELDS.size());
  for (std::size_t i = 0; i < vdw::STATE_FIELDS.size(); ++i) {
    const vdw::StateField& field = vdw::STATE_FIELDS[i];
    table[i] = py::make_tuple(field.name, field.unit, field.meaning);
  }
  return table;
}

// Every phase's name, in the order of the codes.
py::tuple phase_names() {
  py::tuple names(vdw::PHASES.size());
  for (std::size_t i = 0; i < vdw::PHASES.size(); ++i) names[i] = vdw::phase_name(vdw::PHASES[i]);
  return names;
}

py::tuple axis(const vdw::DiagramAxis& axis) {
  return py::make_tuple(axis.field, axis.label, axis.logarithmic);
}

// (name, title, x axis, y axis, the names of the lists it draws) of every
// diagram, each axis (State field, label, logarithmic).
py::tuple diagram_table() {
  py::tuple table(vdw::DIAGRAMS.size());
  for (std::size_t i = 0; i < vdw::DIAGRAMS.size(); ++i) {
    const vdw::DiagramInfo& info = vdw::DIAGRAMS[i];
    py::list draws;
    for (const vdw::DiagramListInfo& list : vdw::DIAGRAM_LISTS) {
      if (vdw::diagram_draws(info.diagram, list.list)) draws.append(list.name);
    }
    table[i] = py::make_tuple(info.name, info.title, axis(info.x), axis(info.y), py::tuple(draws));
  }
  return table;
}

// (name, the first word of its curves' names, the letter of its values'
// property, that property's word) of every list a diagram may be given.
py::tuple diagram_list_table() {
  py::tuple table(vdw::DIAGRAM_LISTS.size());
  for (std::size_t i = 0; i < vdw::DIAGRAM_LISTS.size(); ++i) {
    const vdw::DiagramListInfo& list = vdw::DIAGRAM_LISTS[i];
    table[i] = py::make_tuple(list.name, list.curve,
                              std::string(1, vdw::property_letter(list.quantity)), list.value_name);
  }
  return table;
}

// The bounds of the property `letter` in a pair: (lowest, highest, each
// included, each as the reasons print it).
py::tuple bounds(char letter) {
  const vdw::Bounds b = vdw::bounds_of(property_named(letter));
  return py::make_tuple(b.lowest, b.highest, b.lowest_included, b.highest_included, b.lowest_text,
                        b.highest_text);
}

// A (fields, n) array of doubles, row f holding field f of every element.
template <std::size_t N>
py::array_t<double> rows(std::size_t n) {
  return py::array_t<double>({N, n});
}

// A one-dimensional array of n elements.
template <class T>
py::array_t<T> column(std::size_t n) {
  return py::array_t<T>(static_cast<py::ssize_t>(n));
}

template <class Record, std::size_t N>
void store(const Record& record, const Field<Record> (&fields)[N], double* out, std::size_t n,
           std::size_t i) {
  for (std::size_t f = 0; f < N; ++f) out[f * n + i] = record.*fields[f].member;
}

// A state's numbers into column i of rows of n, in the order of STATE_FIELDS.
void store(const vdw::State& state, double* out, std::size_t n, std::size_t i) {
  for (std::size_t f = 0; f < vdw::STATE_FIELDS.size(); ++f) {
    out[f * n + i] = state.*vdw::STATE_FIELDS[f].value;
  }
}

// Why `value`, the T or P of a saturation state, has none: the bounds of
// that property in a pair, and no two phases above the critical point; the
// critical point itself is the curve's end.
vdw::NoState saturation_problem(vdw::Property given, double value) {
  if (std::isfinite(value) && value > 1) {
    return given == vdw::Property::T ? vdw::NoState::no_two_phases_at_temperature
                                     : vdw::NoState::no_two_phases_at_pressure;
  }
  return vdw::check_given(given, value);
}

// The saturation states at each of `values`, temperatures ('T') or
// pressures ('P'): rows of (T, P, Vf, Vg), and each element's problem (a
// NoState code, 0 where it has its states, NaN in every field where not).
py::tuple saturation(char given, const Values& values) {
  if (given != 'T' && given != 'P') throw py::value_error("saturation is given T or P");
  const vdw::Property property = given == 'T' ? vdw::Property::T : vdw::Property::P;
  const auto n = static_cast<std::size_t>(values.size());
  auto curve = rows<4>(n);
  auto problem = column<std::uint8_t>(n);
  const double* in = values.data();
  double* c = curve.mutable_data();
  std::uint8_t* pr = problem.mutable_data();
  {
    const py::gil_scoped_release release;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < n; ++i) {
      const double value = given == 'P' ? vdw::typed_pressure(in[i]) : in[i];
      const vdw::NoState why = saturation_problem(property, value);
      pr[i] = static_cast<std::uint8_t>(why);
      vdw::Saturation at{nan, nan, nan, nan};
      if (why == vdw::NoState::ok) {
        at = given == 'T' ? vdw::saturation_at_temperature(value)
                          : vdw::saturation_at_pressure(value);
      }
      const double fields[] = {at.T, at.P, at.Vf, at.Vg};
      for (std::size_t k = 0; k < 4; ++k) c[k * n + i] = fields[k];
    }
  }
  return py::make_tuple(curve, problem);
}

// The saturated liquid's and vapour's fields (rows of STATE_FIELDS) at each
// (T, Vf, Vg) of the saturation curve: the states at (T, Vf) and (T, Vg), as
// the saturation table finds them; NaN where T is.
py::tuple saturated_states(const vdw::Fluid& fluid, const Values& T, const Values& Vf,
                           const Values& Vg) {
  if (T.size() != Vf.size() || T.size() != Vg.size()) {
    throw py::value_error("the arrays differ in size");
  }
  const auto n = static_cast<std::size_t>(T.size());
  auto liquid = rows<vdw::STATE_FIELDS.size()>(n);
  auto vapour = rows<vdw::STATE_FIELDS.size()>(n);
  const double* t = T.data();
  const double* f = Vf.data();
  const double* g = Vg.data();
  double* l = liquid.mutable_data();
  double* v = vapour.mutable_data();
  {
    const py::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) {
      const bool on_curve = std::isfinite(t[i]);
      const auto at = [&](double V) {
        return on_curve ? vdw::state_from(fluid, vdw::Property::T, t[i], vdw::Property::V, V).state
                        : nan_state();
      };
      store(at(f[i]), l, n, i);
      store(at(g[i]), v, n, i);
    }
  }
  return py::make_tuple(liquid, vapour);
}

// The states that the pair `names` fixes at each (a[i], b[i]) on `branch`
// (a Branch's code): the fields of each of the first `most` states (at most
// STATES_MOST; one where only the first is wanted, to keep a million
// elements' rows small), as rows
// (field, k, i); each one's phase code (k, i); how many there are, the
// problem (NoState) where there are none, and the range (lowest, highest)
// that the reason for NoState::outside_range names.
py::tuple states(const vdw::Fluid& fluid, const std::string& names, const Values& a,
                 const Values& b, int branch, int most) {
  const vdw::PairInfo& pair = pair_named(names);
  if (a.size() != b.size()) throw py::value_error("the arrays differ in size");
  const auto n = static_cast<std::size_t>(a.size());
  const auto K = static_cast<std::size_t>(std::clamp(most, 1, vdw::STATES_MOST));
  constexpr std::size_t F = vdw::STATE_FIELDS.size();
  py::array_t<double> out({F, K, n});
  py::array_t<std::uint8_t> phase({K, n});
  auto count = column<std::uint8_t>(n);
  auto problem = column<std::uint8_t>(n);
  auto lowest = column<double>(n);
  auto highest = column<double>(n);
  const double* in_a = a.data();
  const double* in_b = b.data();
  // A pressure as the command line reads it: the lowest one a reason
  // names, typed back, gives states.
  const auto typed = [](vdw::Property property, double value) {
    return property == vdw::Property::P ? vdw::typed_pressure(value) : value;
  };
  double* o = out.mutable_data();
  std::uint8_t* ph = phase.mutable_data();
  std::uint8_t* c = count.mutable_data();
  std::uint8_t* pr = problem.mutable_data();
  double* lo = lowest.mutable_data();
  double* hi = highest.mutable_data();
  {
    const py::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) {
      const vdw::States found =
          vdw::states_from(fluid, pair.first, typed(pair.first, in_a[i]), pair.second,
                           typed(pair.second, in_b[i]), static_cast<vdw::Branch>(branch));
      for (std::size_t k = 0; k < K; ++k) {
        store(found.states[k], o, K * n, k * n + i);
        ph[k * n + i] = static_cast<std::uint8_t>(found.states[k].phase);
      }
      c[i] = static_cast<std::uint8_t>(found.count);
      pr[i] = static_cast<std::uint8_t>(found.problem.reason);
      lo[i] = found.problem.lowest;
      hi[i] = found.problem.highest;
    }
  }
  return py::make_tuple(out, phase, count, problem, lowest, highest);
}

// The State whose fields are column i of `values` (rows of STATE_FIELDS).
vdw::State state_at(const double* values, const std::uint8_t* phase, std::size_t n, std::size_t i) {
  vdw::State state{};
  for (std::size_t f = 0; f < vdw::STATE_FIELDS.size(); ++f) {
    state.*vdw::STATE_FIELDS[f].value = values[f * n + i];
  }
  state.phase = static_cast<vdw::Phase>(phase[i]);
  return state;
}

// The saturated liquid and vapour of each state given as rows of its fields.
py::tuple saturated_phases(const vdw::Fluid& fluid, const Values& values,
                           const py::array_t<std::uint8_t>& phase) {
  const auto n = static_cast<std::size_t>(phase.size());
  if (static_cast<std::size_t>(values.size()) != vdw::STATE_FIELDS.size() * n) {
    throw py::value_error("the fields and phases differ in size");
  }
  auto liquid = rows<vdw::STATE_FIELDS.size()>(n);
  auto vapour = rows<vdw::STATE_FIELDS.size()>(n);
  const double* in = values.data();
  const std::uint8_t* ph = phase.data();
  double* l = liquid.mutable_data();
  double* v = vapour.mutable_data();
  {
    const py::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) {
      const vdw::SaturatedPhases both = vdw::saturated_phases(fluid, state_at(in, ph, n, i));
      store(both.liquid, l, n, i);
      store(both.vapour, v, n, i);
    }
  }
  return py::make_tuple(liquid, vapour);
}

// (d of / d by) at constant `held`, at each state given as rows of its fields.
py::array_t<double> derivative(const vdw::Fluid& fluid, const Values& values,
                               const py::array_t<std::uint8_t>& phase, char of, char by,
                               char held) {
  const auto n = static_cast<std::size_t>(phase.size());
  if (static_cast<std::size_t>(values.size()) != vdw::STATE_FIELDS.size() * n) {
    throw py::value_error("the fields and phases differ in size");
  }
  const vdw::Property x = property_named(of);
  const vdw::Property y = property_named(by);
  const vdw::Property z = property_named(held);
  auto out = column<double>(n);
  const double* in = values.data();
  const std::uint8_t* ph = phase.data();
  double* o = out.mutable_data();
  {
    const py::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) {
      o[i] = vdw::partial_derivative(fluid, state_at(in, ph, n, i), x, y, z);
    }
  }
  return out;
}

// States along a line as rows of their fields and their phase codes.
std::pair<py::array_t<double>, py::array_t<std::uint8_t>> state_rows(
    const std::vector<vdw::State>& states) {
  const std::size_t n = states.size();
  auto values = rows<vdw::STATE_FIELDS.size()>(n);
  auto phase = column<std::uint8_t>(n);
  double* o = values.mutable_data();
  std::uint8_t* ph = phase.mutable_data();
  for (std::size_t i = 0; i < n; ++i) {
    store(states[i], o, n, i);
    ph[i] = static_cast<std::uint8_t>(states[i].phase);
  }
  return {values, phase};
}

vdw::Diagram diagram_named(const std::string& name) {
  if (const auto diagram = vdw::diagram_named(name)) return *diagram;
  throw py::value_error("unknown diagram '" + name + "'");
}

using Lines = std::optional<std::vector<double>>;

// The curves of the diagram `name`, in the order of `chart --diagram`'s
// file, each as (name, rows of the state fields, phase codes); a list of
// lines not given keeps the diagram's own. A list the diagram does not
// draw, or a value outside the model's bounds, raises ValueError with the
// model's words.
py::list diagram(const vdw::Fluid& fluid, const std::string& name, const Lines& isotherms,
                 const Lines& isobars, const Lines& qualities, const Lines& isochores,
                 const Lines& isentropes, const Lines& isenthalps) {
  const vdw::Diagram which = diagram_named(name);
  vdw::DiagramLines lines = vdw::default_diagram_lines(which);
  if (isotherms) lines.isotherms = *isotherms;
  if (isobars) {
    lines.isobars = *isobars;
    for (double& P : lines.isobars) P = vdw::typed_pressure(P);
  }
  if (qualities) lines.qualities = *qualities;
  if (isochores) lines.isochores = *isochores;
  if (isentropes) lines.isentropes = *isentropes;
  if (isenthalps) lines.isenthalps = *isenthalps;
  vdw::DiagramCurves drawn;
  {
    const py::gil_scoped_release release;
    drawn = vdw::diagram_curves(fluid, which, lines);
  }
  if (drawn.problem.reason != vdw::DiagramProblem::ok) {
    throw py::value_error(vdw::describe(drawn.problem));
  }
  py::list out;
  for (const vdw::DiagramCurve& curve : drawn.curves) {
    auto [values, phase] = state_rows(curve.points);
    out.append(py::make_tuple(curve.name, values, phase));
  }
  return out;
}

// The state whose fields are the first column of `values`.
vdw::State one_state(const Values& values, int phase) {
  if (static_cast<std::size_t>(values.size()) != vdw::STATE_FIELDS.size()) {
    throw py::value_error("a state has one value of each field");
  }
  const auto code = static_cast<std::uint8_t>(phase);
  return state_at(values.data(), &code, 1, 0);
}

// The process `kind` (its name in PROCESSES) from state a towards state b,
// each given as its fields and phase code: (rows of the path's fields, their
// phase codes, du, dh, ds, q, w), or ValueError with the model's words.
py::tuple process(const vdw::Fluid& fluid, const std::string& kind, const Values& a, int a_phase,
                  const Values& b, int b_phase, int count) {
  const auto named = vdw::process_named(kind);
  if (!named) throw py::value_error("unknown process '" + kind + "'");
  const vdw::State first = one_state(a, a_phase);
  const vdw::State last = one_state(b, b_phase);
  vdw::Process path;
  {
    const py::gil_scoped_release release;
    path = vdw::process(fluid, *named, first, last, count);
  }
  if (path.problem.reason != vdw::ProcessProblem::ok) {
    throw py::value_error(vdw::describe(path.problem));
  }
  auto [values, phase] = state_rows(path.points);
  return py::make_tuple(values, phase, path.du, path.dh, path.ds, path.q, path.w);
}

// (name, the letter of what it holds, the letter of what of B it ends at) of
// every process.
py::tuple process_table() {
  py::tuple table(vdw::PROCESSES.size());
  for (std::size_t i = 0; i < vdw::PROCESSES.size(); ++i) {
    const vdw::ProcessInfo& info = vdw::PROCESSES[i];
    table[i] = py::make_tuple(info.name, std::string(1, vdw::property_letter(info.held)),
                              std::string(1, vdw::property_letter(info.ends_at)));
  }
  return table;
}

template <class Curve, std::size_t N>
const Curve& curve_named(const Curve (&curves)[N], const std::string& name) {
  for (const Curve& curve : curves) {
    if (name == curve.name) return curve;
  }
  throw py::value_error("no curve named " + name);
}

// The points of the curve `name` at each temperature of `T`.
py::array_t<double> curve_points(const std::string& name, const Values& T) {
  const PointCurve& curve = curve_named(kPointCurves, name);
  const auto n = static_cast<std::size_t>(T.size());
  auto out = rows<std::size(kPointFields)>(n);
  const double* in = T.data();
  double* o = out.mutable_data();
  {
    const py::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) store(curve.at(in[i]), kPointFields, o, n, i);
  }
  return out;
}

py::array_t<double> curve_pressures(const std::string& name, const Values& T) {
  const PressureCurve& curve = curve_named(kPressureCurves, name);
  const auto n = static_cast<std::size_t>(T.size());
  auto out = column<double>(n);
  const double* in = T.data();
  double* o = out.mutable_data();
  {
    const py::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) o[i] = curve.pressure(in[i]);
  }
  return out;
}

// The model's table of pairs: (letters, whether a branch applies, the most
// states, how they are found), in its order.
py::tuple pair_table() {
  py::tuple table(vdw::PAIRS.size());
  for (std::size_t i = 0; i < vdw::PAIRS.size(); ++i) {
    const vdw::PairInfo& pair = vdw::PAIRS[i];
    const std::string letters{vdw::property_letter(pair.first), vdw::property_letter(pair.second)};
    table[i] = py::make_tuple(letters, pair.branches, pair.most_states, pair.how);
  }
  return table;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled half of vdw_thermo: the model over flat arrays. Use vdw_thermo.";

  // A value, as in C++: its fields are read-only here, and a changed fluid
  // is a new one (Fluid(...), with_reference).
  py::class_<vdw::Fluid>(m, "Fluid")
      .def(py::init([](double cv, double h0, double s0) {
             return vdw::Fluid{cv, h0, s0};
           }),
           py::arg("cv"), py::arg("h0"), py::arg("s0"))
      .def_readonly("cv", &vdw::Fluid::cv)
      .def_readonly("h0", &vdw::Fluid::h0)
      .def_readonly("s0", &vdw::Fluid::s0);
  m.def("fluid_is_valid", &vdw::fluid_is_valid, py::arg("fluid"));
  m.def("with_reference", &vdw::with_reference, py::arg("fluid"), py::arg("T"), py::arg("V"));

  m.def("saturation", &saturation, py::arg("given"), py::arg("values"));
  m.def("saturated_states", &saturated_states, py::arg("fluid"), py::arg("T"), py::arg("Vf"),
        py::arg("Vg"));

  m.attr("STATE_FIELDS") = state_fields();
  m.attr("PHASES") = phase_names();
  m.def("bounds", &bounds, py::arg("letter"));
  m.attr("PAIRS") = pair_table();
  m.attr("STATES_MOST") = vdw::STATES_MOST;
  m.attr("NOT_FINITE") = static_cast<int>(vdw::NoState::not_finite);
  m.def("states", &states, py::arg("fluid"), py::arg("pair"), py::arg("a"), py::arg("b"),
        py::arg("branch"), py::arg("most"));
  m.def("saturated_phases", &saturated_phases, py::arg("fluid"), py::arg("values"),
        py::arg("phase"));
  m.def("derivative", &derivative, py::arg("fluid"), py::arg("values"), py::arg("phase"),
        py::arg("of"), py::arg("by"), py::arg("held"));
  m.def(
      "phase_name", [](int code) { return vdw::phase_name(static_cast<vdw::Phase>(code)); },
      py::arg("code"));
  m.def(
      "no_state_reason",
      [](int code, const std::string& pair, double lowest, double highest) {
        return vdw::describe({static_cast<vdw::NoState>(code), property_named(pair.at(0)),
                              property_named(pair.at(1)), lowest, highest});
      },
      py::arg("code"), py::arg("pair"), py::arg("lowest") = NAN, py::arg("highest") = NAN);

  m.attr("DIAGRAMS") = diagram_table();
  m.attr("DIAGRAM_LISTS") = diagram_list_table();
  m.def("diagram", &diagram, py::arg("fluid"), py::arg("name"), py::arg("isotherms"),
        py::arg("isobars"), py::arg("qualities"), py::arg("isochores"), py::arg("isentropes"),
        py::arg("isenthalps"));

  m.attr("PROCESSES") = process_table();
  m.def("process", &process, py::arg("fluid"), py::arg("kind"), py::arg("a"), py::arg("a_phase"),
        py::arg("b"), py::arg("b_phase"), py::arg("count"));

  m.attr("POINT_FIELDS") = field_names(kPointFields);
  m.def("curve_points", &curve_points, py::arg("name"), py::arg("T"));
  m.def("curve_pressures", &curve_pressures, py::arg("name"), py::arg("T"));
}
