// A diagram's point as the tests compare it: the fields a diagram draws.
#pragma once

#include <cmath>

#include "vdw/model/state.hpp"

namespace vdw::test {

// A state with the fields a diagram draws, the others NaN.
inline State drawn(double T, double P, double V, double h, double s, double x, Phase phase) {
  State state{};
  state.T = T;
  state.P = P;
  state.V = V;
  state.h = h;
  state.s = s;
  state.x = x;
  state.phase = phase;
  return state;
}

// Whether two states draw the same point: the same T, P, V, h, s and x, NaN
// where both are NaN.
inline bool same_state(const State& a, const State& b) {
  const auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
  return same(a.T, b.T) && same(a.P, b.P) && same(a.V, b.V) && same(a.h, b.h) && same(a.s, b.s) &&
         same(a.x, b.x);
}

}  // namespace vdw::test
