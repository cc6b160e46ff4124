// The model as the bare run has always computed it, kept to the bit so that
// its table and chart keep theirs: a saturation search of 32 fixed steps, the
// cubic in Z that it solves, and property functions that return INVALID
// outside their domain and form the fugacity coefficient itself. The
// library's own functions give the same states more precisely; nothing else
// should use these.
#pragma once

namespace vdw::bare {

// Ideal-gas heat capacity at constant pressure, in units of R (cv = 3/2).
constexpr double CP = 2.5;
// What a property function returns for a state outside its domain.
constexpr double INVALID = -999.0;
// The lowest reduced temperature for which saturation_state gives a state.
constexpr double SATURATION_T_MIN = 0.5;

// The cubic x^3 + c2*x^2 + c1*x + c0 = 0.
struct CubicCoefficients {
  double c0;
  double c1;
  double c2;
};

// One complex root: real part, imaginary part.
struct CubicRoot {
  double re;
  double im;
};

// Three roots. With one real root it is root[0], and root[1] carries the
// non-negative imaginary part of the conjugate pair; with three, root[0] is
// the largest, root[1] the smallest and root[2] the middle one.
struct CubicRoots {
  CubicRoot root[3];
};

// Solves the cubic into `roots` (all six values written); returns 1 when it
// took the one-real-root form (discriminant >= 0), 3 for three real roots.
// Sound for finite coefficients small enough that the discriminant stays
// finite (magnitudes up to about 1e50); a NaN coefficient gives no meaningful
// roots. Rounding errors scale with the largest root, so a root much smaller
// than the others (the liquid's at low T) has a larger relative error, and a
// double root may come back as a pair with a tiny imaginary part.
int solve_cubic(const CubicCoefficients& coefficients, CubicRoots& roots);

// Stores the saturation pressure P and the saturated liquid and vapour volumes
// Vf < Vg at reduced temperature T.
// - SATURATION_T_MIN <= T < 1: the equilibrium state, with B < Vf < Vg. P is
//   the saturation pressure to 2.7e-9 relative (the search's last bracket),
//   the pressures at (T, Vf) and (T, Vg) equal P to 1e-9, and the two
//   fugacity coefficients agree to 3.5e-9. Within 1e-6 below T = 1 Vf and Vg
//   belong to an earlier trial pressure, and from about T = 1 - 4.4e-7 on
//   they may be NaN while P is still sound.
// - T >= 1, infinity included: all three are 1, the critical point.
// - T < SATURATION_T_MIN, zero, negative or NaN: all three are NaN.
void saturation_state(double T, double& P, double& Vf, double& Vg);

// Offsets added to every enthalpy and entropy below.
struct Offsets {
  double h = 0.0;
  double s = 0.0;
};

// The fugacity coefficient at (T, V), formed as exp of its logarithm (it
// overflows close to the co-volume); INVALID for V <= B, T <= 0 or a pressure
// not above zero.
double fugacity_coefficient(double T, double V);

// (CP T + offsets.h) - departure; INVALID where fugacity_coefficient is,
// except that it does not need the coefficient.
double enthalpy(const Offsets& offsets, double T, double V);

// ((CP ln T + offsets.s) - departure) - ln P, with the departure from the
// logarithm of the formed fugacity coefficient; INVALID where that
// coefficient is, or is zero (T below about 0.0045). Where it overflows, the
// result is minus infinity.
double entropy(const Offsets& offsets, double T, double V);

// The offsets of the bare table's first row: the saturated liquid of
// saturation_state at T = 0.5, by plain negation of its enthalpy and entropy.
Offsets table_offsets();

}  // namespace vdw::bare
