// The saturation curve as a line: each of its points, and their first two
// derivatives, in closed form in Lekner's parameter y (saturation.cpp), so
// that a search along the curve costs no search at each of its steps.
// Private to the model.
#pragma once

#include "vdw/model/export.hpp"

namespace vdw {

// A quantity along a line, with its first and second derivatives there.
struct Jet {
  double v, d1, d2;
};

// The saturation state at one y: T, P and the saturated volumes, each with
// its derivatives in y. From the critical point at y = 0 to
// SATURATION_T_LOWEST at SATURATION_Y_HIGHEST, T, P and Vf fall as y grows
// and Vg rises.
struct SaturationJet {
  Jet T, P, Vf, Vg;
  double wf, wg;  // Vf - B and Vg - B, to all their digits
};

// y at T = SATURATION_T_LOWEST (tests/model/pairs_reference.py computes it):
// the double nearest, whose T is that temperature to a unit in its last
// place.
constexpr double SATURATION_Y_HIGHEST = 168.74850967379391;

// The state at 0 < y <= SATURATION_Y_HIGHEST, each field to a few units in
// its last place (T from 1 - T near the critical point, where T itself
// rounds to 1 below y = 3e-8); its derivatives to some 1e-15 of the largest
// of their terms, which near y = 0 cancel to about y times their size.
// Thread-safe, no allocation.
// Without `second`, the second derivatives are NaN, which saves a fourth of
// the work: a Newton step asks only for the first.
// Exported, though private, so that the model's tests reach it where the
// model is a DLL.
VDW_MODEL_EXPORT SaturationJet saturation_along(double y, bool second = true);

// The Newton steps in y that saturation_at_temperature (from T, 0.92 <= T
// < 1) or saturation_at_pressure (from P, 0.71 <= P < 1) takes from its
// fitted start: one, where the fits are within what saturation.cpp says
// (the step after it would be below rounding). For the tests.
VDW_MODEL_EXPORT int near_critical_steps(double value, bool from_pressure);

}  // namespace vdw
