// The states the page asks the model for, beyond what the command line
// gives: the state at a point of a diagram, and the line of an ideal process.
#pragma once

#include <string>
#include <vector>

#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw::page {

// Whether the fluid's heat capacity can be chosen.
constexpr bool kFluidHasCv = true;

// The state at (x, y) of `diagram` ("hs", "ts", "ph", "pv" or "pt"), x and y
// in the diagram's horizontal and vertical quantities.
StateResult state_at(const Fluid& fluid, const std::string& diagram, double x, double y);

// The state as `state` prints it in text: every property, and a two-phase
// state's saturated liquid and vapour.
std::string state_text(const Fluid& fluid, const State& state);

// The model's process (vdw/model/process.hpp) of the kind named `kind` from
// the state (TA, VA) towards (TB, VB): its states in order, and what it
// changes: dh, ds, du (in R*Tc and R), the heat q taken in along the line
// (the integral of T ds) and the work w done by the fluid (the integral of
// P dV), q - w = du.
struct Process {
  std::vector<State> points;
  double dh, ds, du, q, w;
  std::string problem;  // why there is no line, or ""
};
Process process_line(const Fluid& fluid, const std::string& kind, double TA, double VA, double TB,
                     double VB);

}  // namespace vdw::page
