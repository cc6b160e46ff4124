#include "page_states.hpp"

#include <cmath>
#include <span>

#include "report/saturation_table.hpp"
#include "report/state_report.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw::page {

StateResult state_at(const Fluid& fluid, const std::string& diagram, double x, double y) {
  if (diagram == "hs") return state_from(fluid, Property::h, y, Property::s, x);
  if (diagram == "ts") return state_from(fluid, Property::T, y, Property::s, x);
  if (diagram == "ph") return state_from(fluid, Property::P, y, Property::h, x);
  if (diagram == "pv") return state_from(fluid, Property::P, y, Property::V, x);
  return state_from(fluid, Property::T, x, Property::P, y);
}

std::string state_text(const Fluid& fluid, const State& state) {
  return states_text(fluid, std::span<const State>(&state, 1), TableFormat::text);
}

Process process_line(const Fluid& fluid, const std::string& kind, double TA, double VA, double TB,
                     double VB) {
  Process process{};
  const StateResult a = state_from(fluid, Property::T, TA, Property::V, VA);
  const StateResult b = state_from(fluid, Property::T, TB, Property::V, VB);
  if (a.problem.reason != NoState::ok || b.problem.reason != NoState::ok) {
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
    end = state_from(fluid, Property::T, A.T, Property::P, B_.P);
  } else if (kind == "isobaric") {
    end = state_from(fluid, Property::T, B_.T, Property::P, A.P);
  }
  if (end.problem.reason == NoState::on_saturation_line) {
    process.problem = kind == "isothermal"
                          ? "the second state's pressure is the first's saturation pressure"
                          : "the second state's temperature is the first's saturation temperature";
    return process;
  }
  for (int i = 0; i < kPoints; ++i) {
    StateResult at{};
    if (kind == "isentropic") {
      at = state_from(fluid, Property::P, along(A.P, B_.P, i, true), Property::s, A.s);
    } else if (kind == "isenthalpic") {
      at = state_from(fluid, Property::P, along(A.P, B_.P, i, true), Property::h, A.h);
    } else if (kind == "isothermal") {
      at = state_from(fluid, Property::T, A.T, Property::V, along(A.V, end.state.V, i, true));
    } else if (kind == "isobaric") {
      at = state_from(fluid, Property::P, A.P, Property::h, along(A.h, end.state.h, i, false));
    } else {
      process.problem = "no process " + kind;
      return process;
    }
    if (at.problem.reason != NoState::ok) {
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
