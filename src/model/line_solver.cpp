#include "model/line_solver.hpp"

#include <cmath>

#include "model/state_build.hpp"

namespace vdw {

namespace {

bool comes_after(const State& a, const State& b) { return a.T > b.T || (a.T == b.T && a.V > b.V); }

}  // namespace

void Found::add(const State& state) {
  // A saturated state found from both sides of a line's kink there comes
  // with two temperatures that each side's rounding leaves apart.
  const bool saturated = state.x == 0 || state.x == 1;
  for (int i = 0; i < count_; ++i) {
    const double within = saturated && states_[i].x == state.x ? 1e-9 : 1e-12;
    if (std::fabs(states_[i].V - state.V) <= within * state.V &&
        std::fabs(states_[i].T - state.T) <= within * state.T) {
      return;
    }
  }
  if (count_ < STATES_MOST) states_[count_++] = state;
}

States Found::result(NoState why) const {
  States list{};
  list.states.fill(nan_state());
  list.count = count_;
  list.problem = Refusal{count_ == 0 ? why : NoState::ok};
  if (count_ == 0 && why == NoState::outside_range && lowest_ <= highest_) {
    list.problem.lowest = lowest_;
    list.problem.highest = highest_;
  }
  // Insertion in order: a handful of states.
  for (int i = 0; i < count_; ++i) {
    int j = i;
    for (; j > 0 && comes_after(list.states[j - 1], states_[i]); --j) {
      list.states[j] = list.states[j - 1];
    }
    list.states[j] = states_[i];
  }
  return list;
}

}  // namespace vdw
