// The seven pairs that fix a state directly or by one search on a line,
// each the fluid and then the two values its name says, in that order.
// states_from and state_from reach them (pairs.hpp says what each gives);
// private to the model.
#pragma once

#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"

namespace vdw {

StateResult state_from_TP(const Fluid& fluid, double T, double P);
StateResult state_from_TV(const Fluid& fluid, double T, double V);
StateResult state_from_Tx(const Fluid& fluid, double T, double x);
StateResult state_from_Px(const Fluid& fluid, double P, double x);
StateResult state_from_Ph(const Fluid& fluid, double P, double h);
StateResult state_from_Ps(const Fluid& fluid, double P, double s);
StateResult state_from_hs(const Fluid& fluid, double h, double s);

}  // namespace vdw
