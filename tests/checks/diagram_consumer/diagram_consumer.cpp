// A program that includes one installed header, <vdw/model/diagram.hpp>, and
// gets the P-T diagram's curves: it prints each curve's name and number of
// points, then the top of the inversion curve, and ends with status 1
// unless the spinodals, the inversion and the Boyle curves are there and
// that top is the supercritical state at T = 3, P = 9 where mu_JT vanishes.
#include <vdw/model/diagram.hpp>

#include <cmath>
#include <cstdio>

int main() {
  const vdw::Diagram pt = vdw::Diagram::pt;
  const vdw::DiagramCurves drawn =
      vdw::diagram_curves(vdw::Fluid{}, pt, vdw::default_diagram_lines(pt));
  if (drawn.problem.reason != vdw::DiagramProblem::ok) {
    std::printf("refused: %s\n", vdw::describe(drawn.problem).c_str());
    return 1;
  }
  int found = 0;
  bool top = false;
  for (const vdw::DiagramCurve& curve : drawn.curves) {
    std::printf("%s: %zu points\n", curve.name.c_str(), curve.points.size());
    for (const char* name :
         {"spinodal liquid", "spinodal vapour", "inversion curve", "Boyle curve"}) {
      if (curve.name == name) ++found;
    }
    if (curve.name != "inversion curve") continue;
    for (const vdw::State& state : curve.points) {
      if (state.T != 3) continue;
      std::printf("inversion curve at T = 3: P = %.15g, %s, mu_JT = %.3g\n", state.P,
                  vdw::phase_name(state.phase), state.mu_JT);
      top = state.phase == vdw::Phase::supercritical && std::fabs(state.P - 9) < 1e-12 &&
            std::fabs(state.mu_JT) < 1e-12;
    }
  }
  return found == 4 && top ? 0 : 1;
}
