// The diagrams' curves: each traced along a parameter that changes smoothly
// on it, with as many points as its bends need, every point a whole State.
#include "vdw/model/diagram.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/direct_pairs.hpp"
#include "model/state_build.hpp"
#include "vdw/model/curves.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The temperatures and pressures that every isoline of a diagram spans,
// before the values asked for widen them.
struct Range {
  double T_lo, T_hi, P_lo, P_hi;
};

// A diagram's default range, and its size on its axes (in decades where an
// axis is logarithmic), against which the spacing of points is measured.
struct Layout {
  Range range;
  double width, height;
};

// The ranges keep the extreme isolines inside them (the isotherms end below
// the hottest isobars, the isobars right of the isotherms' low-pressure
// ends), so that the labels at the curves' ends stay apart.
Layout layout_of(Diagram diagram) {
  switch (diagram) {
    case Diagram::hs:
      return {{0.5, 1.7, 0.02, 5}, 10, 7};
    case Diagram::ts:
      return {{0.5, 1.6, 0.02, 5}, 10, 1.2};
    case Diagram::ph:
      return {{0.5, 1.7, 0.02, 5}, 7, 2.5};
    case Diagram::pv:
      return {{0.7, 1.6, 0.2, 3}, 2, 1.2};
    case Diagram::pt:
      // Up to where the inversion curve ends, at T = 6.75, on linear axes.
      return {{0.4, 7, 0.01, 10}, 7, 12};
    case Diagram::zp:
      return {{0.7, 3, 0.01, 10}, 10, 1};
  }
  return {};
}

// A point on the diagram's axes, in units of the diagram's size.
struct Spot {
  double x, y;
};

Spot spot_of(Diagram diagram, const Layout& layout, const State& state) {
  switch (diagram) {
    case Diagram::hs:
      return {state.s / layout.width, state.h / layout.height};
    case Diagram::ts:
      return {state.s / layout.width, state.T / layout.height};
    case Diagram::ph:
      return {state.h / layout.width, std::log10(state.P) / layout.height};
    case Diagram::pv:
      return {std::log10(state.V) / layout.width, std::log10(state.P) / layout.height};
    case Diagram::pt:
      return {state.T / layout.width, state.P / layout.height};
    case Diagram::zp:
      return {state.P / layout.width, state.Z / layout.height};
  }
  return {NaN, NaN};
}

// How far a curve may depart from the straight line between two of its
// points, in units of the diagram's size: a fifth of a pixel in a picture a
// thousand pixels wide.
constexpr double kTolerance = 2e-4;
// Every stretch of a curve is first cut into this many pieces of equal
// parameter, so that a bend the middle of a long piece happens to miss is
// still seen; each piece is halved at most kDeepest times.
constexpr int kFirstPieces = 8;
constexpr int kDeepest = 24;

// How far p lies from the segment from a to b; NaN where a coordinate is.
double distance_from_chord(Spot p, Spot a, Spot b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// The end of the i-th of the first pieces from u0 to u1: the same value
// for the same point whichever end the curve is traced from.
double piece_end(double u0, double u1, int i) {
  if (u0 < u1) return u0 + ((u1 - u0) * i) / kFirstPieces;
  return u1 + ((u0 - u1) * (kFirstPieces - i)) / kFirstPieces;
}

// One stretch of a curve, the states along a parameter u that changes
// smoothly along it, and where those states lie on the diagram.
template <class StateAt, class SpotOf>
struct Stretch {
  const StateAt& state_at;
  const SpotOf& spot_of;
  std::vector<State>& points;

  // Appends the points after (ua, a) up to (ub, b), halving the piece where
  // its middle lies off the chord.
  void refine(double ua, Spot a, double ub, const State& b, Spot spot_b, int depth) {
    const double um = ua + 0.5 * (ub - ua);
    const State m = state_at(um);
    const Spot spot_m = spot_of(m);
    if (depth < kDeepest && distance_from_chord(spot_m, a, spot_b) > kTolerance) {
      refine(ua, a, um, m, spot_m, depth + 1);
      refine(um, spot_m, ub, b, spot_b, depth + 1);
    } else {
      points.push_back(b);
    }
  }
};

// Appends the curve from `first` (at u0) to `last` (at u1), whose states in
// between state_at(u) gives, with as many points as its bends need.
template <class StateAt, class SpotOf>
void trace(std::vector<State>& points, const State& first, const State& last, double u0, double u1,
           const StateAt& state_at, const SpotOf& spot_of) {
  Stretch<StateAt, SpotOf> stretch{state_at, spot_of, points};
  points.push_back(first);
  double ua = u0;
  Spot a = spot_of(first);
  for (int i = 1; i <= kFirstPieces; ++i) {
    const bool end = i == kFirstPieces;
    const double ub = end ? u1 : piece_end(u0, u1, i);
    const State b = end ? last : state_at(ub);
    const Spot spot_b = spot_of(b);
    stretch.refine(ua, a, ub, b, spot_b, 0);
    ua = ub;
    a = spot_b;
  }
}

// The critical point: from (T, P) = (1, 1) rather than (T, V), whose
// pressure is 1 only to the rounding of the equation's terms.
State critical_point(const Fluid& fluid) { return state_from_TP(fluid, 1, 1).state; }

// `value` in the shortest form that reads back as the same double.
std::string shortest(double value) {
  char buffer[32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

// The name of the line of `list` at `value`: "isotherm T=0.9".
std::string curve_name(DiagramList list, double value) {
  const DiagramListInfo& info = diagram_list_info(list);
  return std::string(info.curve) + " " + property_letter(info.quantity) + "=" + shortest(value);
}

// The state at (T, V) of the equation of state, with its pressure P there,
// as states_from labels it on the branch it lies on: supercritical from
// T = 1; below, liquid or vapour beyond the saturated volumes, metastable
// from a saturated volume to its spinodal (included), unstable between the
// spinodals.
State curve_state(const Fluid& fluid, double T, double P, double V) {
  Phase phase = Phase::supercritical;
  if (T < 1) {
    const Saturation sat = saturation_at_temperature(T);
    const Spinodal spin = spinodal_at_temperature(T);
    if (V <= sat.Vf) {
      phase = Phase::liquid;
    } else if (V >= sat.Vg) {
      phase = Phase::vapour;
    } else if (V <= spin.liquid.V) {
      phase = Phase::metastable_liquid;
    } else if (V >= spin.vapour.V) {
      phase = Phase::metastable_vapour;
    } else {
      phase = Phase::unstable;
    }
  }
  return one_phase_state(fluid, T, P, V, V - COVOLUME, phase);
}

// The range of `layout`, widened to take in every value of `lines`, with its
// lowest temperature and pressure on the saturation curve: no isoline then
// stops short of the dome, nor the dome short of an isoline.
Range range_for(const Layout& layout, const DiagramLines& lines) {
  Range range = layout.range;
  for (const double T : lines.isotherms) {
    range.T_lo = std::min(range.T_lo, T);
    range.T_hi = std::max(range.T_hi, T);
  }
  for (const double P : lines.isobars) {
    range.P_lo = std::min(range.P_lo, P);
    range.P_hi = std::max(range.P_hi, P);
  }
  const double T_at_P_lo = range.P_lo < 1 ? saturation_at_pressure(range.P_lo).T : 1;
  const double P_at_T_lo = range.T_lo < 1 ? saturation_at_temperature(range.T_lo).P : 1;
  range.T_lo = std::min(range.T_lo, T_at_P_lo);
  range.P_lo = std::min(range.P_lo, P_at_T_lo);
  // The saturation temperature of the lowest pressure may lie a rounding
  // below the lowest temperature, where no state is given.
  range.T_lo = std::max(range.T_lo, SATURATION_T_LOWEST);
  return range;
}

// Where the range's lowest temperature or pressure is the saturation state
// of an isoline, found by the other saturation solver, the two agree to
// about 1e-13: a stretch that short is no stretch, and the isoline ends at
// its saturated state.
constexpr double kSameSaturation = 1e-9;

// The states along the saturation curve with quality x, from the range's
// lowest temperature up to the critical point, or down from it.
template <class SpotOf>
std::vector<State> quality_line(const Fluid& fluid, double x, const Range& range, bool downward,
                                const SpotOf& spot_of) {
  // Along u = sqrt(1 - T) the saturated volumes change smoothly up to the
  // critical point, where against T they have an infinite slope.
  const auto state_at = [&fluid, x](double u) { return state_from_Tx(fluid, 1 - u * u, x).state; };
  const State low = state_from_Tx(fluid, range.T_lo, x).state;
  const State top = critical_point(fluid);
  const double u_low = std::sqrt(1 - range.T_lo);
  std::vector<State> points;
  if (downward) {
    trace(points, top, low, 0.0, u_low, state_at, spot_of);
  } else {
    trace(points, low, top, u_low, 0.0, state_at, spot_of);
  }
  return points;
}

// The isotherm T from the range's highest pressure down to its lowest:
// compressed liquid, the saturated liquid and vapour, the vapour; or above
// the critical temperature one fluid. Along ln(V - B), in which the
// equation of state gives the pressure directly.
template <class SpotOf>
std::vector<State> isotherm(const Fluid& fluid, double T, const Range& range,
                            const SpotOf& spot_of) {
  const auto state_at = [&fluid, T](double u) {
    return state_from_TV(fluid, T, COVOLUME + std::exp(u)).state;
  };
  const auto u_of = [](const State& state) { return std::log(state.V - COVOLUME); };
  const State top = state_from_TP(fluid, T, range.P_hi).state;
  std::vector<State> points;
  if (T >= 1) {
    const State bottom = state_from_TP(fluid, T, range.P_lo).state;
    trace(points, top, bottom, u_of(top), u_of(bottom), state_at, spot_of);
    return points;
  }
  // Below the critical temperature the range's highest pressure lies above
  // the saturation pressure, and its lowest at or below it.
  const Saturation sat = saturation_at_temperature(T);
  const State liquid = state_from_Tx(fluid, T, 0).state;
  const State vapour = state_from_Tx(fluid, T, 1).state;
  trace(points, top, liquid, u_of(top), std::log(sat.Vf - COVOLUME), state_at, spot_of);
  if (range.P_lo < (1 - kSameSaturation) * sat.P) {
    const State bottom = state_from_TP(fluid, T, range.P_lo).state;
    trace(points, vapour, bottom, std::log(sat.Vg - COVOLUME), u_of(bottom), state_at, spot_of);
  } else {
    points.push_back(vapour);
  }
  return points;
}

// The isobar P from the range's lowest temperature up to its highest. Along
// ln(V - B) too, the temperature from the equation of state at (P, V), so
// that the steep stretch near the critical point is as well resolved as the
// rest; each state is then found from its T and P, which it keeps exactly.
template <class SpotOf>
std::vector<State> isobar(const Fluid& fluid, double P, const Range& range, const SpotOf& spot_of) {
  const auto state_at = [&fluid, P](double u) {
    const double w = std::exp(u);
    const double V = COVOLUME + w;
    return state_from_TP(fluid, w * (Z_CRITICAL * P + (ATTRACTION / V) / V), P).state;
  };
  const auto u_of = [](const State& state) { return std::log(state.V - COVOLUME); };
  const State hot = state_from_TP(fluid, range.T_hi, P).state;
  std::vector<State> points;
  if (P >= 1) {
    const State cold = state_from_TP(fluid, range.T_lo, P).state;
    trace(points, cold, hot, u_of(cold), u_of(hot), state_at, spot_of);
    return points;
  }
  // The range's highest temperature lies above the critical one, its lowest
  // at or below this pressure's saturation temperature.
  const Saturation sat = saturation_at_pressure(P);
  const State liquid = state_from_Px(fluid, P, 0).state;
  const State vapour = state_from_Px(fluid, P, 1).state;
  const StateResult cold = state_from_TP(fluid, range.T_lo, P);
  if (range.T_lo < (1 - kSameSaturation) * sat.T && cold.problem.reason == NoState::ok) {
    trace(points, cold.state, liquid, u_of(cold.state), std::log(sat.Vf - COVOLUME), state_at,
          spot_of);
  } else {
    points.push_back(liquid);
  }
  trace(points, vapour, hot, std::log(sat.Vg - COVOLUME), u_of(hot), state_at, spot_of);
  return points;
}

// The van der Waals loop of the isotherm T, from the saturated liquid's
// volume to the vapour's. Its bends are measured against the loop's own
// size, on linear axes: the areas above and below the tie line, which the
// loop is drawn to show, are areas there, and a loop close to the critical
// point is small on any diagram but keeps its shape.
std::vector<State> loop(const Fluid& fluid, double T) {
  const Saturation sat = saturation_at_temperature(T);
  const auto state_at = [&fluid, T](double u) {
    const double V = COVOLUME + std::exp(u);
    return curve_state(fluid, T, reduced_pressure(T, V), V);
  };
  const double u0 = std::log(sat.Vf - COVOLUME);
  const double u1 = std::log(sat.Vg - COVOLUME);
  // How far the loop strays from the saturation pressure, seen at the
  // points that the tracing starts from.
  double height = 0;
  for (int i = 1; i < kFirstPieces; ++i) {
    const double P = state_at(u0 + ((u1 - u0) * i) / kFirstPieces).P;
    height = std::max(height, std::fabs(P - sat.P));
  }
  const double width = sat.Vg - sat.Vf;
  const auto spot_of = [&sat, width, height](const State& state) {
    return Spot{(state.V - sat.Vf) / width, (state.P - sat.P) / height};
  };
  std::vector<State> points;
  // Its ends are the saturated liquid and vapour themselves.
  trace(points, state_from_Tx(fluid, T, 0).state, state_from_Tx(fluid, T, 1).state, u0, u1,
        state_at, spot_of);
  return points;
}

// A state on one of the model's curves (spinodal, inversion, Boyle), with
// the curve's own T, P and V.
State curve_state(const Fluid& fluid, const CurvePoint& point) {
  return curve_state(fluid, point.T, point.P, point.V);
}

// The temperature at which the liquid spinodal's pressure is P, for
// 0 < P < 1: that pressure grows with T from zero at T = 27/32 to the
// critical point.
double liquid_spinodal_temperature(double P) {
  double lo = BOYLE_T_LOWEST;
  double hi = 1;
  for (int i = 0; i < 100 && lo < hi; ++i) {
    const double mid = lo + 0.5 * (hi - lo);
    if (mid == lo || mid == hi) break;
    (spinodal_at_temperature(mid).liquid.P < P ? lo : hi) = mid;
  }
  return hi;
}

// One branch of the spinodal, from T_lo up to the critical point.
template <class SpotOf>
std::vector<State> spinodal(const Fluid& fluid, bool liquid, double T_lo, const SpotOf& spot_of) {
  const auto state_at = [&fluid, liquid](double T) {
    const Spinodal both = spinodal_at_temperature(T);
    return curve_state(fluid, liquid ? both.liquid : both.vapour);
  };
  std::vector<State> points;
  trace(points, state_at(T_lo), state_at(1), T_lo, 1.0, state_at, spot_of);
  return points;
}

// A curve of the P-T plane that `point_at` gives over [T_lo, T_hi].
template <class PointAt, class SpotOf>
std::vector<State> curve_over_T(const Fluid& fluid, double T_lo, double T_hi,
                                const PointAt& point_at, const SpotOf& spot_of) {
  const auto state_at = [&fluid, &point_at](double T) { return curve_state(fluid, point_at(T)); };
  std::vector<State> points;
  trace(points, state_at(T_lo), state_at(T_hi), T_lo, T_hi, state_at, spot_of);
  return points;
}

// The isochore V from the range's lowest temperature: on the saturation
// curve where V lies in the dome, the one-phase states elsewhere.
template <class SpotOf>
std::vector<State> isochore(const Fluid& fluid, double V, const Range& range,
                            const SpotOf& spot_of) {
  const auto state_at = [&fluid, V](double T) { return state_from_TV(fluid, T, V).state; };
  // Up to the range's highest pressure, where the one-phase isochore, a
  // straight line in P and T, reaches it; or its highest temperature.
  const double T_hi = std::clamp((V - COVOLUME) * (Z_CRITICAL * range.P_hi + (ATTRACTION / V) / V),
                                 range.T_lo, range.T_hi);
  std::vector<State> points;
  trace(points, state_at(range.T_lo), state_at(T_hi), range.T_lo, T_hi, state_at, spot_of);
  return points;
}

// The line of constant s (isentrope) or h (isenthalp) over the range's
// pressures, along ln P; points where the pair fixes no state are left out.
template <class StateOf, class SpotOf>
std::vector<State> line_over_P(const Range& range, const StateOf& state_of, const SpotOf& spot_of) {
  const auto state_at = [&state_of](double u) {
    const StateResult result = state_of(std::exp(u));
    if (result.problem.reason != NoState::ok) return nan_state();
    return result.state;
  };
  const double u_lo = std::log(range.P_lo);
  const double u_hi = std::log(range.P_hi);
  std::vector<State> points;
  trace(points, state_at(u_lo), state_at(u_hi), u_lo, u_hi, state_at, spot_of);
  std::erase_if(points, [](const State& state) { return std::isnan(state.T); });
  return points;
}

// Why the lines cannot be drawn on `diagram`, or ok.
DiagramRefusal refused_lines(const Fluid& fluid, Diagram diagram, const DiagramLines& lines) {
  DiagramRefusal refusal;
  refusal.diagram = diagram;
  if (!fluid_is_valid(fluid)) {
    refusal.reason = DiagramProblem::fluid_not_valid;
    return refusal;
  }
  for (const DiagramListInfo& list : DIAGRAM_LISTS) {
    const std::vector<double>& values = lines.*list.values;
    refusal.list = list.list;
    if (!values.empty() && !diagram_draws(diagram, list.list)) {
      refusal.reason = DiagramProblem::list_not_drawn;
      return refusal;
    }
    for (const double value : values) {
      if (const NoState why = check_given(list.quantity, value); why != NoState::ok) {
        refusal.reason = DiagramProblem::value_not_valid;
        refusal.value = value;
        refusal.why = why;
        return refusal;
      }
    }
  }
  return DiagramRefusal{};
}

}  // namespace

DiagramLines default_diagram_lines(Diagram diagram) {
  const std::vector<double> qualities = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
  switch (diagram) {
    case Diagram::hs:
      return {{0.6, 0.7, 0.8, 0.9, 0.95, 1, 1.1, 1.2, 1.4, 1.6},
              {0.05, 0.1, 0.2, 0.5, 1, 2, 5},
              qualities};
    case Diagram::ts:
      return {{0.6, 0.7, 0.8, 0.9, 1, 1.2, 1.4}, {0.05, 0.1, 0.2, 0.5, 1, 2, 5}, qualities};
    case Diagram::ph:
      return {{0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2, 1.4, 1.6},
              {0.05, 0.2, 1, 3},
              qualities,
              {},
              {2, 3, 4, 5}};
    case Diagram::pv:
      // Colder loops reach zero pressure, off a logarithmic axis.
      return {{0.88, 0.92, 0.96, 1, 1.1, 1.25, 1.5}, {}, qualities};
    case Diagram::pt:
      return {{}, {}, {}, {0.5, 0.75, 1, 2, 5}};
    case Diagram::zp:
      return {{0.8, 0.9, 1, 1.1, 1.2, 1.5, 2, 3}, {}, {}};
  }
  return {};
}

DiagramCurves diagram_curves(const Fluid& fluid, Diagram diagram, const DiagramLines& lines) {
  DiagramCurves result;
  result.problem = refused_lines(fluid, diagram, lines);
  if (result.problem.reason != DiagramProblem::ok) return result;
  const Layout layout = layout_of(diagram);
  const Range range = range_for(layout, lines);
  const auto spot = [diagram, &layout](const State& state) {
    return spot_of(diagram, layout, state);
  };
  std::vector<DiagramCurve>& curves = result.curves;
  curves.push_back({"saturated liquid", quality_line(fluid, 0, range, false, spot)});
  curves.push_back({"saturated vapour", quality_line(fluid, 1, range, true, spot)});
  curves.push_back({"critical point", {critical_point(fluid)}});
  for (const double x : lines.qualities) {
    curves.push_back(
        {curve_name(DiagramList::qualities, x), quality_line(fluid, x, range, false, spot)});
  }
  for (const double T : lines.isotherms) {
    curves.push_back({curve_name(DiagramList::isotherms, T), isotherm(fluid, T, range, spot)});
  }
  for (const double P : lines.isobars) {
    curves.push_back({curve_name(DiagramList::isobars, P), isobar(fluid, P, range, spot)});
  }
  for (const double V : lines.isochores) {
    curves.push_back({curve_name(DiagramList::isochores, V), isochore(fluid, V, range, spot)});
  }
  for (const double s : lines.isentropes) {
    curves.push_back(
        {curve_name(DiagramList::isentropes, s),
         line_over_P(
             range, [&fluid, s](double P) { return state_from_Ps(fluid, P, s); }, spot)});
  }
  for (const double h : lines.isenthalps) {
    curves.push_back(
        {curve_name(DiagramList::isenthalps, h),
         line_over_P(
             range, [&fluid, h](double P) { return state_from_Ph(fluid, P, h); }, spot)});
  }
  if (diagram == Diagram::pv || diagram == Diagram::ts || diagram == Diagram::pt) {
    // On the phase diagram the liquid's limit of stability goes on into
    // tension, below zero pressure; elsewhere it ends at the range's lowest
    // pressure, on a logarithmic axis or where h and s end.
    const double T_liquid = diagram == Diagram::pt
                                ? range.T_lo
                                : std::max(range.T_lo, liquid_spinodal_temperature(range.P_lo));
    curves.push_back({"spinodal liquid", spinodal(fluid, true, T_liquid, spot)});
    curves.push_back({"spinodal vapour", spinodal(fluid, false, range.T_lo, spot)});
  }
  if (diagram == Diagram::pt) {
    curves.push_back(
        {"inversion curve", curve_over_T(fluid, INVERSION_T_LOWEST, INVERSION_T_HIGHEST,
                                         inversion_at_temperature, spot)});
    curves.push_back({"Boyle curve", curve_over_T(fluid, BOYLE_T_LOWEST, BOYLE_T_HIGHEST,
                                                  boyle_at_temperature, spot)});
  }
  if (diagram == Diagram::pv) {
    for (const double T : lines.isotherms) {
      if (T >= 1) continue;
      curves.push_back({"loop T=" + shortest(T), loop(fluid, T)});
      curves.push_back({"tie line T=" + shortest(T),
                        {state_from_Tx(fluid, T, 0).state, state_from_Tx(fluid, T, 1).state}});
    }
  }
  return result;
}

std::string describe(const DiagramRefusal& refusal) {
  const DiagramListInfo& list = diagram_list_info(refusal.list);
  switch (refusal.reason) {
    case DiagramProblem::ok:
      break;
    case DiagramProblem::fluid_not_valid:
      return describe(Refusal{NoState::fluid_not_valid});
    case DiagramProblem::list_not_drawn: {
      std::vector<const char*> names;
      for (const DiagramInfo& info : DIAGRAMS) {
        if (info.draws[static_cast<int>(refusal.list)]) names.push_back(info.name);
      }
      // "ts or pt", "hs, ts, ph, pv or zp".
      std::string where;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) where += i + 1 == names.size() ? " or " : ", ";
        where += names[i];
      }
      return std::string(list.name) + " are drawn on the " + where + " diagram, not on " +
             diagram_name(refusal.diagram);
    }
    case DiagramProblem::value_not_valid:
      return std::string(list.value_name) + " " + shortest(refusal.value) + " of the " + list.name +
             ": " + describe(Refusal{refusal.why, list.quantity, list.quantity});
  }
  return "";
}

}  // namespace vdw
