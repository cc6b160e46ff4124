// The data of the fluid's diagrams as `chart --diagram` writes it: the
// model's curves (vdw/model/diagram.hpp) as text.
#pragma once

#include <string>
#include <vector>

#include "vdw/model/diagram.hpp"

namespace vdw {

// Appends the curves of `diagram`: the header line "T,P,V,h,s,x" (on Z-P
// "T,P,V,h,s,x,Z", with the compressibility factor), then each curve as a
// comment line "# <name>", one line of numbers per point and two empty
// lines before the next. Numbers are in their shortest exact form; x is
// empty outside the two-phase region.
void append_diagram(std::string& out, Diagram diagram, const std::vector<DiagramCurve>& curves);

// The curves as append_diagram writes them.
std::string diagram_text(Diagram diagram, const std::vector<DiagramCurve>& curves);

}  // namespace vdw
