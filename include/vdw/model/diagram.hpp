// The fluid's diagrams (h-s, T-s, P-h, P-v, P-T, Z-P) as curves of states:
// the saturation dome through the critical point, isolines, on P-v the van
// der Waals loops with their tie lines, on P-v, T-s and P-T the spinodals,
// on P-T the Joule-Thomson inversion and Boyle curves. Every point of every
// curve is a complete State, the one states_from gives there.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vdw/model/export.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// Which quantities the diagram plots, as (horizontal, vertical): h over s
// (the Mollier diagram), T over s, P over h, P over V, P over T (the phase
// diagram) and Z over P (the compressibility chart).
enum class Diagram { hs, ts, ph, pv, pt, zp };

// The lists of isolines a diagram may be given: temperatures, pressures,
// qualities, volumes, entropies and enthalpies.
enum class DiagramList { isotherms, isobars, qualities, isochores, isentropes, isenthalps };

// The values of the isolines, each list in the order its curves are drawn.
// Temperatures, pressures, qualities and volumes within bounds_of(T, P, x
// and V), entropies and enthalpies (of the fluid the curves are drawn for)
// finite.
struct DiagramLines {
  std::vector<double> isotherms;
  std::vector<double> isobars;
  std::vector<double> qualities;
  std::vector<double> isochores = {};
  std::vector<double> isentropes = {};
  std::vector<double> isenthalps = {};
};

// One list, as a surface names and reads it: "isotherms", its curves'
// names ("isotherm T=0.9"), the property its values are, that property's
// word ("temperature"), and where DiagramLines holds it.
struct DiagramListInfo {
  DiagramList list;
  const char* name;
  const char* curve;
  Property quantity;
  const char* value_name;
  std::vector<double> DiagramLines::*values;
};

inline constexpr std::array<DiagramListInfo, 6> DIAGRAM_LISTS = {{
    {DiagramList::isotherms, "isotherms", "isotherm", Property::T, "temperature",
     &DiagramLines::isotherms},
    {DiagramList::isobars, "isobars", "isobar", Property::P, "pressure", &DiagramLines::isobars},
    {DiagramList::qualities, "qualities", "quality", Property::x, "quality",
     &DiagramLines::qualities},
    {DiagramList::isochores, "isochores", "isochore", Property::V, "volume",
     &DiagramLines::isochores},
    {DiagramList::isentropes, "isentropes", "isentrope", Property::s, "entropy",
     &DiagramLines::isentropes},
    {DiagramList::isenthalps, "isenthalps", "isenthalp", Property::h, "enthalpy",
     &DiagramLines::isenthalps},
}};

constexpr const DiagramListInfo& diagram_list_info(DiagramList list) {
  return DIAGRAM_LISTS[static_cast<int>(list)];
}

// One axis of a diagram: the State field it plots (its name in
// STATE_FIELDS, and where a State holds it), its label, and whether it is
// logarithmic. Labels are "symbol / reduced unit", a product's unit in
// parentheses with a middle dot ("h / (R·Tc)"), a pure number its symbol
// alone ("Z"); UTF-8.
struct DiagramAxis {
  const char* field;
  double State::*value;
  const char* label;
  bool logarithmic;
};

// A diagram as a surface shows it: its name ("hs", as `chart --diagram`
// takes it), its title, its axes, and the lists it draws (by DiagramList).
// P-v draws each subcritical isotherm's loop and tie line too; P-T the
// spinodals, inversion and Boyle curves whatever its lists; T-s and P-v the
// spinodals.
struct DiagramInfo {
  Diagram diagram;
  const char* name;
  const char* title;
  DiagramAxis x, y;
  std::array<bool, 6> draws;
};

inline constexpr std::array<DiagramInfo, 6> DIAGRAMS = {{
    {Diagram::hs,
     "hs",
     "h-s (Mollier) diagram",
     {"s", &State::s, "s / R", false},
     {"h", &State::h, "h / (R·Tc)", false},
     {true, true, true, false, false, false}},
    {Diagram::ts,
     "ts",
     "T-s diagram",
     {"s", &State::s, "s / R", false},
     {"T", &State::T, "T / Tc", false},
     {true, true, true, true, false, true}},
    {Diagram::ph,
     "ph",
     "P-h diagram",
     {"h", &State::h, "h / (R·Tc)", false},
     {"P", &State::P, "P / Pc", true},
     {true, true, true, false, true, false}},
    {Diagram::pv,
     "pv",
     "P-v diagram",
     {"V", &State::V, "V / Vc", true},
     {"P", &State::P, "P / Pc", true},
     {true, true, true, false, false, false}},
    {Diagram::pt,
     "pt",
     "P-T (phase) diagram",
     {"T", &State::T, "T / Tc", false},
     {"P", &State::P, "P / Pc", false},
     {false, false, false, true, false, false}},
    {Diagram::zp,
     "zp",
     "compressibility chart (Z over P)",
     {"P", &State::P, "P / Pc", false},
     {"Z", &State::Z, "Z", false},
     {true, false, false, false, false, false}},
}};

constexpr const DiagramInfo& diagram_info(Diagram diagram) {
  return DIAGRAMS[static_cast<int>(diagram)];
}

// "hs", "ts", "ph", "pv", "pt" or "zp".
constexpr const char* diagram_name(Diagram diagram) { return diagram_info(diagram).name; }

// The diagram that `name` names, or none.
constexpr std::optional<Diagram> diagram_named(std::string_view name) {
  for (const DiagramInfo& info : DIAGRAMS) {
    if (name == info.name) return info.diagram;
  }
  return std::nullopt;
}

// Whether `diagram` draws the isolines of `list`: isotherms, isobars and
// qualities on h-s, T-s, P-h and P-v; isotherms on Z-P too; isochores on T-s
// and P-T, isentropes on P-h, isenthalps on T-s, where each is read.
constexpr bool diagram_draws(Diagram diagram, DiagramList list) {
  return diagram_info(diagram).draws[static_cast<int>(list)];
}

// The isolines that `diagram` shows unless told otherwise; every list it
// does not draw is empty.
VDW_MODEL_EXPORT DiagramLines default_diagram_lines(Diagram diagram);

// Why diagram_curves drew nothing: the fluid is not valid; a list the
// diagram does not draw is not empty; or a value of a list lies outside its
// bounds (`why` is check_given's reason for it).
enum class DiagramProblem { ok, fluid_not_valid, list_not_drawn, value_not_valid };

struct DiagramRefusal {
  DiagramProblem reason = DiagramProblem::ok;
  Diagram diagram = Diagram::hs;
  DiagramList list = DiagramList::isotherms;
  double value = 0;
  NoState why = NoState::ok;
};

// The refusal in a user's words: "isochores are drawn on the ts or pt
// diagram, not on hs", "temperature 0.005 of the isotherms: T must be at
// least 0.01" (describe of a Refusal for the value), "cv must be a positive
// number". "" for DiagramProblem::ok.
VDW_MODEL_EXPORT std::string describe(const DiagramRefusal& refusal);

// One curve: its name ("isotherm T=0.9", the value in its shortest exact
// form) and its states in order along it.
struct DiagramCurve {
  std::string name;
  std::vector<State> points;
};

// The curves, or none and the reason.
struct DiagramCurves {
  std::vector<DiagramCurve> curves;
  DiagramRefusal problem;
};

// The curves of `diagram` for `fluid`, in this order: the saturated liquid
// (up to the critical point), the saturated vapour (from it), the critical
// point alone, the quality lines, the isotherms, the isobars, the isochores,
// isentropes and isenthalps, on P-v, T-s and P-T the liquid's and the
// vapour's spinodal (up to the critical point; on P-T the liquid's from the
// range's lowest temperature, into tension, elsewhere from the range's
// lowest pressure), on P-T the inversion and Boyle curves over their whole
// range, and on P-v each subcritical isotherm's loop and tie line.
//
// Every point is the State that states_from gives at its T and V on the
// branch the point lies on, with its phase: two-phase (with its x) only
// inside the dome, the saturated liquid and vapour as (T, x = 0 or 1) give
// them, metastable_liquid or metastable_vapour between a saturated volume
// and its spinodal (the spinodals themselves, the loops, the low parts of
// the inversion and Boyle curves), and Phase::unstable between the
// spinodals (the middle of each loop), which no pair gives. Where a curve
// has its own closed form for P (the spinodals, inversion and Boyle curves)
// the state carries that P, within a rounding of the equation of state's.
//
// Every isoline spans the same range of temperature and pressure: the
// diagram's own, widened to take in every value asked for, and down to the
// saturation state where that range meets the saturation curve, where the
// dome and the quality lines start. Points are as dense as the curve's bends
// need on the diagram's axes (logarithmic for P and V): between two
// neighbours a curve departs from the straight line by about 2e-4 of the
// diagram's size at most, a loop by that much of its own size. Points of an
// isentrope or isenthalp where its pair gives no state are left out.
// Thread-safe.
VDW_MODEL_EXPORT DiagramCurves diagram_curves(const Fluid& fluid, Diagram diagram,
                                              const DiagramLines& lines);

}  // namespace vdw
