// The pairs whose lines run through the two-phase region: V with u, h, s or
// x along the isochore, x with u, h or s along the saturation curve, and u
// with h or s along the states of that u. The two-phase part of each is a
// line along the saturation curve in Lekner's parameter y
// (saturation_line.hpp): each of its points, and the slopes that Newton's
// method and the turning points need, are closed forms there, and the
// critical point, where T's slope along the curve vanishes, is an ordinary
// point (y = 0).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "model/exact_sums.hpp"
#include "model/line_solver.hpp"
#include "model/pair_solvers.hpp"
#include "model/root_finder.hpp"
#include "model/saturation_line.hpp"
#include "model/state_build.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double EPSILON = std::numeric_limits<double>::epsilon();

// The near end of the saturation curve as a line: there T lies within 1e-19
// of the critical temperature, and rounds to it.
constexpr double Y_CRITICAL = 1e-9;

// The temperature of a two-phase state found at T along the line: from the
// lowest one (the line's far end is a rounding of it) to just below the
// critical one (which the states nearest the line's near end round to).
double two_phase_T(double T) {
  return std::clamp(T, SATURATION_T_LOWEST, std::nextafter(1.0, 0.0));
}

// Property p (V, or the model's own u, h or s) of the saturated liquid or
// vapour along the line, with its first two derivatives in y.
Jet phase_jet(const SaturationJet& sat, double cv, Property p, bool vapour) {
  const Jet& V = vapour ? sat.Vg : sat.Vf;
  const Jet& T = sat.T;
  if (p == Property::V) return V;
  if (p == Property::s) {
    const double w = vapour ? sat.wg : sat.wf;
    const double lnT1 = T.d1 / T.v;
    const double lnw1 = V.d1 / w;
    return {cv * std::log(T.v) + std::log(Z_CRITICAL * w), cv * lnT1 + lnw1,
            cv * (T.d2 / T.v - lnT1 * lnT1) + (V.d2 / w - lnw1 * lnw1)};
  }
  // u = cv T - A / V.
  const double V2 = V.v * V.v;
  Jet u{cv * T.v - ATTRACTION / V.v, cv * T.d1 + ATTRACTION * V.d1 / V2,
        cv * T.d2 + ATTRACTION * (V.d2 / V2 - 2 * V.d1 * V.d1 / (V2 * V.v))};
  if (p == Property::u) return u;
  // h = u + ZC P V.
  const Jet& P = sat.P;
  return {u.v + Z_CRITICAL * P.v * V.v, u.d1 + Z_CRITICAL * (P.d1 * V.v + P.v * V.d1),
          u.d2 + Z_CRITICAL * ((P.d2 * V.v + 2 * P.d1 * V.d1) + P.v * V.d2)};
}

// Both saturated phases' property p at y: for s, one logarithm of T and
// one of wf serve both, ln wg being ln wf + 2y (wg / wf = F+ / F- = e^(2y)).
struct PhaseJets {
  Jet f, g;
};
PhaseJets phase_jets(const SaturationJet& sat, double y, double cv, Property p) {
  const Jet f = phase_jet(sat, cv, p, false);
  if (p != Property::s) return {f, phase_jet(sat, cv, p, true)};
  return {f, {f.v + 2 * y, f.d1 + 2, f.d2}};
}

// The lever rule along the line: (1 - x) f + x g, x fixed.
Jet lever(const Jet& f, const Jet& g, double x) {
  const double y = 1 - x;
  return {y * f.v + x * g.v, y * f.d1 + x * g.d1, y * f.d2 + x * g.d2};
}

// The saturation state at y along the line, its T within the range of
// two-phase states: to a few units in the last place, as
// saturation_at_temperature gives it at that T.
Saturation saturation_at_parameter(const SaturationJet& jet) {
  return {two_phase_T(jet.T.v), jet.P.v, jet.Vf.v, jet.Vg.v};
}

// The searches run in t = ln y. The lines' features lie on two scales, y
// of 1e-3 near the critical point and of 10 far below it; in t a Newton
// step and a halving of the bracket cross the decades between in a few
// steps, where in y they would halve their way down from y = 168. The
// line's ends in t: ln(Y_CRITICAL) and ln(SATURATION_Y_HIGHEST).
constexpr double T_NEAR_END = -20.72326583694641;
constexpr double T_FAR_END = 5.128409498150938;

// The saturation curve at the lines' ends, the same for every pair and
// every call: computed once, on first use, and never changed.
const SaturationJet& jet_at_near_end() {
  static const SaturationJet jet = saturation_along(Y_CRITICAL);
  return jet;
}
const SaturationJet& jet_at_far_end() {
  static const SaturationJet jet = saturation_along(SATURATION_Y_HIGHEST);
  return jet;
}

// The saturation curve as one pair's searches ask for it, in t = ln y or in
// y: the last point of one search is often where the next begins (the u of
// both saturated phases at one point, a stretch's end at the root that
// found it) or where the state at its root is built. The last two points
// are kept, for this one call.
class Curve {
 public:
  struct At {
    double y;
    SaturationJet jet;
  };
  explicit Curve(bool in_y) : in_y_(in_y) {}
  // The point at t, with its second derivatives where `second` asks; good
  // until the next call.
  const At& at(double t, bool second = true) {
    for (const Entry& entry : kept_) {
      if (entry.t == t && (entry.second || !second)) return entry.at;
    }
    Entry& entry = kept_[next_];
    next_ = 1 - next_;
    entry.t = t;
    entry.second = true;
    if (t == (in_y_ ? Y_CRITICAL : T_NEAR_END)) {
      entry.at = {Y_CRITICAL, jet_at_near_end()};
    } else if (t == (in_y_ ? SATURATION_Y_HIGHEST : T_FAR_END)) {
      entry.at = {SATURATION_Y_HIGHEST, jet_at_far_end()};
    } else {
      const double y = in_y_ ? t : std::exp(t);
      entry.at = {y, saturation_along(y, second)};
      entry.second = second;
    }
    return entry.at;
  }
  // The saturation state at t, its T within the range of two-phase states.
  Saturation state(double t) { return saturation_at_parameter(at(t, false).jet); }

 private:
  struct Entry {
    double t = NaN;
    bool second = false;
    At at{};
  };
  std::array<Entry, 2> kept_{};
  int next_ = 0;
  bool in_y_;
};

// A jet in y as one in t: d/dt = y d/dy.
Jet in_log(const Jet& j, double y) { return {j.v, y * j.d1, y * (j.d1 + y * j.d2)}; }

// A point of a line in t: where, and the line's jet there.
struct Point {
  double t;
  Jet f;
};

// A start for Newton's method on [a, b], from the tangents at its ends:
// that of the steeper end (from there Newton's steps on a line that levels
// off, as these do towards low T, fall short of the root rather than past
// it), or the other where that lies outside, or the chord.
double start_between(double ta, double fa, double slope_a, double tb, double fb, double slope_b) {
  const double from_a = ta - fa / slope_a;
  const double from_b = tb - fb / slope_b;
  const bool a_steeper = std::fabs(slope_a) > std::fabs(slope_b);
  const double first = a_steeper ? from_a : from_b;
  const double second = a_steeper ? from_b : from_a;
  if (first > ta && first < tb) return first;
  if (second > ta && second < tb) return second;
  return ta + (tb - ta) * (fa / (fa - fb));
}

template <class Line>
Point point_of(const Line& line, double t) {
  return {t, line(t, true)};
}

// A line in t that reaches far towards the critical point (t below -5,
// where y is below 0.007) is flat in t there, and straight in y: such a
// stretch is first split at t = -1 (T = 0.985) by which side of it the
// change of sign lies on, `changes` telling from two points; on a part
// that reaches that far the start is then the chord in y.
constexpr double T_FLAT = -5;
constexpr double T_PROBE = -1;

template <class Line, class Changes>
void narrow_towards_critical(const Line& line, Point& a, Point& b, const Changes& changes) {
  if (!(a.t < T_FLAT && b.t > T_PROBE)) return;
  const Point probe = point_of(line, T_PROBE);
  if (changes(a, probe)) {
    b = probe;
  } else {
    a = probe;
  }
}

double chord_in_y(double ta, double fa, double tb, double fb) {
  const double ya = std::exp(ta);
  const double yb = std::exp(tb);
  return std::log(ya + (yb - ya) * (fa / (fa - fb)));
}

// Where the line's value crosses `target` between a and b, over which it is
// monotonic (NaN where their values do not bracket it), by Newton's method
// from start_between, or from `guess` where that lies inside. in_log: the
// line is in t.
template <class Line>
double root_between(const Line& line, Point a, Point b, double target, double guess = NaN,
                    bool in_log = true, double slack = 0) {
  if (in_log && !(guess > a.t && guess < b.t)) {
    narrow_towards_critical(line, a, b, [target](const Point& p, const Point& q) {
      return (p.f.v > target) != (q.f.v > target) || q.f.v == target;
    });
  }
  const double fa = a.f.v - target;
  const double fb = b.f.v - target;
  if (!(guess > a.t && guess < b.t)) {
    guess = in_log && a.t < T_FLAT ? chord_in_y(a.t, fa, b.t, fb)
                                   : start_between(a.t, fa, a.f.d1, b.t, fb, b.f.d1);
  }
  // A value within a few units in the last place of the target is the
  // root: a further step would move it by its rounding.
  const double within = 4 * EPSILON * (std::fabs(target) + slack);
  const auto less_target = [&](double t) {
    const Jet j = line(t, false);
    const double d = j.v - target;
    return ValueSlope{std::fabs(d) <= within ? 0.0 : d, j.d1};
  };
  return crossing(less_target, a.t, fa, b.t, fb, guess);
}

// turn_between for a line in y over a stretch of y that spans more than a
// factor of 4, from 0.1 up: far from the critical point such lines level
// off like 1 / y, so that y h'(y) is the better function for Newton's
// method, taken in l = ln(y / a) + 1 (at least 1, so that the relative
// tolerance is one on y too).
template <class Line>
double turn_in_log(const Line& line, const Point& a, const Point& b) {
  const double shift = 1 - std::log(a.t);
  const double l_b = std::log(b.t) + shift;
  // At y: y h' and its slope in l, y h' + y^2 h''.
  const auto slope_at = [](double y, const Jet& j) {
    return ValueSlope{y * j.d1, y * j.d1 + y * y * j.d2};
  };
  const ValueSlope at_a = slope_at(a.t, a.f);
  const ValueSlope at_b = slope_at(b.t, b.f);
  const double guess = start_between(1, at_a.value, at_a.slope, l_b, at_b.value, at_b.slope);
  const auto slope = [&](double l) {
    const double y = std::exp(l - shift);
    return slope_at(y, line(y, true));
  };
  const double l = turning_point(slope, 1, at_a.value, l_b, at_b.value, guess);
  return std::clamp(std::exp(l - shift), a.t, b.t);
}

// Where the line's slope changes sign between a and b (NaN where it does
// not): Newton's method on the slope, from `guess` where that lies inside,
// else from start_between on it.
template <class Line>
double turn_between(const Line& line, Point a, Point b, bool in_log = true, double guess = NaN) {
  const bool guessed = guess > a.t && guess < b.t;
  if (in_log && !guessed) {
    narrow_towards_critical(line, a, b, [](const Point& p, const Point& q) {
      return (p.f.d1 > 0) != (q.f.d1 > 0) || q.f.d1 == 0;
    });
  }
  if (!in_log && !guessed && a.t >= 0.1 && b.t > 4 * a.t) return turn_in_log(line, a, b);
  if (!guessed) {
    guess = in_log && a.t < T_FLAT ? chord_in_y(a.t, a.f.d1, b.t, b.f.d1)
                                   : start_between(a.t, a.f.d1, a.f.d2, b.t, b.f.d1, b.f.d2);
  }
  const auto slope = [&](double t) {
    const Jet j = line(t, true);
    return ValueSlope{j.d1, j.d2};
  };
  return turning_point(slope, a.t, a.f.d1, b.t, b.f.d1, guess);
}

// Whether the line's value at p is the target to a few units of rounding.
// A target less an offset (u, h and s are the model's own values here,
// measured from the datum outside) carries the offset's rounding: `slack`
// is its size.
bool at_target(const Point& p, double target, double slack = 0) {
  return std::fabs(p.f.v - target) <= 4 * EPSILON * (std::fabs(target) + std::fabs(p.f.v) + slack);
}

// Where a root was found (t not NaN), the root taken.
template <class AtRoot>
void take(double t, const AtRoot& at_root) {
  if (!std::isnan(t)) at_root(t);
}

// Starts for the two crossings of `target` either side of `middle`, a point
// beyond the target between two that are not: those of the line's Taylor
// parabola there (at a turn, its vertex), or NaN where it has none.
std::array<double, 2> taylor_starts(const Point& middle, double target) {
  // 0.5 f'' d^2 + f' d + (f - target) = 0 for the step d from middle.
  const double c2 = 0.5 * middle.f.d2;
  const double c1 = middle.f.d1;
  const double c0 = middle.f.v - target;
  const double disc = c1 * c1 - 4 * c2 * c0;
  if (!(disc >= 0 && c2 != 0)) return {NaN, NaN};
  const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
  const double r1 = q / c2;
  const double r2 = c0 / q;
  return {middle.t + std::fmin(r1, r2), middle.t + std::fmax(r1, r2)};
}

// The crossings of `target` by the line between a and b, where its slope
// changes sign at most once: one where the ends' values lie either side of
// the target, whatever lies between; where both lie on the side the line
// turns back from, none or two, as the turn's value lies short of the
// target or beyond it, so that only then the turn is looked for. An end
// whose value lies within a few units of rounding of the target is a
// crossing, and which side of it the rounding put the end's value says
// nothing: the line's slope there says which side its values lie on just
// inside. at_root(t) takes each crossing, reach(value) each value the line
// is seen to take.
template <class Line, class AtRoot, class Reach>
void crossings(const Line& line, const Point& a, const Point& b, double target,
               const AtRoot& at_root, const Reach& reach, bool in_log = true,
               double turn_guess = NaN, double slack = 0) {
  reach(a.f.v);
  reach(b.f.v);
  const bool a_zero = at_target(a, target, slack);
  const bool b_zero = at_target(b, target, slack);
  if (a_zero) at_root(a.t);
  if (b_zero) at_root(b.t);
  // The sign of the line less the target just inside each end.
  const bool a_above = a_zero ? a.f.d1 > 0 : a.f.v > target;
  const bool b_above = b_zero ? b.f.d1 < 0 : b.f.v > target;
  if (!a_zero && !b_zero && a_above != b_above) {
    take(root_between(line, a, b, target, NaN, in_log, slack), at_root);
    return;
  }
  const bool top = a.f.d1 > 0 && b.f.d1 < 0;
  const bool bottom = a.f.d1 < 0 && b.f.d1 > 0;
  if (!(top || bottom)) return;
  if (a_above == b_above && a_above == top) return;  // the turn leads away
  // Any point where the value lies beyond the target splits the two
  // crossings: first where the search for the turn would start, then the
  // turn itself.
  const bool guessed = turn_guess > a.t && turn_guess < b.t;
  Point middle = point_of(
      line, guessed ? turn_guess : start_between(a.t, a.f.d1, a.f.d2, b.t, b.f.d1, b.f.d2));
  if ((middle.f.v > target) != top || middle.f.v == target) {
    const double turn = turn_between(line, a, b, in_log, guessed ? middle.t : NaN);
    if (std::isnan(turn)) return;
    middle = point_of(line, turn);
  }
  reach(middle.f.v);
  const bool middle_above = middle.f.v > target;
  // Starts from the Taylor parabola at the middle point (near the turn, the
  // line is about that parabola), whose two crossings of the target lie
  // either side of it.
  const std::array<double, 2> starts = taylor_starts(middle, target);
  if (!a_zero && a_above != middle_above) {
    take(root_between(line, a, middle, target, starts[0], in_log, slack), at_root);
  }
  if (!b_zero && b_above != middle_above) {
    take(root_between(line, middle, b, target, starts[1], in_log, slack), at_root);
  }
}

// The largest value of m(y) = l - cv T'/T along the curve (the entropy's
// slope at any quality is the quality's term less m, saturation_along): y
// where m' vanishes, for cv > 0.9, by Newton's method with the slope of m'
// taken across a short step, from a fit of that y to 2 % (y rises from 0 at
// cv = 0.9 to 2.313 as cv grows, close to sqrt(q) (1.55 + 0.76 q) with
// q = 1 - 0.9 / cv).
double top_of_m(double cv) {
  const auto slope_of_m = [cv](double y) {
    // -S'' at x = 1/2, which is m'.
    const SaturationJet sat = saturation_along(y);
    const PhaseJets s = phase_jets(sat, y, cv, Property::s);
    return -0.5 * (s.f.d2 + s.g.d2);
  };
  const auto f = [&](double y) {
    const double step = 1e-7 * y;
    const double here = slope_of_m(y);
    return ValueSlope{here, (slope_of_m(y + step) - here) / step};
  };
  const double q = 1 - 0.9 / cv;
  const double guess = std::sqrt(q) * (1.55 + 0.76 * q);
  const double lo = Y_CRITICAL;
  const double hi = 2.4;
  return find_root(f, lo, slope_of_m(lo), hi, slope_of_m(hi), guess, 1e-10, 100).x;
}

// y at the saturation state `sat`: F+ / F- = e^(2y) and the saturated
// volumes are B (1 + 1 / F).
double parameter_at(const Saturation& sat) {
  return 0.5 * std::log((sat.Vg - COVOLUME) / (sat.Vf - COVOLUME));
}

// The model's own value of property p (u, h or s) at the one-phase state
// (T, V), and its slope in T along the isochore.
ValueSlope isochore_value(double cv, Property p, double T, double V) {
  const double w = V - COVOLUME;
  if (p == Property::u) return {cv * T - ATTRACTION / V, cv};
  if (p == Property::h) return {(cv * T + T * V / w) - 2 * ATTRACTION / V, cv + V / w};
  return {cv * std::log(T) + std::log(Z_CRITICAL * w), cv / T};
}

// Where along the saturation curve the states of one u are mixtures: the
// y from `lo` to `hi` where uf <= u <= ug. uf falls along the line from the
// critical point's u; ug rises from it, and for all but the smallest cv
// falls again towards low T: one stretch, which starts at the critical
// point where u is above the critical point's and ug's top is above u.
struct Stretch {
  bool any;
  double lo, hi;
};

Stretch energy_mixtures(double cv, double u_own, double slack, Curve& curve) {
  // u of the saturated liquid and vapour along the line, in y: uf and ug
  // are straight in y near the critical point and level off as 1 / y far
  // from it, which Newton's method in y approaches from either side, and
  // in y a point costs one exponential less.
  const auto liquid = [cv, &curve](double y, bool second) {
    return phase_jet(curve.at(y, second).jet, cv, Property::u, false);
  };
  const auto vapour = [cv, &curve](double y, bool second) {
    return phase_jet(curve.at(y, second).jet, cv, Property::u, true);
  };
  // Starts: near the critical point uf and ug leave its u = cv - A at the
  // slopes -3/4 and 3/4 in y; far below it T ~ 27/16 / y, so that uf + 3 A ~
  // 27/16 (cv + 1) / y and ug ~ 27/16 cv / y.
  const double u_critical = cv - ATTRACTION;
  const auto start_at = [](double near, double far) {
    return std::clamp(near < 1 ? near : far, Y_CRITICAL, SATURATION_Y_HIGHEST);
  };
  const double near_end = Y_CRITICAL;
  const double far_end = SATURATION_Y_HIGHEST;
  const Point f_near = point_of(liquid, near_end);
  const Point f_far = point_of(liquid, far_end);
  // Below every saturated liquid's u there are no mixtures; within a
  // rounding of the coldest one's, that one.
  if (f_far.f.v > u_own) {
    if (!at_target(f_far, u_own, slack)) return {false, NaN, NaN};
    return {true, far_end, far_end};
  }
  double from = near_end;
  if (f_near.f.v > u_own) {
    const double guess =
        start_at((u_critical - u_own) / 0.75, 1.6875 * (cv + 1) / (u_own + 3 * ATTRACTION));
    from = root_between(liquid, f_near, f_far, u_own, guess, false, slack);
  }
  const Point g_near = point_of(vapour, near_end);
  const Point g_far = point_of(vapour, far_end);
  const double falling = start_at(NaN, 1.6875 * cv / u_own);
  double start = near_end;
  double end = far_end;
  if (g_near.f.v >= u_own) {
    // At or below the critical point's u: ug falls below it once, wherever
    // its top lies.
    if (g_far.f.v < u_own) end = root_between(vapour, g_near, g_far, u_own, falling, false, slack);
  } else {
    // Above it: mixtures only about ug's top, where that is above u.
    Point top = g_far;
    if (g_far.f.d1 < 0) top = point_of(vapour, turn_between(vapour, g_near, g_far, false));
    if (!(top.f.v >= u_own)) return {false, NaN, NaN};
    start = root_between(vapour, g_near, top, u_own, start_at((u_own - u_critical) / 0.75, NaN),
                         false, slack);
    if (g_far.f.v < u_own) end = root_between(vapour, top, g_far, u_own, falling, false, slack);
  }
  const double y = std::fmax(from, start);
  if (!(y <= end)) return {false, NaN, NaN};
  return {true, y, end};
}

// The mixture of internal energy u_own (the model's own) at y: its quality,
// and its s with its slope in y (with_s) or its volume and h with their
// first two (else).
struct EnergyMixture {
  const SaturationJet* sat;
  Jet x, V, h, s;
};

EnergyMixture energy_mixture(double cv, double u_own, const Curve::At& point, bool with_s) {
  const SaturationJet& at = point.jet;
  EnergyMixture m{};
  m.sat = &at;
  const SaturationJet& sat = at;
  const Jet uf = phase_jet(sat, cv, Property::u, false);
  const Jet ug = phase_jet(sat, cv, Property::u, true);
  // x = N / D with N = u - uf and D = ug - uf.
  const double D = ug.v - uf.v;
  const double D1 = ug.d1 - uf.d1;
  const double D2 = ug.d2 - uf.d2;
  const double rD = 1 / D;
  const double x = (u_own - uf.v) * rD;
  const double x1 = (-uf.d1 - x * D1) * rD;
  if (with_s) {
    m.x = {x, x1, NaN};
    const PhaseJets ss = phase_jets(sat, point.y, cv, Property::s);
    const Jet& sf = ss.f;
    const Jet& sg = ss.g;
    m.s = {sf.v + x * (sg.v - sf.v), (sf.d1 + x1 * (sg.v - sf.v)) + x * (sg.d1 - sf.d1), NaN};
    return m;
  }
  const double x2 = ((-uf.d2 - 2 * x1 * D1) - x * D2) * rD;
  m.x = {x, x1, x2};
  const Jet& Vf = sat.Vf;
  const Jet& Vg = sat.Vg;
  const double gap = Vg.v - Vf.v;
  const double gap1 = Vg.d1 - Vf.d1;
  m.V = {Vf.v + x * gap, (Vf.d1 + x1 * gap) + x * gap1,
         ((Vf.d2 + x2 * gap) + 2 * x1 * gap1) + x * (Vg.d2 - Vf.d2)};
  const Jet& P = sat.P;
  const Jet& V = m.V;
  m.h = {u_own + Z_CRITICAL * P.v * V.v, Z_CRITICAL * (P.d1 * V.v + P.v * V.d1),
         Z_CRITICAL * ((P.d2 * V.v + 2 * P.d1 * V.d1) + P.v * V.d2)};
  return m;
}

// The state of internal energy u_own at T along the line: the mixture of
// that T whose u it is, its quality from the saturated phases of
// saturation_at_temperature, as (T, u) gives it.
State energy_state(const Fluid& fluid, double u_own, const Saturation& sat) {
  const double uf = fluid.cv * sat.T - ATTRACTION / sat.Vf;
  const double ug = fluid.cv * sat.T - ATTRACTION / sat.Vg;
  // T comes from a search along the line, to some units in its last place,
  // which move a saturated phase's u by no more than a quarter of ug - uf:
  // only a quality within that of 0 or 1 asks for the roundings.
  // The T of a mixture of one u found from h or s carries the rounding
  // of both given values, near 1 where the datum's offsets are (not of the
  // model's own values, which may be far smaller): some hundred units.
  const double x = (u_own - uf) / (ug - uf);
  if (x > 0.26 && x < 0.74) return mixture_state(fluid, sat, x);
  const double tol_f = saturated_within(fluid, Property::u, sat, false, 128);
  const double tol_g = saturated_within(fluid, Property::u, sat, true, 128);
  return mixture_state(fluid, sat, quality_between(u_own, uf, ug, tol_f, tol_g));
}

// The one-phase state of internal energy u_own at V = B + w, T = (u_own + A
// / V) / cv, added where it is a stable state in the model's range;
// within a part in a billion of a saturated volume, that saturated state.
void add_energy_one_phase(const Fluid& fluid, double u_own, double w, Found& found) {
  const double V = COVOLUME + w;
  double T = (u_own + ATTRACTION / V) / fluid.cv;
  if (!(T >= SATURATION_T_LOWEST * (1 - 1e-12) && T <= STATE_T_MAX * (1 + 1e-12))) return;
  T = std::clamp(T, SATURATION_T_LOWEST, STATE_T_MAX);
  double P = (T / w - (ATTRACTION / V) / V) / Z_CRITICAL;
  Phase phase = Phase::supercritical;
  if (T < 1) {
    const Saturation sat = saturation_at_temperature(T);
    if (std::fabs(V - sat.Vf) <= 1e-9 * sat.Vf || std::fabs(V - sat.Vg) <= 1e-9 * sat.Vg) {
      found.add(energy_state(fluid, u_own, sat));
      return;
    }
    if (V >= sat.Vf && V <= sat.Vg) return;
    phase = V < sat.Vf ? Phase::liquid : Phase::vapour;
    P = phase == Phase::liquid ? std::fmax(P, sat.P) : std::fmin(P, sat.P);
  }
  if (P > STATE_P_MAX * (1 + 1e-9) || P < SATURATION_P_LOWEST * (1 - 1e-9)) return;
  P = std::clamp(P, SATURATION_P_LOWEST, STATE_P_MAX);
  found.add(one_phase_state(fluid, T, P, V, w, phase));
}

// The temperature at which the one-phase state of volume V has the value
// own of property p (u, h or s, the model's own): closed forms.
double isochore_one_phase_T(double cv, Property p, double own, double V) {
  const double w = V - COVOLUME;
  if (p == Property::u) return (own + ATTRACTION / V) / cv;
  if (p == Property::h) return (own + 2 * ATTRACTION / V) / (cv + V / w);
  return std::exp((own - std::log(Z_CRITICAL * w)) / cv);
}

// No state on the isochore of V, and the range of values of property p
// (plus `shift`, the offset of the value) from its lowest temperature to
// T_top: those of the stable state, a mixture at the lowest temperature
// where V lies in the dome there.
States isochore_range(double cv, double V, Property p, double shift, double T_top) {
  const double T_lowest = SATURATION_T_LOWEST;
  const Saturation sat = saturation_at_temperature(T_lowest);
  double lowest = isochore_value(cv, p, T_lowest, V).value;
  if (V >= sat.Vf && V <= sat.Vg) {
    const double x = (V - sat.Vf) / (sat.Vg - sat.Vf);
    lowest = (1 - x) * isochore_value(cv, p, T_lowest, sat.Vf).value +
             x * isochore_value(cv, p, T_lowest, sat.Vg).value;
  }
  Found found;
  found.reach(lowest + shift);
  found.reach(isochore_value(cv, p, T_top, V).value + shift);
  return found.result();
}

// The one-phase state (T, V) in `phase`, its pressure on that phase's side
// of the saturation pressure P_sat below the critical point; range() where
// that lies below the lowest pressure.
template <class Range>
States isochore_one_phase(const Fluid& fluid, double T, double V, Phase phase, double P_sat,
                          const Range& range) {
  double P = reduced_pressure(T, V);
  if (phase == Phase::liquid) P = std::fmax(P, P_sat);
  if (phase == Phase::vapour) P = std::fmin(P, P_sat);
  if (P < SATURATION_P_LOWEST * (1 - 1e-9)) return range();
  return one_state(
      one_phase_state(fluid, T, std::fmax(P, SATURATION_P_LOWEST), V, V - COVOLUME, phase));
}

// In t = ln y along the saturation curve, where the stable state of volume
// V has the value own of property p (u, h or s, the model's own): the
// mixture's value where V lies between the saturated volumes, the one
// phase's beyond, so that it rises with T; Newton's method from y_start.
// NaN where it has no such point.
double isochore_crossing(double cv, double V, Property p, double own, double y_start,
                         Curve& curve) {
  const auto line = [&](double t) {
    const Curve::At& c = curve.at(t, false);
    const double y = c.y;
    const SaturationJet& jet = c.jet;
    const double gap = jet.Vg.v - jet.Vf.v;
    const double x = (V - jet.Vf.v) / gap;
    if (x >= 0 && x <= 1) {
      const auto [f, g] = phase_jets(jet, y, cv, p);
      const double x1 = -(jet.Vf.d1 + x * (jet.Vg.d1 - jet.Vf.d1)) / gap;
      return ValueSlope{(f.v + x * (g.v - f.v)) - own,
                        y * ((f.d1 + x1 * (g.v - f.v)) + x * (g.d1 - f.d1))};
    }
    const ValueSlope one = isochore_value(cv, p, jet.T.v, V);
    return ValueSlope{one.value - own, y * one.slope * jet.T.d1};
  };
  const double f_near = line(T_NEAR_END).value;
  const double f_far = line(T_FAR_END).value;
  return crossing(line, T_NEAR_END, f_near, T_FAR_END, f_far, std::log(y_start));
}

// The crossings of `target` by the line of mixtures' s of one quality x >=
// 1/2, for cv > 0.9, from start to end: none or two turns, about the
// largest m at `top` (at x = 1/2 the first lies at the critical point
// itself), and the crossings on the monotonic stretches between them.
template <class Line, class AtRoot, class Reach>
void entropy_crossings(const Line& line, const Point& start, const Point& end, double target,
                       double top, const AtRoot& at_root, const Reach& reach, bool in_log,
                       double slack) {
  const Point middle = point_of(line, top);
  Point points[4] = {start};
  int count = 1;
  if (middle.f.d1 < 0) {
    for (const auto& [from, to] : {std::pair{&start, &middle}, std::pair{&middle, &end}}) {
      const double turn = turn_between(line, *from, *to, in_log);
      if (!std::isnan(turn)) points[count++] = point_of(line, turn);
    }
  }
  points[count++] = end;
  for (int i = 0; i < count; ++i) reach(points[i].f.v);
  // The line's ends a rounding from the value are states of it.
  if (at_target(start, target, slack)) at_root(start.t);
  if (at_target(end, target, slack)) at_root(end.t);
  for (int i = 0; i + 1 < count; ++i) {
    take(root_between(line, points[i], points[i + 1], target, NaN, in_log, slack), at_root);
  }
}

// Above every mixture's h - u (ZC P V).
constexpr double MIXTURE_H_LESS_U_ABOVE = 0.61;

// (u, h): in one phase the quadratic's roots, on the mixtures' stretch the
// crossings of h's line (energy_states says how).
States energy_h_states(const Fluid& fluid, double u, double value) {
  const double cv = fluid.cv;
  const double offset = offsets_of(fluid).h;
  const double u_own = u - offset;
  Found found;
  const double k = value - u;
  const double k_rest = sum_error(value, -u, k);
  const double u_rest = sum_error(u, -offset, u_own);
  double cvk = 0;
  double cvk_rest = 0;
  exact_product(cv, k, cvk, cvk_rest);
  const double a2_head = u_own - cvk;
  const double a2 =
      a2_head + ((u_rest - (cvk_rest + cv * k_rest)) + sum_error(u_own, -cvk, a2_head));
  const double a1 = (2 * COVOLUME * u_own - cv * k * COVOLUME) + ATTRACTION * (1 - cv);
  const double a0 = COVOLUME * (COVOLUME * u_own + ATTRACTION);
  const double D = a1 * a1 - 4 * a2 * a0;
  if (D >= 0) {
    const double q = -0.5 * (a1 + std::copysign(std::sqrt(D), a1));
    for (const double w : {q / a2, a0 / q}) {
      if (w > 0 && std::isfinite(w)) add_energy_one_phase(fluid, u_own, w, found);
    }
  }
  // The thinnest vapours lie closer to the ideal gas's line a2 = 0 than the
  // rounding of the given u and h, which the offsets from the datum make
  // that of numbers near 1: there the state at the lowest pressure on that
  // u, whose h is the given one to that rounding, is the state.
  if (found.count() == 0 && std::fabs(a2) <= 4 * EPSILON * cv * (std::fabs(u) + std::fabs(value))) {
    const double T = u_own / cv;
    add_energy_one_phase(fluid, u_own, T / (Z_CRITICAL * SATURATION_P_LOWEST), found);
  }
  // A mixture's h - u is ZC P V, below ZC P Vg, which is below T and at
  // most 0.6002 (at T = 0.787): past that, where the one phase has states,
  // the mixtures need not be looked at (where it has none, they give the
  // range).
  if (found.count() > 0 && k + k_rest > MIXTURE_H_LESS_U_ABOVE) return found.result();
  Curve curve(true);  // in y: energy_mixtures says why
  const Stretch mixed = energy_mixtures(cv, u_own, std::fabs(offset), curve);
  if (!mixed.any) return found.result();
  const double h_own = value - offset;
  const auto line = [&](double y, bool second) {
    return energy_mixture(cv, u_own, curve.at(y, second), false).h;
  };
  const auto at_root = [&](double t) { found.add(energy_state(fluid, u_own, curve.state(t))); };
  const auto reach = [&](double v) { found.reach(v - h_own + value); };
  crossings(line, point_of(line, mixed.lo), point_of(line, mixed.hi), h_own, at_root, reach, false,
            NaN, std::fabs(offset));
  return found.result();
}

// The states of one u in one phase, in t = ln w: s = cv ln T + ln(ZC) + t,
// T = (u_own + A / V) / cv, from the highest temperature to the lowest.
class EnergyIsentrope {
 public:
  EnergyIsentrope(const Fluid& fluid, double u_own, double s_own, double value, Found& found)
      : fluid_(fluid), u_own_(u_own), s_own_(s_own), value_(value), found_(found) {
    const double cv = fluid.cv;
    hot_ = std::log(std::fmax(ATTRACTION / (cv * STATE_T_MAX - u_own) - COVOLUME, 1e-300));
    const double cold_V =
        cv * SATURATION_T_LOWEST > u_own ? ATTRACTION / (cv * SATURATION_T_LOWEST - u_own) : 1e300;
    cold_ = std::log(cold_V - COVOLUME);
  }
  [[nodiscard]] double hot() const { return hot_; }
  [[nodiscard]] double cold() const { return cold_; }

  // s less s_own at t, and its slope.
  ValueSlope operator()(double t) const {
    const double cv = fluid_.cv;
    const double w = std::exp(t);
    const double V = COVOLUME + w;
    const double T = (u_own_ + ATTRACTION / V) / cv;
    return {(cv * std::log(T) + std::log(Z_CRITICAL * w)) - s_own_,
            1 - ATTRACTION * w / (T * V * V)};
  }

  // The state of s_own between lo and hi, added where it is one (and, with
  // stable_only, only where it is a stable state): whether it was.
  bool add_between(double lo, double hi, bool stable_only) {
    const double f_lo = (*this)(lo).value;
    const double f_hi = (*this)(hi).value;
    found_.reach(f_lo + value_);
    found_.reach(f_hi + value_);
    const double t = crossing(*this, lo, f_lo, hi, f_hi);
    if (std::isnan(t)) return false;
    const double w = std::exp(t);
    if (stable_only && !stable(w)) return false;
    add_energy_one_phase(fluid_, u_own_, w, found_);
    return true;
  }

 private:
  // Whether the state at w lies outside the saturated volumes of its T (or
  // within a part in a billion of one, where add_energy_one_phase takes it
  // as that saturated state).
  [[nodiscard]] bool stable(double w) const {
    const double V = COVOLUME + w;
    const double T = (u_own_ + ATTRACTION / V) / fluid_.cv;
    if (T >= 1) return true;
    const Saturation sat = saturation_at_temperature(std::fmax(T, SATURATION_T_LOWEST));
    return !(V > sat.Vf * (1 + 1e-9) && V < sat.Vg * (1 - 1e-9));
  }

  const Fluid& fluid_;
  double u_own_, s_own_, value_;
  Found& found_;
  double hot_ = 0, cold_ = 0;
};

// Whether f, a mixture's s less the given one at an end m of the mixtures'
// stretch, is within the rounding of a saturated state's s: the one-phase
// part beside it computes the same s another way, and the two may put it on
// opposite sides. Where the end was found from u, its T carries what the
// rounding of u moves it by along the curve, and s moves with it.
bool at_saturated_end(const Fluid& fluid, const EnergyMixture& m, double f) {
  const bool vapour = m.x.v >= 0.5;
  const Saturation sat = saturation_at_parameter(*m.sat);
  const double moved_T = saturated_within(fluid, Property::u, sat, vapour, 0) /
                         std::fabs(saturated_slope(fluid, Property::u, sat, vapour));
  const double moved_s = std::fabs(saturated_slope(fluid, Property::s, sat, vapour)) * moved_T;
  return std::fabs(f) <= saturated_within(fluid, Property::s, sat, vapour, 16) + moved_s;
}

// w at an end m of the mixtures' stretch, its quality taken as 0 or 1
// where it is a rounding beyond (Vg, 1e140 times Vf at low T, would
// magnify it).
double end_w(const EnergyMixture& m) {
  const double x = std::clamp(m.x.v, 0.0, 1.0);
  return (1 - x) * m.sat->wf + x * m.sat->wg;
}

// (u, s): in one phase where that has a stable state, else on the
// mixtures' stretch or on the one-phase part beside it (energy_states says
// how).
States energy_s_states(const Fluid& fluid, double u, double value) {
  const double cv = fluid.cv;
  const double u_own = u - offsets_of(fluid).h;
  const double s_own = own_value(fluid, Property::s, value);
  Found found;
  EnergyIsentrope one_phase(fluid, u_own, s_own, value, found);
  // The stretch of mixtures only where the one phase has no stable state:
  // its two searches are the most of the cost. Where the state found there
  // is not stable (s may turn back where the line's P is negative, between
  // the saturated volumes), it lies on the stretch or beside it.
  if (one_phase.add_between(one_phase.hot(), one_phase.cold(), true)) return found.result();
  Curve curve(true);  // in y: energy_mixtures says why
  const Stretch mixed = energy_mixtures(cv, u_own, std::fabs(offsets_of(fluid).h), curve);
  if (!mixed.any) {
    one_phase.add_between(one_phase.hot(), one_phase.cold(), false);
    return found.result();
  }
  // On the mixtures' stretch s rises with y.
  const auto line = [&](double y, bool second) {
    return energy_mixture(cv, u_own, curve.at(y, second), true).s;
  };
  // Copies: the curve keeps two points only.
  const Curve::At first_at = curve.at(mixed.lo);
  const Curve::At last_at = curve.at(mixed.hi);
  const EnergyMixture first = energy_mixture(cv, u_own, first_at, true);
  const EnergyMixture last = energy_mixture(cv, u_own, last_at, true);
  const double f_lo = first.s.v - s_own;
  const double f_hi = last.s.v - s_own;
  found.reach(f_lo + value);
  found.reach(f_hi + value);
  // The stretch's ends are saturated states where they lie inside the
  // line: where uf or ug is u.
  if (mixed.lo > Y_CRITICAL && at_saturated_end(fluid, first, f_lo)) {
    return one_state(energy_state(fluid, u_own, saturation_at_parameter(first_at.jet)));
  }
  if (mixed.hi < SATURATION_Y_HIGHEST && at_saturated_end(fluid, last, f_hi)) {
    return one_state(energy_state(fluid, u_own, saturation_at_parameter(last_at.jet)));
  }
  // An end of the stretch a rounding short of the value (the coldest
  // vapour's s, some hundreds, where the stretch reaches the lowest
  // temperature) is its state.
  const double slack = std::fabs(offsets_of(fluid).s);
  const double within = 4 * EPSILON * (std::fabs(s_own) + slack);
  if (f_lo > 0 && f_lo <= within)
    return one_state(energy_state(fluid, u_own, curve.state(mixed.lo)));
  if (f_hi < 0 && f_hi >= -within)
    return one_state(energy_state(fluid, u_own, curve.state(mixed.hi)));
  if (f_lo <= 0 && f_hi >= 0) {
    const double t =
        root_between(line, {mixed.lo, first.s}, {mixed.hi, last.s}, s_own, NaN, false, slack);
    return one_state(energy_state(fluid, u_own, curve.state(t)));
  }
  // Beside it, on the one-phase part before or after it, which ends at the
  // stretch's saturated state. Past a stretch that reaches the lowest
  // temperature there is no one-phase part.
  if (f_lo > 0) {
    one_phase.add_between(one_phase.hot(), std::log(end_w(first)), false);
  } else if (mixed.hi < SATURATION_Y_HIGHEST) {
    one_phase.add_between(std::log(end_w(last)), one_phase.cold(), false);
  }
  return found.result();
}

}  // namespace

// x with V, u, h or s: the line of mixtures of quality x along the
// saturation curve, with its turning points from the sign of its slope:
// - V: (1 - x) Vf + x Vg falls from the critical point where x < 1/2, then
//   rises (Vg grows without bound as T falls): one turn for 0 < x < 1/2,
//   which is why an isochore below V = 1 has two states of some x;
// - u and h: the saturated vapour's u and h rise from the critical point,
//   then fall towards low T; the mixture's turns once where x > 1/2;
// - s: its slope is (2x - 1) - m(y), where m rises from 0 at the critical
//   point to a largest value and falls to -1 for cv > 0.9 (for less it only
//   falls): one turn for x < 1/2 (or x = 1/2 with cv > 0.9), none or two
//   above, as the largest m exceeds 2x - 1.
// (tests/model/pairs_reference.py finds every state of these lines without
// these facts, and the tests compare.)
States quality_states(const Fluid& fluid, double x, Property p, double value) {
  const double cv = fluid.cv;
  // s and ln V grow about linearly in y far from the critical point (as
  // -cv ln T + x ln Vg, with ln Vg near 2y), and so do they near it:
  // those lines are searched in y, u and h, which level off like 1 / y far
  // from it, in t = ln y.
  const bool in_y = p == Property::s || p == Property::V;
  Curve curve(in_y);
  const double own = p == Property::V ? std::log(value) : own_value(fluid, p, value);
  // What the offset from the datum leaves of the value's rounding.
  const double slack = p == Property::V ? 0 : std::fabs(value - own);
  const auto line = [&](double t, bool second) {
    const Curve::At& c = curve.at(t, second);
    const double y = c.y;
    const SaturationJet& sat = c.jet;
    const PhaseJets phases = phase_jets(sat, y, cv, p);
    Jet j = lever(phases.f, phases.g, x);
    if (p == Property::V) {
      const double l1 = j.d1 / j.v;
      j = {std::log(j.v), l1, j.d2 / j.v - l1 * l1};
    }
    return in_y ? j : in_log(j, y);
  };
  const double near_end = in_y ? Y_CRITICAL : T_NEAR_END;
  const double far_end = in_y ? SATURATION_Y_HIGHEST : T_FAR_END;
  const Point start = point_of(line, near_end);
  const Point end = point_of(line, far_end);
  Found found;
  const auto at_root = [&](double t) {
    const Saturation sat = curve.state(t);
    found.add(p == Property::V ? mixture_state(fluid, sat, x, value)
                               : mixture_state(fluid, sat, x));
  };
  const auto reach = [&](double v) {
    found.reach(p == Property::V ? std::exp(v) : v - own + value);
  };
  if (p == Property::s && x >= 0.5 && cv > 0.9) {
    entropy_crossings(line, start, end, own, top_of_m(cv), at_root, reach, !in_y, slack);
  } else {
    // At most one turn: V's where x < 1/2, u's and h's where x > 1/2, s's
    // where x < 1/2 (or x = 1/2 above cv = 0.9); crossings() asks for it
    // only where the value needs it.
    // s turns where sf' = -2x, about y = (cv + 1) / (2x).
    const double turn_guess = p == Property::s ? (cv + 1) / (2 * x) : NaN;
    crossings(line, start, end, own, at_root, reach, !in_y, turn_guess, slack);
  }
  return found.result();
}

// V with u, h or s along the isochore: one state. The stable state's u, h
// and s rise with T there, through the two-phase region too ((du/dT)_V is
// the mixture's cv, dh = T ds + ZC V dP and P rises along the saturation
// curve), so the one-phase state whose value it is, in closed form (T from
// u, linear in T for h, from a logarithm for s), is the answer wherever it
// lies outside the saturated volumes. Where it lies between them, the
// answer is a mixture of the same V along the saturation curve: Newton's
// method in y from the one-phase state's temperature, on the stable
// state's value (the mixture's within the dome, the one phase's beyond it,
// so that it stays monotonic).
States isochore_states(const Fluid& fluid, double V, Property p, double value) {
  if (!(V > COVOLUME)) return no_states(NoState::volume_not_above_covolume);
  const double cv = fluid.cv;
  const double own = own_value(fluid, p, value);
  const double w = V - COVOLUME;
  const double T1 = isochore_one_phase_T(cv, p, own, V);
  // Where the isochore reaches the highest pressure, if below the highest T.
  const double T_top =
      std::fmin(STATE_T_MAX, w * (Z_CRITICAL * STATE_P_MAX + (ATTRACTION / V) / V));
  const double T_lowest = SATURATION_T_LOWEST;
  const auto range = [&]() { return isochore_range(cv, V, p, value - own, T_top); };
  if (!(T1 <= T_top * (1 + 1e-12))) return range();
  const double T = std::fmin(std::fmax(T1, T_lowest), T_top);
  if (T >= 1) return isochore_one_phase(fluid, T, V, Phase::supercritical, NaN, range);
  const Saturation sat = saturation_at_temperature(T);
  // A volume within what the rounding of the value moves the saturated
  // volume by, through T1 (the value's rounding over its slope in T), is
  // that saturated state.
  const ValueSlope at_T1 = isochore_value(cv, p, T, V);
  const double T1_within = SATURATED_WITHIN * rounding_of(fluid, p, T, sat.P, V, w) /
                           std::fabs(at_T1.slope) / (EPSILON * T);
  const bool at_liquid =
      std::fabs(V - sat.Vf) <= saturated_within(fluid, Property::V, sat, false, 16 + T1_within);
  const bool at_vapour =
      std::fabs(V - sat.Vg) <= saturated_within(fluid, Property::V, sat, true, 16 + T1_within);
  if (T1 >= T_lowest * (1 - 1e-12)) {
    if (at_liquid || at_vapour) return one_state(mixture_state(fluid, sat, at_liquid ? 0 : 1, V));
    if (V < sat.Vf) return isochore_one_phase(fluid, T, V, Phase::liquid, sat.P, range);
    if (V > sat.Vg) return isochore_one_phase(fluid, T, V, Phase::vapour, sat.P, range);
  } else if (!(V >= sat.Vf && V <= sat.Vg)) {
    return range();  // colder than the lowest temperature, in one phase there
  }
  // In the dome: the mixture of volume V whose value is the given one.
  Curve curve(false);
  const double t = isochore_crossing(cv, V, p, own, parameter_at(sat), curve);
  if (std::isnan(t)) return range();
  const Saturation at = curve.state(t);
  const double tol_f = saturated_within(fluid, Property::V, at, false, 16);
  const double tol_g = saturated_within(fluid, Property::V, at, true, 16);
  return one_state(mixture_state(fluid, at, quality_between(V, at.Vf, at.Vg, tol_f, tol_g), V));
}

// u with h or s: along the states of that u. In one phase T = (u_own + A /
// V) / cv; with V rising T falls, through the two-phase region too, where
// the states are the mixtures of that u (one stretch of the saturation
// curve, energy_mixtures). Along the line s rises with V (T ds = ZC P dV
// at constant u), so (u, s) has one state; h = u + ZC P V turns.
// - h: in one phase h_own = h is, with k = h - u (the offsets cancel), the
//   quadratic in w
//     (u_own - cv k) w^2 + (2 B u_own - cv k B + A (1 - cv)) w
//       + B (B u_own + A) = 0,
//   whose roots are kept where they are stable; u_own - cv k, which
//   vanishes in the ideal gas, taken exactly from u, k and the offset. On
//   the mixtures' stretch h turns at most once (a largest value), found as
//   the zero of its slope.
// - s: on the stretch, or on the one-phase part before or after it, by
//   Newton's method in y or in ln w.
States energy_states(const Fluid& fluid, double u, Property p, double value) {
  if (p == Property::h) return energy_h_states(fluid, u, value);
  return energy_s_states(fluid, u, value);
}

}  // namespace vdw
