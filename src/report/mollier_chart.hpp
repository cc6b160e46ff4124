// The enthalpy-entropy (Mollier) chart of the reduced van der Waals fluid.
#pragma once

#include <cstdio>
#include <string>

namespace vdw {

// Appends the chart to `out`: one "s,h" line per point and an empty line after
// every curve; 25 subcritical isotherms (T = 0.50 to 0.98), the saturation
// dome, and 31 supercritical isotherms (T = 1.00 to 1.60). Reads h_ref and
// s_ref, so the saturation table must have fixed them first.
void write_mollier_points(std::string& out);

// Writes the chart to the file `path`, with every guarantee of replace_file:
// links followed, permissions kept, an earlier file untouched by a failure.
// Returns "", or why the file could not be written.
std::string write_mollier_chart_file(const char* path);

// Writes the chart to `out`; returns 0, or the errno of the write that failed.
int write_mollier_chart_to(std::FILE* out);

// Prints "creating Mollier chart" on `log`, then writes the chart to
// "Mollier.csv" in the current directory, as write_mollier_chart_file does.
std::string write_mollier_chart(std::FILE* log = stdout);

}  // namespace vdw
