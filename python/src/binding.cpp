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
#include <string>

#include "report/state_report.hpp"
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

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled half of vdw_thermo: the model over flat arrays. Use vdw_thermo.";

  m.attr("SATURATION_FIELDS") = field_names(kSaturationFields);
  m.def("saturation", &saturation, py::arg("given"), py::arg("values"));

  m.attr("SATURATION_T_LOWEST") = vdw::SATURATION_T_LOWEST;
  m.attr("SATURATION_P_LOWEST") = vdw::SATURATION_P_LOWEST;
  m.attr("STATE_T_MAX") = vdw::STATE_T_MAX;
  m.attr("STATE_P_MAX") = vdw::STATE_P_MAX;
}
