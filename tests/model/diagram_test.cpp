// The physics of the diagrams' curves, checked against the equation of state
// and the property functions rather than against the code that traces them.
#include "vdw/model/diagram.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "support/drawn_state.hpp"
#include "vdw/model/curves.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {
namespace {

constexpr Diagram kDiagrams[] = {Diagram::hs, Diagram::ts, Diagram::ph, Diagram::pv};

// The van der Waals equation of state, written out here.
double pressure_of(double T, double V) { return (8 * T / (3 * V - 1) - 3 / (V * V)); }

// How well a pressure computed from (T, V) can agree with the true one: the
// equation's two terms cancel in a liquid, and their rounding, and that of V
// itself, come out relative to their size, not to the pressure's.
double pressure_tolerance(double T, double V) {
  return 1e-12 * (8 * T / (3 * V - 1) + 3 / (V * V));
}

// The program's fluid: the monatomic gas measured from the datum.
const Fluid kFluid{};

#include "datum_reference.inc"

std::vector<DiagramCurve> curves_of(Diagram diagram, const DiagramLines& lines) {
  const DiagramCurves curves = diagram_curves(kFluid, diagram, lines);
  EXPECT_EQ(curves.problem.reason, DiagramProblem::ok) << describe(curves.problem);
  return curves.curves;
}

using test::drawn;
using test::same_state;

// The value that a curve's name ends in, after its "=".
double value_in(const std::string& name) {
  const std::string_view text = std::string_view(name).substr(name.find('=') + 1);
  double value = NAN;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

const DiagramCurve* curve_named(const std::vector<DiagramCurve>& curves, const std::string& name) {
  for (const DiagramCurve& curve : curves) {
    if (curve.name == name) return &curve;
  }
  return nullptr;
}

// Every point of an isobar has its pressure, on every diagram and from the
// lowest pressures to the highest: exactly, as the file names it, and
// outside the dome the state's T and V give it back through the equation of
// state. Along an isobar T, h and s only
// grow (dh = T ds there, and the heat capacity is positive).
TEST(Diagram, IsobarsHoldTheirPressure) {
  DiagramLines lines;
  lines.isobars = {1e-6, 0.02, 0.3, 0.9, 0.999, 1, 1.001, 2.5, 40};
  for (const Diagram diagram : kDiagrams) {
    SCOPED_TRACE(diagram_name(diagram));
    int isobars = 0;
    for (const DiagramCurve& curve : curves_of(diagram, lines)) {
      if (!curve.name.starts_with("isobar P=")) continue;
      SCOPED_TRACE(curve.name);
      ++isobars;
      const double P = value_in(curve.name);
      ASSERT_GE(curve.points.size(), 2U);
      for (std::size_t k = 0; k < curve.points.size(); ++k) {
        const State& state = curve.points[k];
        EXPECT_EQ(state.P, P) << "point " << k;
        if (std::isnan(state.x)) {
          EXPECT_NEAR(pressure_of(state.T, state.V), P, pressure_tolerance(state.T, state.V))
              << "point " << k << " at T = " << state.T << ", V = " << state.V;
        }
        if (k > 0) {
          const State& before = curve.points[k - 1];
          EXPECT_GE(state.T, before.T) << "point " << k;
          EXPECT_GT(state.h, before.h) << "point " << k;
          EXPECT_GT(state.s, before.s) << "point " << k;
        }
      }
    }
    EXPECT_EQ(isobars, 9);
  }
}

// An isotherm runs from the compressed liquid to the vapour through stable
// states only: its volume grows and its pressure falls (a rising pressure
// would be the unstable part of the van der Waals loop), the equation of
// state holds at every one-phase point, and below the critical temperature
// it crosses the dome in one step, from the saturated liquid to the
// saturated vapour.
TEST(Diagram, IsothermsFallInPressureAsTheyGrowInVolume) {
  DiagramLines lines;
  lines.isotherms = {0.3, 0.6, 0.9, 0.99, 1, 1.01, 1.5, 30};
  for (const Diagram diagram : kDiagrams) {
    SCOPED_TRACE(diagram_name(diagram));
    for (const DiagramCurve& curve : curves_of(diagram, lines)) {
      if (!curve.name.starts_with("isotherm T=")) continue;
      SCOPED_TRACE(curve.name);
      const double T = value_in(curve.name);
      int saturated = 0;
      for (std::size_t k = 0; k < curve.points.size(); ++k) {
        const State& state = curve.points[k];
        EXPECT_EQ(state.T, T);
        if (std::isnan(state.x)) {
          EXPECT_NEAR(pressure_of(T, state.V), state.P, pressure_tolerance(T, state.V)) << k;
        } else {
          // The saturated liquid, then at once the saturated vapour.
          EXPECT_EQ(state.x, saturated) << k;
          if (saturated == 1) {
            EXPECT_EQ(state.P, curve.points[k - 1].P);
          }
          ++saturated;
        }
        if (k > 0) {
          EXPECT_GT(state.V, curve.points[k - 1].V) << k;
          EXPECT_LE(state.P, curve.points[k - 1].P) << k;
        }
      }
      EXPECT_EQ(saturated, T < 1 ? 2 : 0);
    }
  }
}

// Inside the dome an isobar runs along the isotherm at its saturation
// temperature: the same two saturated states, one temperature, whose
// saturation pressure (from the temperature, not the pressure) is the
// isobar's.
TEST(Diagram, IsobarInTheDomeIsTheIsothermAtItsSaturationTemperature) {
  for (const double P : {1e-6, 0.05, 0.3, 0.9, 0.999}) {
    SCOPED_TRACE(::testing::Message() << "P = " << P);
    const double T_sat = saturation_at_pressure(P).T;
    DiagramLines lines;
    lines.isobars = {P};
    lines.isotherms = {T_sat};
    const std::vector<DiagramCurve> curves = curves_of(Diagram::hs, lines);
    ASSERT_EQ(curves.size(), 5U);
    const DiagramCurve& isotherm = curves[3];
    const DiagramCurve& isobar = curves[4];
    ASSERT_TRUE(isotherm.name.starts_with("isotherm"));
    ASSERT_TRUE(isobar.name.starts_with("isobar"));
    const auto two_phase = [](const DiagramCurve& curve) {
      std::vector<State> states;
      for (const State& state : curve.points) {
        if (!std::isnan(state.x)) states.push_back(state);
      }
      return states;
    };
    const std::vector<State> on_isobar = two_phase(isobar);
    const std::vector<State> on_isotherm = two_phase(isotherm);
    ASSERT_EQ(on_isobar.size(), 2U);
    ASSERT_EQ(on_isotherm.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i == 0 ? "liquid" : "vapour");
      const State& a = on_isobar[i];
      const State& b = on_isotherm[i];
      EXPECT_EQ(a.x, static_cast<double>(i));
      EXPECT_EQ(b.x, static_cast<double>(i));
      EXPECT_EQ(a.T, T_sat);
      EXPECT_NEAR(saturation_at_temperature(a.T).P, P, 1e-12 * P);
      // Found from the temperature and from the pressure: the same state to
      // the saturation solvers' 1e-13, widened by the steep P(T) near zero.
      EXPECT_NEAR(a.P, b.P, 1e-12 * P);
      EXPECT_NEAR(a.V, b.V, 1e-12 * b.V);
      EXPECT_NEAR(a.h, b.h, 1e-11 * (1 + std::fabs(b.h)));
      EXPECT_NEAR(a.s, b.s, 1e-11 * (1 + std::fabs(b.s)));
    }
  }
}

// The critical point, as the property functions give it.
State critical_state() {
  return drawn(1, 1, 1, enthalpy(kFluid, 1, 1), entropy(kFluid, 1, 1), NAN, Phase::supercritical);
}

// Both sides of the dome meet at the critical point, which the file also
// gives alone: the liquid side rises to it from smaller volumes, the vapour
// side falls from it to larger ones. The point itself is no mixture: it has
// no quality, on every curve that reaches it.
TEST(Diagram, DomePassesThroughTheCriticalPoint) {
  const State critical = critical_state();
  for (const Diagram diagram : kDiagrams) {
    SCOPED_TRACE(diagram_name(diagram));
    const std::vector<DiagramCurve> curves = curves_of(diagram, default_diagram_lines(diagram));
    ASSERT_GE(curves.size(), 3U);
    ASSERT_EQ(curves[2].name, "critical point");
    ASSERT_EQ(curves[2].points.size(), 1U);
    const State& point = curves[2].points[0];
    EXPECT_EQ(point.T, 1);
    EXPECT_EQ(point.P, 1);
    EXPECT_EQ(point.V, 1);
    EXPECT_NEAR(point.h, critical.h, 1e-12);
    EXPECT_NEAR(point.s, critical.s, 1e-12);
    EXPECT_TRUE(std::isnan(point.x));

    const struct {
      std::size_t curve;
      const char* name;
      double x;
    } sides[] = {{0, "saturated liquid", 0}, {1, "saturated vapour", 1}};
    for (const auto& side : sides) {
      SCOPED_TRACE(side.name);
      const std::vector<State>& points = curves[side.curve].points;
      EXPECT_EQ(curves[side.curve].name, side.name);
      ASSERT_GE(points.size(), 3U);
      const bool liquid = side.x == 0;
      // The critical point ends the liquid side and starts the vapour side.
      const State& top = liquid ? points.back() : points.front();
      EXPECT_TRUE(same_state(top, drawn(1, 1, 1, point.h, point.s, NAN, Phase::supercritical)));
      for (std::size_t k = 0; k < points.size(); ++k) {
        const State& state = points[k];
        if (&state == &top) continue;
        EXPECT_EQ(state.x, side.x);
        EXPECT_LT(state.T, 1);
        EXPECT_TRUE(liquid ? state.V < 1 : state.V > 1) << "V = " << state.V;
        // Saturated: the equation of state gives the pressure at its volume.
        EXPECT_NEAR(pressure_of(state.T, state.V), state.P, pressure_tolerance(state.T, state.V));
        if (k > 0) {
          EXPECT_TRUE(liquid ? state.T > points[k - 1].T : state.T < points[k - 1].T);
        }
      }
    }
  }
}

// A line of quality x mixes the saturated liquid and vapour at each of its
// temperatures: V, h and s are linear in x between the phases' values, which
// here come from the property functions. x = 0 is the dome's liquid side and
// x = 1 its vapour side; every line runs from the coldest temperature of the
// dome to the critical point.
TEST(Diagram, QualityLinesRunFromLiquidToVapourLinearInX) {
  const struct {
    double x;
    const char* name;
  } qualities[] = {{0, "quality x=0"},
                   {0.05, "quality x=0.05"},
                   {0.5, "quality x=0.5"},
                   {0.9, "quality x=0.9"},
                   {1, "quality x=1"}};
  DiagramLines lines;
  for (const auto& q : qualities) lines.qualities.push_back(q.x);
  const State critical = critical_state();
  const std::vector<DiagramCurve> curves = curves_of(Diagram::ts, lines);
  // The dome, the critical point, the five lines, then the two spinodals.
  ASSERT_EQ(curves.size(), 10U);
  const double T_low = curves[0].points.front().T;
  for (std::size_t c = 3; c < 8; ++c) {
    const DiagramCurve& line = curves[c];
    const double x = qualities[c - 3].x;
    SCOPED_TRACE(qualities[c - 3].name);
    EXPECT_EQ(line.name, qualities[c - 3].name);
    ASSERT_GE(line.points.size(), 3U);
    EXPECT_EQ(line.points.front().T, T_low);
    const State& top = line.points.back();
    EXPECT_TRUE(top.T == 1 && top.P == 1 && top.V == 1 && std::isnan(top.x));
    EXPECT_NEAR(top.h, critical.h, 1e-12);
    EXPECT_NEAR(top.s, critical.s, 1e-12);
    for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
      const State& state = line.points[k];
      SCOPED_TRACE(::testing::Message() << "T = " << state.T);
      EXPECT_EQ(state.x, x);
      const Saturation sat = saturation_at_temperature(state.T);
      const double y = 1 - x;
      EXPECT_EQ(state.P, sat.P);
      EXPECT_NEAR(state.V, y * sat.Vf + x * sat.Vg, 1e-13 * sat.Vg);
      // enthalpy(T, V) and entropy(T, V) lose digits to the liquid's
      // pressure, the difference of two terms that are ten times larger at
      // T = 0.48; they agree with the states' to 2e-15 here.
      const double h =
          y * enthalpy(kFluid, state.T, sat.Vf) + x * enthalpy(kFluid, state.T, sat.Vg);
      const double s = y * entropy(kFluid, state.T, sat.Vf) + x * entropy(kFluid, state.T, sat.Vg);
      EXPECT_NEAR(state.h, h, 1e-13);
      EXPECT_NEAR(state.s, s, 1e-13);
    }
  }
  // The lines of x = 0 and x = 1 are the dome's sides, the vapour's drawn
  // down from the critical point.
  ASSERT_EQ(curves[3].points.size(), curves[0].points.size());
  for (std::size_t k = 0; k < curves[0].points.size(); ++k) {
    EXPECT_TRUE(same_state(curves[3].points[k], curves[0].points[k])) << k;
  }
  const std::vector<State>& vapour = curves[1].points;
  ASSERT_EQ(curves[7].points.size(), vapour.size());
  for (std::size_t k = 0; k < vapour.size(); ++k) {
    EXPECT_TRUE(same_state(curves[7].points[k], vapour[vapour.size() - 1 - k])) << k;
  }
}

// The integral of P - P_sat over V along the isotherm T from Va to Vb, by
// Simpson's rule over ln(V - B) in many steps, straight from the equation
// of state.
double area_between(double T, double P_sat, double Va, double Vb) {
  constexpr int kSteps = 20000;
  const double u0 = std::log(Va - COVOLUME);
  const double du = (std::log(Vb - COVOLUME) - u0) / kSteps;
  double sum = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const double w = std::exp(u0 + i * du);
    const double f = (pressure_of(T, COVOLUME + w) - P_sat) * w;  // dV = w du
    sum += (i == 0 || i == kSteps ? 1 : i % 2 == 1 ? 4 : 2) * f;
  }
  return sum * du / 3;
}

// On P-v each subcritical isotherm has its van der Waals loop, the equation
// of state between the saturated volumes, and its tie line, at the pressure
// that cuts the loop into two equal areas (Maxwell's construction): the
// integral of P - P_sat over V, worked out here from the equation of state,
// vanishes. Where the whole loop has a positive pressure and is drawn
// (T above 27/32), the trapezoids over its own points give that too, to the
// precision its points are traced with.
TEST(Diagram, TieLinesCutTheLoopsIntoEqualAreas) {
  DiagramLines lines;
  lines.isotherms = {0.4, 0.7, 0.85, 0.9, 0.97, 0.995, 1, 1.2};
  const std::vector<DiagramCurve> curves = curves_of(Diagram::pv, lines);
  int loops = 0;
  for (const double T : lines.isotherms) {
    std::ostringstream name;
    name << T;
    const DiagramCurve* loop = curve_named(curves, "loop T=" + name.str());
    const DiagramCurve* tie = curve_named(curves, "tie line T=" + name.str());
    if (T >= 1) {
      EXPECT_EQ(loop, nullptr);
      EXPECT_EQ(tie, nullptr);
      continue;
    }
    SCOPED_TRACE(::testing::Message() << "T = " << T);
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(tie, nullptr);
    ++loops;
    ASSERT_EQ(tie->points.size(), 2U);
    const State& liquid = tie->points[0];
    const State& vapour = tie->points[1];
    EXPECT_EQ(liquid.x, 0);
    EXPECT_EQ(vapour.x, 1);
    EXPECT_EQ(liquid.P, vapour.P);
    const double P_sat = liquid.P;
    // Both ends on the isotherm, at the tie line's pressure.
    EXPECT_NEAR(pressure_of(T, liquid.V), P_sat, pressure_tolerance(T, liquid.V));
    EXPECT_NEAR(pressure_of(T, vapour.V), P_sat, pressure_tolerance(T, vapour.V));
    // Equal areas: zero against the area of either part, to what the
    // saturation pressure's 1e-13 leaves (1e-13 P_sat (Vg - Vf), 2e-10 of
    // a part at T = 0.995) and Simpson's rule's 1e-15.
    const double net = area_between(T, P_sat, liquid.V, vapour.V);
    const double part = std::fabs(area_between(T, P_sat, liquid.V, 1));
    EXPECT_LT(std::fabs(net), 1e-9 * part) << "net " << net << ", part " << part;

    const std::vector<State>& points = loop->points;
    ASSERT_GE(points.size(), 3U);
    EXPECT_EQ(points.front().V, liquid.V);
    EXPECT_EQ(points.back().V, vapour.V);
    double area = 0;
    double above = 0;
    double below = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const State& state = points[k];
      EXPECT_EQ(state.T, T);
      EXPECT_NEAR(state.P, pressure_of(T, state.V), pressure_tolerance(T, state.V)) << k;
      // h and s of the equation of state (h = 3T/2 + 3PV/8 - 9/(8V),
      // s = 3/2 ln T + ln(3(V - 1/3)/8) from the ideal gas's zeros, less the
      // datum's values there), at negative pressures too.
      EXPECT_NEAR(
          state.h,
          1.5 * T + 0.375 * state.P * state.V - 1.125 / state.V - (0.75 + kDatumEnthalpyRest),
          1e-10)
          << k;
      EXPECT_NEAR(state.s,
                  1.5 * std::log(T) + std::log(0.375 * (state.V - COVOLUME)) -
                      (1.5 * std::log(0.5) + kDatumEntropyRest),
                  1e-10)
          << k;
      if (k == 0) continue;
      const State& before = points[k - 1];
      EXPECT_GT(state.V, before.V);
      const double piece = 0.5 * ((state.P - P_sat) + (before.P - P_sat)) * (state.V - before.V);
      area += piece;
      (piece > 0 ? above : below) += std::fabs(piece);
    }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
    if (T > 27.0 / 32) {
      // The trapezoids' error, where the loop bends a few ten-thousandths
      // of its height off the chords: 1e-3 of the areas at most.
      EXPECT_LT(std::fabs(area), 1e-3 * (above + below))
          << "above " << above << ", below " << below;
    }
  }
  EXPECT_EQ(loops, 6);
}

// The distance of p from the segment from a to b.
double distance_from_segment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

// A diagram's coordinates of a state: (s, h), (s, T), (h, log P), (log V, log P).
std::pair<double, double> coordinates(Diagram diagram, const State& state) {
  switch (diagram) {
    case Diagram::hs:
      return {state.s, state.h};
    case Diagram::ts:
      return {state.s, state.T};
    case Diagram::ph:
      return {state.h, std::log10(state.P)};
    case Diagram::pv:
      return {std::log10(state.V), std::log10(state.P)};
    case Diagram::pt:
    case Diagram::zp:
      break;  // their lines are held by tests of their own
  }
  return {NAN, NAN};
}

// The state of an isoline or quality line halfway between two of its
// neighbouring points a and b, found from the line's own value and the
// middle of a variable that changes smoothly along it: ln(V - B) along an
// isotherm, T along an isobar, sqrt(1 - T) along the dome. Where a and b
// span the two-phase part of an isotherm or isobar, the tie line, which is
// straight, none.
std::optional<State> state_between(const std::string& name, const State& a, const State& b) {
  const double value = value_in(name);
  if (name.starts_with("isotherm") || name.starts_with("isobar")) {
    if (!std::isnan(a.x) && !std::isnan(b.x)) return std::nullopt;
  }
  StateResult r;
  if (name.starts_with("isotherm")) {
    r = state_from(kFluid, Property::T, value, Property::V,
                   COVOLUME + std::sqrt((a.V - COVOLUME) * (b.V - COVOLUME)));
  } else if (name.starts_with("isobar")) {
    r = state_from(kFluid, Property::T, 0.5 * (a.T + b.T), Property::P, value);
  } else if (name.starts_with("quality") || name.starts_with("saturated")) {
    const double x = name.starts_with("quality") ? value : name == "saturated vapour" ? 1 : 0;
    const double u = 0.5 * (std::sqrt(1 - a.T) + std::sqrt(1 - b.T));
    r = state_from(kFluid, Property::T, 1 - u * u, Property::x, x);
  } else {
    return std::nullopt;  // spinodals and the newer isolines: held by tests of their own
  }
  if (r.problem.reason != NoState::ok) return std::nullopt;
  return r.state;
}

// How far a P-v loop departs from the chords between its points, halfway
// between them, in units of its own size.
double loop_departure(const DiagramCurve& loop) {
  const std::vector<State>& points = loop.points;
  const double T = value_in(loop.name);
  const double P_sat = saturation_at_temperature(T).P;
  const double V0 = points.front().V;
  const double width = points.back().V - V0;
  double height = 0;
  for (const State& state : points) height = std::max(height, std::fabs(state.P - P_sat));
  double worst = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const State& a = points[k - 1];
    const State& b = points[k];
    const double V = COVOLUME + std::sqrt((a.V - COVOLUME) * (b.V - COVOLUME));
    worst = std::max(
        worst, distance_from_segment((V - V0) / width, (pressure_of(T, V) - P_sat) / height,
                                     (a.V - V0) / width, (a.P - P_sat) / height, (b.V - V0) / width,
                                     (b.P - P_sat) / height));
  }
  return worst;
}

// How far a curve of `diagram` departs from the chords between its points,
// halfway between them, in units of the diagram's size (width, height).
double departure(Diagram diagram, const DiagramCurve& curve, double width, double height) {
  double worst = 0;
  for (std::size_t k = 1; k < curve.points.size(); ++k) {
    const std::optional<State> m = state_between(curve.name, curve.points[k - 1], curve.points[k]);
    if (!m) continue;
    const auto [ax, ay] = coordinates(diagram, curve.points[k - 1]);
    const auto [bx, by] = coordinates(diagram, curve.points[k]);
    const auto [mx, my] = coordinates(diagram, *m);
    worst = std::max(worst, distance_from_segment(mx / width, my / height, ax / width, ay / height,
                                                  bx / width, by / height));
  }
  return worst;
}

// The span of the default diagram's curves on its two axes.
std::pair<double, double> size_of(Diagram diagram) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double x_lo = kInf, x_hi = -kInf, y_lo = kInf, y_hi = -kInf;
  for (const DiagramCurve& curve : curves_of(diagram, default_diagram_lines(diagram))) {
    if (curve.name.starts_with("loop")) continue;
    for (const State& state : curve.points) {
      const auto [x, y] = coordinates(diagram, state);
      x_lo = std::min(x_lo, x);
      x_hi = std::max(x_hi, x);
      y_lo = std::min(y_lo, y);
      y_hi = std::max(y_hi, y);
    }
  }
  return {x_hi - x_lo, y_hi - y_lo};
}

// The points are as dense as the curve's bends need: halfway between two
// neighbours every isoline and quality line lies within about 2e-4 of the
// diagram's size (taken as the span of the default diagram's curves on each
// axis) of their chord, 2.6e-4 at most, for the default lines and for lines
// that widen the diagram far beyond them; a loop of P-v within that much of
// its own size, from its saturated liquid to its vapour and from its lowest
// pressure to its highest. The straight isotherms of T-s take few points.
TEST(Diagram, PointsFollowTheBends) {
  DiagramLines low_isobar = default_diagram_lines(Diagram::hs);
  low_isobar.isobars = {1e-6};
  DiagramLines cold_loops = default_diagram_lines(Diagram::pv);
  cold_loops.isotherms = {0.2, 0.5, 0.9};
  DiagramLines cold_isotherm = default_diagram_lines(Diagram::ts);
  cold_isotherm.isotherms = {0.1, 0.8};
  const struct {
    const char* what;
    Diagram diagram;
    DiagramLines lines;
  } cases[] = {
      {"h-s", Diagram::hs, default_diagram_lines(Diagram::hs)},
      {"T-s", Diagram::ts, default_diagram_lines(Diagram::ts)},
      {"P-h", Diagram::ph, default_diagram_lines(Diagram::ph)},
      {"P-v", Diagram::pv, default_diagram_lines(Diagram::pv)},
      {"h-s down to P = 1e-6", Diagram::hs, low_isobar},
      {"T-s down to T = 0.1", Diagram::ts, cold_isotherm},
      {"P-v with cold loops", Diagram::pv, cold_loops},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [width, height] = size_of(c.diagram);
    for (const DiagramCurve& curve : curves_of(c.diagram, c.lines)) {
      if (curve.name == "critical point" || curve.name.starts_with("tie line")) continue;
      SCOPED_TRACE(curve.name);
      EXPECT_LT(curve.name.starts_with("loop") ? loop_departure(curve)
                                               : departure(c.diagram, curve, width, height),
                4e-4);
    }
  }
  DiagramLines lines;
  lines.isotherms = {1.3};
  for (const DiagramCurve& curve : curves_of(Diagram::ts, lines)) {
    if (curve.name == "isotherm T=1.3") {
      EXPECT_LE(curve.points.size(), 9U);
    }
  }
}

// Every isoline spans the diagram's range widened to take in the values
// asked for, down to where that range meets the saturation curve: a low
// isobar takes the isotherms and the dome down to its pressure, a cold
// isotherm takes the dome and the isobars down to its temperature and the
// other isotherms down to its saturation pressure.
TEST(Diagram, RangeTakesInTheValuesAskedFor) {
  const struct {
    const char* what;
    std::vector<double> isotherms;
    std::vector<double> isobars;
    double T_low;  // the range's lowest corner, on the saturation curve
    double P_low;
  } cases[] = {
      {"a low isobar", {1.2, 3}, {1e-6, 0.5, 20}, saturation_at_pressure(1e-6).T, 1e-6},
      {"a cold isotherm", {0.3, 1.2, 3}, {0.5, 20}, 0.3, saturation_at_temperature(0.3).P},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DiagramLines lines;
    lines.isotherms = c.isotherms;
    lines.isobars = c.isobars;
    const std::vector<DiagramCurve> curves = curves_of(Diagram::ph, lines);
    EXPECT_EQ(curves[0].points.front().T, c.T_low);
    EXPECT_EQ(curves[1].points.back().T, c.T_low);
    for (const DiagramCurve& curve : curves) {
      SCOPED_TRACE(curve.name);
      const State& first = curve.points.front();
      const State& last = curve.points.back();
      if (curve.name.starts_with("isotherm")) {
        EXPECT_EQ(first.P, 20);
        // Down to the corner, or to the isotherm's own saturation pressure.
        EXPECT_NEAR(last.P, c.P_low, 1e-12 * c.P_low);
      } else if (curve.name.starts_with("isobar")) {
        EXPECT_EQ(first.T, c.T_low);
        EXPECT_EQ(last.T, 3);
      }
    }
  }
}

}  // namespace
}  // namespace vdw

namespace vdw {
namespace {

// The phase diagram draws the model's own curves: each spinodal point is the
// library's at its temperature, where (dP/dV)_T vanishes; the inversion and
// Boyle curves are the library's too, and span their whole range. The
// spinodals meet at the critical point; the liquid's reaches into tension.
TEST(Diagram, PhaseDiagramHoldsTheModelsCurves) {
  const std::vector<DiagramCurve> curves =
      curves_of(Diagram::pt, default_diagram_lines(Diagram::pt));
  const struct {
    const char* name;
    CurvePoint (*point_at)(double T);
    double T_first, T_last;
  } expected[] = {
      {"spinodal liquid", [](double T) { return spinodal_at_temperature(T).liquid; }, NAN, 1},
      {"spinodal vapour", [](double T) { return spinodal_at_temperature(T).vapour; }, NAN, 1},
      {"inversion curve", inversion_at_temperature, INVERSION_T_LOWEST, INVERSION_T_HIGHEST},
      {"Boyle curve", boyle_at_temperature, BOYLE_T_LOWEST, BOYLE_T_HIGHEST},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const DiagramCurve* curve = curve_named(curves, e.name);
    ASSERT_NE(curve, nullptr);
    ASSERT_GT(curve->points.size(), 8U);  // eight pieces at least, as every curve
    if (!std::isnan(e.T_first)) {
      EXPECT_EQ(curve->points.front().T, e.T_first);
    }
    EXPECT_EQ(curve->points.back().T, e.T_last);
    for (const State& state : curve->points) {
      const CurvePoint point = e.point_at(state.T);
      EXPECT_TRUE(state.P == point.P && state.V == point.V) << "T = " << state.T;
      if (std::string_view(e.name).starts_with("spinodal") && state.T < 0.999) {
        // (dP/dV)_T from the equation written out here, against its terms.
        const double V = state.V;
        const double slope = -24 * state.T / ((3 * V - 1) * (3 * V - 1)) + 6 / (V * V * V);
        EXPECT_LT(std::fabs(slope), 1e-9 * (24 * state.T / ((3 * V - 1) * (3 * V - 1))))
            << "T = " << state.T;
      }
    }
  }
  const DiagramCurve* liquid = curve_named(curves, "spinodal liquid");
  ASSERT_NE(liquid, nullptr);
  EXPECT_LT(liquid->points.front().P, 0);
  EXPECT_EQ(liquid->points.back().P, 1);
}

// Isochores keep their volume, on the saturation curve inside the dome and
// by the equation of state outside; isentropes and isenthalps keep their s
// and h.
TEST(Diagram, IsochoresIsentropesAndIsenthalpsHoldTheirValue) {
  DiagramLines lines = default_diagram_lines(Diagram::ts);
  lines.isochores = {0.6, 1, 3};
  lines.isenthalps = {2, 3};
  const std::vector<DiagramCurve> ts = curves_of(Diagram::ts, lines);
  for (const char* name : {"isochore V=0.6", "isochore V=1", "isochore V=3"}) {
    const DiagramCurve* curve = curve_named(ts, name);
    ASSERT_NE(curve, nullptr) << name;
    const double V = value_in(name);
    ASSERT_GE(curve->points.size(), 10U);
    for (const State& state : curve->points) {
      EXPECT_NEAR(state.V, V, 1e-12 * V) << curve->name << " T = " << state.T;
      if (std::isnan(state.x)) {
        EXPECT_NEAR(state.P, pressure_of(state.T, state.V), pressure_tolerance(state.T, state.V));
      } else {
        EXPECT_EQ(state.P, saturation_at_temperature(state.T).P) << curve->name;
      }
    }
  }
  for (const char* name : {"isenthalp h=2", "isenthalp h=3"}) {
    const DiagramCurve* curve = curve_named(ts, name);
    ASSERT_NE(curve, nullptr) << name;
    const double h = value_in(name);
    ASSERT_GE(curve->points.size(), 10U);
    for (const State& state : curve->points) EXPECT_NEAR(state.h, h, 1e-12 * h) << state.P;
  }
  lines = default_diagram_lines(Diagram::ph);
  for (const DiagramCurve& curve : curves_of(Diagram::ph, lines)) {
    if (!curve.name.starts_with("isentrope")) continue;
    SCOPED_TRACE(curve.name);
    ASSERT_GE(curve.points.size(), 10U);
    const double s = value_in(curve.name);
    for (const State& state : curve.points) EXPECT_NEAR(state.s, s, 1e-12 * s) << state.P;
  }
}

// The branch a point of a diagram lies on, by its phase.
Branch branch_of(Phase phase) {
  if (phase == Phase::liquid || phase == Phase::metastable_liquid) return Branch::liquid;
  if (phase == Phase::vapour || phase == Phase::metastable_vapour) return Branch::vapour;
  return Branch::stable;
}

// Whether `got` is `want` in every field to within what its P allows: the
// fields that follow from T and V alone to the bit; P to the rounding of the
// equation of state's terms (a curve's own closed form, or its search,
// against the equation at (T, V)), and h, g, Z and phi, which go through P,
// to that moved through ZC P V.
void expect_same_state(const State& got, const State& want) {
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  EXPECT_EQ(got.phase, want.phase) << phase_name(got.phase) << " / " << phase_name(want.phase);
  EXPECT_EQ(got.T, want.T);
  EXPECT_NEAR(got.V, want.V, 1e-12 * want.V);
  const double dP = pressure_tolerance(want.T, want.V);
  EXPECT_NEAR(got.P, want.P, dP);
  const double dPV = 0.375 * want.V * dP;
  for (const auto& [name, a, b, tolerance] :
       {std::tuple{"u", got.u, want.u, 1e-12 * (1 + std::fabs(want.u))},
        std::tuple{"h", got.h, want.h, 1e-12 * (1 + std::fabs(want.h)) + dPV},
        std::tuple{"s", got.s, want.s, 1e-12 * (1 + std::fabs(want.s))},
        std::tuple{"g", got.g, want.g, 1e-12 * (1 + std::fabs(want.g)) + dPV},
        std::tuple{"a", got.a, want.a, 1e-12 * (1 + std::fabs(want.a))},
        std::tuple{"Z", got.Z, want.Z, 1e-12 * std::fabs(want.Z) + dPV / want.T},
        std::tuple{"cv", got.cv, want.cv, 1e-12 * want.cv},
        std::tuple{"phi", got.phi, want.phi, 1e-9 * std::fabs(want.phi)},
        std::tuple{"x", got.x, want.x, 1e-12}}) {
    if (std::isnan(b)) {
      EXPECT_TRUE(std::isnan(a)) << name << " " << a;
    } else {
      EXPECT_NEAR(a, b, tolerance) << name;
    }
  }
  // One-phase states: these follow from T and V alone, to the bit where V
  // is the same; in two phases they are NaN.
  if (got.V == want.V) {
    for (const auto& [name, a, b] : {std::tuple{"cp", got.cp, want.cp},
                                     {"w", got.w, want.w},
                                     {"kappa_T", got.kappa_T, want.kappa_T},
                                     {"alpha_P", got.alpha_P, want.alpha_P},
                                     {"mu_JT", got.mu_JT, want.mu_JT}}) {
      EXPECT_TRUE(same(a, b)) << name << " " << a << " / " << b;
    }
  }
}

// An unstable point lies between the spinodals, where either branch
// refuses it; it has the equation of state's P and every property but those
// that need a state at constant pressure.
void expect_unstable(const State& point) {
  const Spinodal spin = spinodal_at_temperature(point.T);
  EXPECT_TRUE(point.V > spin.liquid.V && point.V < spin.vapour.V);
  for (const Branch branch : {Branch::liquid, Branch::vapour}) {
    EXPECT_EQ(
        states_from(kFluid, Property::T, point.T, Property::V, point.V, branch).problem.reason,
        NoState::mechanically_unstable);
  }
  EXPECT_NEAR(point.P, pressure_of(point.T, point.V), pressure_tolerance(point.T, point.V));
  for (const double value : {point.u, point.h, point.s, point.g, point.a, point.Z, point.cv}) {
    EXPECT_TRUE(std::isfinite(value));
  }
  for (const double value : {point.cp, point.w, point.kappa_T, point.alpha_P, point.mu_JT}) {
    EXPECT_TRUE(std::isnan(value));
  }
}

// Any other point is what states_from gives at its T and V on its branch,
// or two-phase at its T and x.
void expect_states_from(const State& point) {
  const States states =
      point.phase == Phase::two_phase
          ? states_from(kFluid, Property::T, point.T, Property::x, point.x)
          : states_from(kFluid, Property::T, point.T, Property::V, point.V, branch_of(point.phase));
  ASSERT_EQ(states.count, 1) << describe(states.problem);
  expect_same_state(point, states.states[0]);
}

// Every point of every diagram, with its own lines and with lists that
// reach into the metastable and unstable parts of the loops, is the state
// that states_from gives at its T and V (two-phase: its T and x) on the
// branch it lies on, with every property. An unstable point, which no pair
// gives, lies between the spinodals.
TEST(Diagram, EveryPointIsTheStateStatesFromGivesThere) {
  std::vector<std::pair<Diagram, DiagramLines>> drawings;
  drawings.reserve(DIAGRAMS.size() + 3);
  for (const DiagramInfo& info : DIAGRAMS) {
    drawings.emplace_back(info.diagram, default_diagram_lines(info.diagram));
  }
  DiagramLines pv = default_diagram_lines(Diagram::pv);
  pv.isotherms = {0.4, 0.7, 0.85, 0.95, 1.3};  // loops into tension
  drawings.emplace_back(Diagram::pv, pv);
  DiagramLines ts = default_diagram_lines(Diagram::ts);
  ts.isochores = {0.5, 2};
  ts.isenthalps = {3};
  drawings.emplace_back(Diagram::ts, ts);
  DiagramLines pt = default_diagram_lines(Diagram::pt);
  pt.isochores = {0.45, 1, 4};
  drawings.emplace_back(Diagram::pt, pt);
  std::map<Phase, int> seen;
  for (const auto& [diagram, lines] : drawings) {
    for (const DiagramCurve& curve : curves_of(diagram, lines)) {
      for (const State& point : curve.points) {
        SCOPED_TRACE(::testing::Message() << diagram_name(diagram) << ", " << curve.name
                                          << ", T = " << point.T << ", V = " << point.V);
        ++seen[point.phase];
        if (point.phase == Phase::unstable) {
          expect_unstable(point);
        } else {
          expect_states_from(point);
        }
      }
    }
  }
  // Each kind of point is there: the loops' and spinodals' metastable ones,
  // the unstable middle of the loops, the critical point.
  for (const Phase phase : PHASES) EXPECT_GT(seen[phase], 0) << phase_name(phase);
}

// The top of the inversion curve, T = 3 and P = 9, is a supercritical
// state; all along the curve the Joule-Thomson coefficient is zero, to the
// rounding of its terms (ZC B / cp, some 0.05, times a few units in the
// last place).
TEST(Diagram, InversionCurveIsWhereMuJTVanishes) {
  const std::vector<DiagramCurve> curves =
      curves_of(Diagram::pt, default_diagram_lines(Diagram::pt));
  const DiagramCurve* inversion = curve_named(curves, "inversion curve");
  ASSERT_NE(inversion, nullptr);
  bool top = false;
  for (const State& point : inversion->points) {
    SCOPED_TRACE(::testing::Message() << "T = " << point.T);
    EXPECT_LT(std::fabs(point.mu_JT), 1e-15);
    EXPECT_GT(point.cp, 0);
    if (point.T == 3) {
      top = true;
      EXPECT_EQ(point.phase, Phase::supercritical);
      EXPECT_NEAR(point.P, 9, 1e-14);
    }
  }
  EXPECT_TRUE(top);
}

// A list the diagram does not draw, a value outside its bounds, a fluid
// with no states: no curves, and the reason in words.
TEST(Diagram, RefusesWhatItCannotDraw) {
  const auto with = [](Diagram diagram, DiagramList list, std::vector<double> values) {
    DiagramLines lines = default_diagram_lines(diagram);
    lines.*diagram_list_info(list).values = std::move(values);
    return lines;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Diagram diagram;
    DiagramLines lines;
    DiagramProblem reason;
    const char* words;
  } cases[] = {
      {Diagram::hs, with(Diagram::hs, DiagramList::isochores, {1}), DiagramProblem::list_not_drawn,
       "isochores are drawn on the ts or pt diagram, not on hs"},
      {Diagram::pt, with(Diagram::pt, DiagramList::isotherms, {0.9}),
       DiagramProblem::list_not_drawn,
       "isotherms are drawn on the hs, ts, ph, pv or zp diagram, not on pt"},
      {Diagram::hs, with(Diagram::hs, DiagramList::isotherms, {0.9, 0.005}),
       DiagramProblem::value_not_valid,
       "temperature 0.005 of the isotherms: T must be at least 0.01"},
      {Diagram::ph, with(Diagram::ph, DiagramList::isobars, {0}), DiagramProblem::value_not_valid,
       "pressure 0 of the isobars: P must be positive"},
      {Diagram::ts, with(Diagram::ts, DiagramList::qualities, {1.5}),
       DiagramProblem::value_not_valid, "quality 1.5 of the qualities: x must lie between 0 and 1"},
      {Diagram::pt, with(Diagram::pt, DiagramList::isochores, {0.3}),
       DiagramProblem::value_not_valid, "volume 0.3 of the isochores: V must exceed 1/3"},
      {Diagram::ph, with(Diagram::ph, DiagramList::isentropes, {nan}),
       DiagramProblem::value_not_valid,
       "entropy nan of the isentropes: a value is not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    const DiagramCurves drawn = diagram_curves(kFluid, c.diagram, c.lines);
    EXPECT_TRUE(drawn.curves.empty());
    EXPECT_EQ(drawn.problem.reason, c.reason);
    EXPECT_EQ(describe(drawn.problem), c.words);
  }
  const DiagramCurves none =
      diagram_curves(Fluid{-1}, Diagram::hs, default_diagram_lines(Diagram::hs));
  EXPECT_EQ(none.problem.reason, DiagramProblem::fluid_not_valid);
  EXPECT_EQ(describe(none.problem), "cv must be a positive number");
  // An empty list the diagram does not draw is no list.
  EXPECT_EQ(diagram_curves(kFluid, Diagram::hs, with(Diagram::hs, DiagramList::isochores, {}))
                .problem.reason,
            DiagramProblem::ok);
}

}  // namespace
}  // namespace vdw
