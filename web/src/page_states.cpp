#include "page_states.hpp"

#include <cmath>

#include "report/saturation_table.hpp"
#include "report/state_report.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw::page {

namespace {

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

StateResult no_state(NoState problem) {
  const double nan = std::nan("");
  return {{nan, nan, nan, nan, nan, nan, Phase::liquid}, problem};
}

// The range every state lies in, as the model's functions check it.
NoState outside_temperatures(double T) {
  if (T < SATURATION_T_LOWEST) return NoState::temperature_below_lowest;
  if (T > STATE_T_MAX) return NoState::temperature_above_highest;
  return NoState::none;
}

NoState outside_pressures(double P) {
  if (P <= 0) return NoState::pressure_not_positive;
  if (P < SATURATION_P_LOWEST) return NoState::pressure_below_lowest;
  if (P > STATE_P_MAX) return NoState::pressure_above_highest;
  return NoState::none;
}

// (T, s): the T-s diagram's point. Between the saturated liquid's and
// vapour's entropy a mixture; elsewhere the one volume of the isotherm with
// that entropy, which grows with V at a given T ((ds/dV)_T = (dP/dT)_V > 0),
// found by bisection of V - B on a logarithmic scale.
StateResult state_from_Ts(const Fluid& fluid, double T, double s) {
  if (!finite(T, s)) return no_state(NoState::not_finite);
  if (const NoState problem = outside_temperatures(T); problem != NoState::none) {
    return no_state(problem);
  }
  double low = 1e-15;   // V - B: below any liquid's at the highest pressure
  double high = 1e300;  // above any vapour's at the lowest
  if (T < 1) {
    const StateResult liquid = state_from_Tx(fluid, T, 0);
    const StateResult vapour = state_from_Tx(fluid, T, 1);
    if (liquid.problem != NoState::none) return liquid;
    if (s >= liquid.state.s && s <= vapour.state.s) {
      return state_from_Tx(fluid, T, (s - liquid.state.s) / (vapour.state.s - liquid.state.s));
    }
    if (s < liquid.state.s) {
      high = liquid.state.V - B;
    } else {
      low = vapour.state.V - B;
    }
  }
  while (high / low - 1 > 1e-15) {
    const double middle = std::sqrt(low * high);
    if (middle <= low || middle >= high) break;
    const StateResult at = state_from_TV(fluid, T, B + middle);
    const bool below = at.problem == NoState::pressure_above_highest ||
                       (at.problem == NoState::none && at.state.s < s);
    (below ? low : high) = middle;
  }
  const StateResult found = state_from_TV(fluid, T, B + std::sqrt(low * high));
  // At either end of the search the isotherm has no state of that entropy.
  if (found.problem == NoState::none && std::fabs(found.state.s - s) > 1e-9 * (1 + std::fabs(s))) {
    return no_state(found.state.s < s ? NoState::pressure_below_lowest
                                      : NoState::pressure_above_highest);
  }
  return found;
}

// (P, V): the P-v diagram's point. Under the dome a mixture at the
// saturation temperature; elsewhere the temperature the equation of state
// gives, P = T / (ZC (V - B)) - A / (ZC V^2) solved for T.
StateResult state_from_PV(const Fluid& fluid, double P, double V) {
  if (!finite(P, V)) return no_state(NoState::not_finite);
  if (const NoState problem = outside_pressures(P); problem != NoState::none) {
    return no_state(problem);
  }
  if (V <= B) return no_state(NoState::volume_not_above_covolume);
  if (P < 1) {
    const Saturation saturation = saturation_at_pressure(P);
    if (V >= saturation.Vf && V <= saturation.Vg) {
      return state_from_Px(fluid, P, (V - saturation.Vf) / (saturation.Vg - saturation.Vf));
    }
  }
  return state_from_TV(fluid, ZC * (V - B) * P + (V - B) * A / (V * V), V);
}

}  // namespace

Fluid fluid(double cv) { return measured_from_datum(Fluid{cv}); }

StateResult state_at(const Fluid& fluid, const std::string& diagram, double x, double y) {
  if (diagram == "hs") return state_from_hs(fluid, y, x);
  if (diagram == "ts") return state_from_Ts(fluid, y, x);
  if (diagram == "ph") return state_from_Ph(fluid, y, x);
  if (diagram == "pv") return state_from_PV(fluid, y, x);
  return state_from_TP(fluid, x, y);
}

std::string state_text(const State& state) { return vdw::state_text(state, TableFormat::text); }

Process process_line(const Fluid& fluid, const std::string& kind, double TA, double VA, double TB,
                     double VB) {
  Process process{};
  const StateResult a = state_from_TV(fluid, TA, VA);
  const StateResult b = state_from_TV(fluid, TB, VB);
  if (a.problem != NoState::none || b.problem != NoState::none) {
    process.problem = "a pinned state lies outside the model";
    return process;
  }
  const State& A = a.state;
  const State& B_ = b.state;
  // Enough points that the line's bends look smooth and the one integral
  // taken numerically (the isenthalpic heat) keeps four decimals.
  constexpr int kPoints = 401;
  const auto along = [](double from, double to, int i, bool logarithmic) {
    const double t = static_cast<double>(i) / (kPoints - 1);
    return logarithmic ? from * std::pow(to / from, t) : from + (to - from) * t;
  };
  StateResult end{};
  if (kind == "isothermal") {
    end = state_from_TP(fluid, A.T, B_.P);
  } else if (kind == "isobaric") {
    end = state_from_TP(fluid, B_.T, A.P);
  }
  if (end.problem == NoState::on_saturation_line) {
    process.problem = kind == "isothermal"
                          ? "the second state's pressure is the first's saturation pressure"
                          : "the second state's temperature is the first's saturation temperature";
    return process;
  }
  for (int i = 0; i < kPoints; ++i) {
    StateResult at{};
    if (kind == "isentropic") {
      at = state_from_Ps(fluid, along(A.P, B_.P, i, true), A.s);
    } else if (kind == "isenthalpic") {
      at = state_from_Ph(fluid, along(A.P, B_.P, i, true), A.h);
    } else if (kind == "isothermal") {
      at = state_from_TV(fluid, A.T, along(A.V, end.state.V, i, true));
    } else if (kind == "isobaric") {
      at = state_from_Ph(fluid, A.P, along(A.h, end.state.h, i, false));
    } else {
      process.problem = "no process " + kind;
      return process;
    }
    if (at.problem != NoState::none) {
      process.problem = "the process leaves the model's states";
      return process;
    }
    process.points.push_back(at.state);
  }
  const State& first = process.points.front();
  const State& last = process.points.back();
  process.dh = last.h - first.h;
  process.ds = last.s - first.s;
  process.du = process.dh - ZC * (last.P * last.V - first.P * first.V);
  if (kind == "isentropic") {
    process.q = 0;
  } else if (kind == "isothermal") {
    process.q = first.T * process.ds;
  } else if (kind == "isobaric") {
    process.q = process.dh;
  } else {
    // dh = T ds + ZC V dP, and h stays: q = -ZC times the integral of V dP,
    // taken over ln P, along which the points are even.
    double integral = 0;
    for (std::size_t i = 1; i < process.points.size(); ++i) {
      const State& p = process.points[i - 1];
      const State& n = process.points[i];
      integral += (p.V * p.P + n.V * n.P) / 2 * std::log(n.P / p.P);
    }
    process.q = -ZC * integral;
  }
  process.w = process.q - process.du;
  return process;
}

}  // namespace vdw::page
