// One state of the fluid, as the state command prints it.
#pragma once

#include <string>

#include "report/saturation_table.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// The phase's name as the reports write it: "liquid", "vapour", "two-phase",
// "supercritical", "metastable liquid" or "metastable vapour".
const char* phase_name(Phase phase);

// T, P, V, h, s, x and the phase of `state`: in text one
// "name value" line each, numbers as the table's text shows them and "-" for
// an x outside the two-phase region; in CSV a header row and one row, every
// number in its shortest exact form and an empty field for that x; in JSON
// one object, null for it.
std::string state_text(const State& state, TableFormat format);

}  // namespace vdw
