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

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/diagram.hpp"
#include "report/saturation_table.hpp"
#include "report/state_report.hpp"
#include "vdw/model/curves.hpp"
#include "vdw/model/fluid.hpp"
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

constexpr Field<vdw::Saturation> kSaturationFields[] = {
    {"T", &vdw::Saturation::T},
    {"P", &vdw::Saturation::P},
    {"Vf", &vdw::Saturation::Vf},
    {"Vg", &vdw::Saturation::Vg},
};

constexpr Field<vdw::State> kStateFields[] = {
    {"T", &vdw::State::T}, {"P", &vdw::State::P}, {"V", &vdw::State::V},
    {"h", &vdw::State::h}, {"s", &vdw::State::s}, {"x", &vdw::State::x},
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
};

// The pairs that fix a state: the given properties' names in the order the
// function takes them.
struct Pair {
  const char* names;
  vdw::StateResult (*solve)(const vdw::Fluid&, double, double);
};

constexpr Pair kPairs[] = {
    {"TP", vdw::state_from_TP}, {"TV", vdw::state_from_TV}, {"Tx", vdw::state_from_Tx},
    {"Px", vdw::state_from_Px}, {"Ph", vdw::state_from_Ph}, {"Ps", vdw::state_from_Ps},
    {"hs", vdw::state_from_hs},
};

const Pair& pair_named(const std::string& names) {
  for (const Pair& pair : kPairs) {
    if (names == pair.names) return pair;
  }
  throw py::value_error("no state function takes " + names);
}

template <class Record, std::size_t N>
py::tuple field_names(const Field<Record> (&fields)[N]) {
  py::tuple names(N);
  for (std::size_t i = 0; i < N; ++i) names[i] = fields[i].name;
  return names;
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

// The saturation states at each of `values`, temperatures ('T') or pressures ('P').
py::array_t<double> saturation(char given, const Values& values) {
  if (given != 'T' && given != 'P') throw py::value_error("saturation is given T or P");
  const auto n = static_cast<std::size_t>(values.size());
  auto out = rows<std::size(kSaturationFields)>(n);
  const double* in = values.data();
  double* o = out.mutable_data();
  {
    const py::gil_scoped_release release;
    const auto at = given == 'T' ? vdw::saturation_at_temperature : vdw::saturation_at_pressure;
    for (std::size_t i = 0; i < n; ++i) store(at(in[i]), kSaturationFields, o, n, i);
  }
  return out;
}

// The states that the pair `names` fixes at each (a[i], b[i]): their fields'
// rows, each one's phase and problem (NoState) as codes.
py::tuple states(const vdw::Fluid& fluid, const std::string& names, const Values& a,
                 const Values& b) {
  const Pair& pair = pair_named(names);
  if (a.size() != b.size()) throw py::value_error("the arrays differ in size");
  const auto n = static_cast<std::size_t>(a.size());
  auto out = rows<std::size(kStateFields)>(n);
  auto phase = column<std::uint8_t>(n);
  auto problem = column<std::uint8_t>(n);
  const double* in_a = a.data();
  const double* in_b = b.data();
  double* o = out.mutable_data();
  std::uint8_t* ph = phase.mutable_data();
  std::uint8_t* pr = problem.mutable_data();
  {
    const py::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) {
      const vdw::StateResult result = pair.solve(fluid, in_a[i], in_b[i]);
      store(result.state, kStateFields, o, n, i);
      ph[i] = static_cast<std::uint8_t>(result.state.phase);
      pr[i] = static_cast<std::uint8_t>(result.problem);
    }
  }
  return py::make_tuple(out, phase, problem);
}

vdw::Diagram diagram_named(const std::string& name) {
  for (const vdw::Diagram diagram :
       {vdw::Diagram::hs, vdw::Diagram::ts, vdw::Diagram::ph, vdw::Diagram::pv}) {
    if (name == vdw::diagram_name(diagram)) return diagram;
  }
  throw py::value_error("unknown diagram '" + name + "': choose hs, ts, ph or pv");
}

using Lines = std::optional<std::vector<double>>;

// The curves of the diagram `name`, in the order of `chart --diagram`'s
// file, each as (name, rows of the state fields, phase codes); a list of
// lines not given keeps the diagram's own. The Python layer checks the
// lines' values against the model's bounds.
py::list diagram(const vdw::Fluid& fluid, const std::string& name, const Lines& isotherms,
                 const Lines& isobars, const Lines& qualities) {
  const vdw::Diagram which = diagram_named(name);
  vdw::DiagramLines lines = vdw::default_diagram_lines(which);
  if (isotherms) lines.isotherms = *isotherms;
  if (isobars) lines.isobars = *isobars;
  if (qualities) lines.qualities = *qualities;
  std::vector<vdw::DiagramCurve> curves;
  {
    const py::gil_scoped_release release;
    curves = vdw::diagram_curves(fluid, which, lines);
  }
  py::list out;
  for (const vdw::DiagramCurve& curve : curves) {
    const std::size_t n = curve.points.size();
    auto values = rows<std::size(kStateFields)>(n);
    auto phase = column<std::uint8_t>(n);
    double* o = values.mutable_data();
    std::uint8_t* ph = phase.mutable_data();
    for (std::size_t i = 0; i < n; ++i) {
      store(curve.points[i], kStateFields, o, n, i);
      ph[i] = static_cast<std::uint8_t>(curve.points[i].phase);
    }
    out.append(py::make_tuple(curve.name, values, phase));
  }
  return out;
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

py::tuple pair_names() {
  py::tuple names(std::size(kPairs));
  for (std::size_t i = 0; i < std::size(kPairs); ++i) names[i] = kPairs[i].names;
  return names;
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
  m.def("measured_from_datum", &vdw::measured_from_datum, py::arg("fluid"));

  m.attr("SATURATION_FIELDS") = field_names(kSaturationFields);
  m.def("saturation", &saturation, py::arg("given"), py::arg("values"));

  m.attr("STATE_FIELDS") = field_names(kStateFields);
  m.attr("PAIRS") = pair_names();
  m.def("states", &states, py::arg("fluid"), py::arg("pair"), py::arg("a"), py::arg("b"));
  m.def(
      "phase_name", [](int code) { return vdw::phase_name(static_cast<vdw::Phase>(code)); },
      py::arg("code"));
  m.def(
      "no_state_reason",
      [](int code, const std::string& pair) {
        return vdw::no_state_reason(static_cast<vdw::NoState>(code), pair.at(0), pair.at(1),
                                    vdw::States{});
      },
      py::arg("code"), py::arg("pair"));

  m.def("diagram", &diagram, py::arg("fluid"), py::arg("name"), py::arg("isotherms"),
        py::arg("isobars"), py::arg("qualities"));

  m.attr("POINT_FIELDS") = field_names(kPointFields);
  m.def("curve_points", &curve_points, py::arg("name"), py::arg("T"));
  m.def("curve_pressures", &curve_pressures, py::arg("name"), py::arg("T"));

  m.attr("SATURATION_T_LOWEST") = vdw::SATURATION_T_LOWEST;
  m.attr("SATURATION_P_LOWEST") = vdw::SATURATION_P_LOWEST;
  m.attr("STATE_T_MAX") = vdw::STATE_T_MAX;
  m.attr("STATE_P_MAX") = vdw::STATE_P_MAX;
}
