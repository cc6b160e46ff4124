// The enthalpy-entropy (Mollier) chart of the reduced van der Waals fluid,
// as the bare run writes it.
#pragma once

#include <string>

#include "report/bare_model.hpp"

namespace vdw {

// Appends the chart to `out`: one "s,h" line per point and an empty line after
// every curve; 25 subcritical isotherms (T = 0.50 to 0.98), the saturation
// dome, and 31 supercritical isotherms (T = 1.00 to 1.60), from the
// fixed-step search and measured from `offsets` (the bare run's are
// bare::table_offsets()).
void append_mollier_chart(std::string& out, const bare::Offsets& offsets);

// The chart as append_mollier_chart writes it.
std::string mollier_chart_text(const bare::Offsets& offsets);

}  // namespace vdw
