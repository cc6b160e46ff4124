// The data of the fluid's diagrams (h-s, T-s, P-h, P-v): the saturation dome
// through the critical point, isotherms, isobars and lines of constant
// quality, and on P-v the van der Waals loops with their tie lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// Which quantities the diagram plots, as (horizontal, vertical): h over s,
// T over s, P over h, P over V, P over T (the phase diagram) and Z over P
// (the compressibility chart).
enum class Diagram { hs, ts, ph, pv, pt, zp };

inline constexpr Diagram kDiagrams[] = {Diagram::hs, Diagram::ts, Diagram::ph,
                                        Diagram::pv, Diagram::pt, Diagram::zp};

// "hs", "ts", "ph", "pv", "pt" or "zp".
const char* diagram_name(Diagram diagram);

// Whether `diagram` draws isolines of `kind`: "isotherms", "isobars" and
// "qualities" on the four diagrams of h, s, P and V; "isotherms" on Z over
// P too; "isochores" on T-s and P-T, "isentropes" on P-h, "isenthalps" on
// T-s, where each is read.
bool diagram_draws(Diagram diagram, std::string_view kind);

// The values of the isolines. Temperatures from SATURATION_T_LOWEST to
// STATE_T_MAX, pressures from SATURATION_P_LOWEST to STATE_P_MAX, qualities
// from 0 to 1, volumes above B, entropies and enthalpies of `fluid`; each
// list in the order its curves are written.
struct DiagramLines {
  std::vector<double> isotherms;
  std::vector<double> isobars;
  std::vector<double> qualities;
  std::vector<double> isochores = {};
  std::vector<double> isentropes = {};
  std::vector<double> isenthalps = {};
};

// The isolines that `diagram` shows unless told otherwise.
DiagramLines default_diagram_lines(Diagram diagram);

// One curve: its name ("isotherm T=0.9") and its states in order along it.
struct DiagramCurve {
  std::string name;
  std::vector<State> points;
};

// The curves of `diagram`, in the order of the file: the saturated liquid
// (up to the critical point), the saturated vapour (from it), the critical
// point alone, the quality lines, the isotherms, the isobars, the isochores,
// isentropes and isenthalps, on P-v, T-s and P-T the liquid's and the
// vapour's spinodal (up to the critical point; on P-T the liquid's from the
// range's lowest temperature, into tension, elsewhere from the range's
// lowest pressure), on P-T the inversion and Boyle curves over their whole
// range, and on P-v each subcritical isotherm's loop and tie line. h and s
// are those of `fluid`; the curves' points that may be metastable (the
// spinodals, the inversion and Boyle curves) come from the equation of state
// at their (T, V), with h and s where the pressure is positive.
//
// Every isoline spans the same range of temperature and pressure: the
// diagram's own, widened to take in every value asked for, and down to the
// saturation state where that range meets the saturation curve, where the
// dome and the quality lines start. Points are as dense as the curve's bends
// need on the diagram's axes (logarithmic for P and V): between two
// neighbours a curve departs from the straight line by about 2e-4 of the
// diagram's size at most, a loop by that much of its own size.
std::vector<DiagramCurve> diagram_curves(const Fluid& fluid, Diagram diagram,
                                         const DiagramLines& lines);

// Appends the diagram's data: the header line "T,P,V,h,s,x" (on Z-P
// "T,P,V,h,s,x,Z", with the compressibility factor), then each curve
// as a comment line "# <name>", one line of six numbers per point and two
// empty lines before the next. Numbers are in their shortest exact form; x is empty outside
// the two-phase region, and h and s where the model has none (a loop's
// points of zero or negative pressure).
void append_diagram(std::string& out, const Fluid& fluid, Diagram diagram,
                    const DiagramLines& lines);

// The diagram's data as append_diagram writes it.
std::string diagram_text(const Fluid& fluid, Diagram diagram, const DiagramLines& lines);

}  // namespace vdw
