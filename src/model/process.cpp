// Ideal processes: each a line of stable states along one variable, and its
// heat and work.
#include "vdw/model/process.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "vdw/model/properties.hpp"

namespace vdw {

namespace {

bool is_stable(const State& state) {
  const double values[] = {state.T, state.P, state.V, state.h, state.s};
  for (const double value : values) {
    if (std::isnan(value)) return false;
  }
  return state.phase != Phase::metastable_liquid && state.phase != Phase::metastable_vapour &&
         state.phase != Phase::unstable;
}

// The value i of `count` from `from` to `to`, evenly in the value or in its
// logarithm; the ends exactly.
double along(double from, double to, int i, int count, bool logarithmic) {
  if (i == 0) return from;
  if (i == count - 1) return to;
  const double t = static_cast<double>(i) / (count - 1);
  return logarithmic ? from * std::pow(to / from, t) : from + (to - from) * t;
}

// The integral of f over [0, n h] from its n + 1 values at even steps h:
// Simpson's rule, with the 3/8 rule on the last three steps where n is odd.
template <class F>
double simpson(const F& f, int n, double h) {
  if (n < 2) return n == 1 ? 0.5 * h * (f(0) + f(1)) : 0.0;
  const int even = n % 2 == 0 ? n : n - 3;
  double sum = 0;
  for (int i = 0; i + 2 <= even; i += 2) sum += h / 3 * (f(i) + 4 * f(i + 1) + f(i + 2));
  if (even != n) sum += 3 * h / 8 * (f(n - 3) + 3 * f(n - 2) + 3 * f(n - 1) + f(n));
  return sum;
}

Process refused(ProcessKind kind, ProcessProblem why, const Refusal& state = Refusal{}) {
  Process process{};
  process.problem = {why, kind, state};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  process.du = process.dh = process.ds = process.q = process.w = nan;
  return process;
}

}  // namespace

Process process(const Fluid& fluid, ProcessKind kind, const State& a, const State& b, int count) {
  if (!fluid_is_valid(fluid)) {
    return refused(kind, ProcessProblem::leaves_states, Refusal{NoState::fluid_not_valid});
  }
  if (!is_stable(a) || !is_stable(b)) return refused(kind, ProcessProblem::state_not_valid);
  count = std::max(count, 2);
  using P = Property;
  // Where the isothermal and isobaric processes end: at A's T and B's P, or
  // at B's T and A's P.
  StateResult end{};
  if (kind == ProcessKind::isothermal) end = state_from(fluid, P::T, a.T, P::P, b.P);
  if (kind == ProcessKind::isobaric) end = state_from(fluid, P::T, b.T, P::P, a.P);
  if (end.problem.reason == NoState::on_saturation_line) {
    return refused(kind, ProcessProblem::end_on_saturation_line, end.problem);
  }
  if (end.problem.reason != NoState::ok) {
    return refused(kind, ProcessProblem::leaves_states, end.problem);
  }
  const auto state_at = [&](int i) {
    switch (kind) {
      case ProcessKind::isentropic:
        return state_from(fluid, P::P, along(a.P, b.P, i, count, true), P::s, a.s);
      case ProcessKind::isenthalpic:
        return state_from(fluid, P::P, along(a.P, b.P, i, count, true), P::h, a.h);
      case ProcessKind::isothermal:
        return state_from(fluid, P::T, a.T, P::V, along(a.V, end.state.V, i, count, true));
      case ProcessKind::isobaric:
        return state_from(fluid, P::P, a.P, P::h, along(a.h, end.state.h, i, count, false));
      case ProcessKind::isochoric:
        return state_from(fluid, P::T, along(a.T, b.T, i, count, false), P::V, a.V);
    }
    return StateResult{};
  };
  Process process{};
  process.points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const StateResult at = state_at(i);
    if (at.problem.reason != NoState::ok) {
      return refused(kind, ProcessProblem::leaves_states, at.problem);
    }
    process.points.push_back(at.state);
  }
  const State& first = process.points.front();
  const State& last = process.points.back();
  process.du = last.u - first.u;
  process.dh = last.h - first.h;
  process.ds = last.s - first.s;
  switch (kind) {
    case ProcessKind::isentropic:
      process.q = 0;
      process.w = -process.du;
      break;
    case ProcessKind::isothermal:
      process.q = first.T * process.ds;
      process.w = process.q - process.du;
      break;
    case ProcessKind::isobaric:
      process.q = process.dh;
      process.w = Z_CRITICAL * first.P * (last.V - first.V);
      break;
    case ProcessKind::isochoric:
      process.q = process.du;
      process.w = 0;
      break;
    case ProcessKind::isenthalpic: {
      // dh = T ds + ZC V dP = 0: q = -ZC times the integral of V P over
      // ln P, along which the states are even.
      const double step = std::log(last.P / first.P) / (count - 1);
      const auto VP = [&process](int i) {
        const State& state = process.points[static_cast<std::size_t>(i)];
        return state.V * state.P;
      };
      process.q = -Z_CRITICAL * simpson(VP, count - 1, step);
      process.w = process.q - process.du;
      break;
    }
  }
  return process;
}

std::string describe(const ProcessRefusal& refusal) {
  switch (refusal.reason) {
    case ProcessProblem::ok:
      break;
    case ProcessProblem::state_not_valid:
      return "a process runs between two stable states";
    case ProcessProblem::end_on_saturation_line:
      return process_info(refusal.kind).ends_at == Property::P
                 ? "the second state's pressure is the first's saturation pressure"
                 : "the second state's temperature is the first's saturation temperature";
    case ProcessProblem::leaves_states:
      return "the process leaves the model's states: " + describe(refusal.state);
  }
  return "";
}

}  // namespace vdw
