// Processes between two states, against the closed forms of the van der
// Waals fluid and of its ideal-gas limit.
#include "vdw/model/process.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vdw/model/pairs.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {
namespace {

constexpr double kA = 9.0 / 8;  // the attraction, written out here
constexpr double kB = 1.0 / 3;  // the co-volume
constexpr double kZC = 3.0 / 8;

const Fluid kFluid{2.5, 0.7, -0.3};

State state(double T, double P) { return state_from(kFluid, Property::T, T, Property::P, P).state; }
State mixture(double T, double x) {
  return state_from(kFluid, Property::T, T, Property::x, x).state;
}

// The first law, q - w = du, to the rounding of the largest of them.
void expect_first_law(const Process& p) {
  const double scale = std::fmax(std::fabs(p.q), std::fmax(std::fabs(p.w), std::fabs(p.du)));
  EXPECT_NEAR(p.q - p.w, p.du, 1e-12 * (1 + scale));
}

// In a thin gas each process against its closed form: for this fluid
// u = cv T - A / V (plus a constant), so along an isotherm
// w = ZC * integral of P dV = T ln((V2 - B) / (V1 - B)) + A (1/V2 - 1/V1);
// along an isochore w = 0 and q = cv dT; along an isobar of an ideal gas
// q = cp dT and w = dT; an isenthalp of an ideal gas is an isotherm, so
// q = T ln(P1 / P2); an isentrope keeps T (V - B)^(1/cv) and has q = 0.
TEST(Process, ThinGasAgainstClosedForms) {
  const double cv = kFluid.cv;
  const State a = state(2.0, 1e-10);
  const State b = state(3.0, 1e-12);
  {
    SCOPED_TRACE("isothermal");
    const Process p = process(kFluid, ProcessKind::isothermal, a, b);
    ASSERT_EQ(p.problem.reason, ProcessProblem::ok);
    const State& end = p.points.back();
    EXPECT_EQ(end.T, a.T);
    EXPECT_NEAR(end.P, b.P, 1e-12 * b.P);
    const double w = a.T * std::log((end.V - kB) / (a.V - kB)) + kA * (1 / end.V - 1 / a.V);
    const double du = kA * (1 / a.V - 1 / end.V);
    EXPECT_NEAR(p.w, w, 1e-12 * std::fabs(w));
    EXPECT_NEAR(p.q, w + du, 1e-12 * std::fabs(w));
    expect_first_law(p);
  }
  {
    SCOPED_TRACE("isochoric");
    const Process p = process(kFluid, ProcessKind::isochoric, a, b);
    ASSERT_EQ(p.problem.reason, ProcessProblem::ok);
    EXPECT_EQ(p.points.back().T, b.T);
    EXPECT_EQ(p.points.back().V, a.V);
    EXPECT_EQ(p.w, 0);
    EXPECT_NEAR(p.q, cv * (b.T - a.T), 1e-13);
    expect_first_law(p);
  }
  {
    SCOPED_TRACE("isobaric");
    const Process p = process(kFluid, ProcessKind::isobaric, a, b);
    ASSERT_EQ(p.problem.reason, ProcessProblem::ok);
    EXPECT_NEAR(p.points.back().T, b.T, 1e-12);
    // The departures from the ideal gas are of order P / T, 1e-10 here.
    EXPECT_NEAR(p.q, (cv + 1) * (b.T - a.T), 1e-9);
    EXPECT_NEAR(p.w, b.T - a.T, 1e-9);
    expect_first_law(p);
  }
  {
    SCOPED_TRACE("isenthalpic");
    const Process p = process(kFluid, ProcessKind::isenthalpic, a, b);
    ASSERT_EQ(p.problem.reason, ProcessProblem::ok);
    EXPECT_NEAR(p.points.back().h, a.h, 1e-12);
    EXPECT_NEAR(p.q, a.T * std::log(a.P / b.P), 1e-8);
    expect_first_law(p);
  }
  {
    SCOPED_TRACE("isentropic");
    const Process p = process(kFluid, ProcessKind::isentropic, a, b);
    ASSERT_EQ(p.problem.reason, ProcessProblem::ok);
    EXPECT_EQ(p.q, 0);
    const double invariant = a.T * std::pow(a.V - kB, 1 / cv);
    for (const State& point : p.points) {
      EXPECT_NEAR(point.T * std::pow(point.V - kB, 1 / cv), invariant, 1e-12 * invariant);
    }
    const State& end = p.points.back();
    EXPECT_NEAR(p.w, -(cv * (end.T - a.T) - kA * (1 / end.V - 1 / a.V)), 1e-12);
    expect_first_law(p);
  }
}

// Through the two-phase region and across its edges: each path holds its
// property at every state, ends where its kind says (B's pressure or
// temperature), keeps the first law, and its heat lies between what the
// path's lowest and highest temperature give it: q = integral of T ds.
// The value of `p` in `state`: a process's held property.
double value_of(const State& state, Property p) {
  switch (p) {
    case Property::s:
      return state.s;
    case Property::h:
      return state.h;
    case Property::P:
      return state.P;
    case Property::T:
      return state.T;
    default:
      return state.V;
  }
}

// A path from a to b of `info`'s kind: its property held at every state,
// ending where the kind says, its heat between what its lowest and highest
// temperature give it; whether it goes through the dome.
bool expect_path(const ProcessInfo& info, const State& a, const State& b) {
  const Process p = process(kFluid, info.kind, a, b, 201);
  EXPECT_EQ(p.problem.reason, ProcessProblem::ok) << describe(p.problem);
  if (p.points.size() != 201U) {
    ADD_FAILURE() << p.points.size() << " points";
    return false;
  }
  double T_low = p.points.front().T;
  double T_high = T_low;
  bool wet = false;
  const double held = value_of(a, info.held);
  for (const State& point : p.points) {
    T_low = std::fmin(T_low, point.T);
    T_high = std::fmax(T_high, point.T);
    wet = wet || point.phase == Phase::two_phase;
    EXPECT_NEAR(value_of(point, info.held), held, 1e-11) << "at T = " << point.T;
  }
  const State& end = p.points.back();
  const double b_end = value_of(b, info.ends_at);
  EXPECT_NEAR(value_of(end, info.ends_at), b_end, 1e-12 * b_end);
  EXPECT_EQ(p.dh, end.h - p.points.front().h);
  expect_first_law(p);
  EXPECT_GE(p.q, std::fmin(T_low * p.ds, T_high * p.ds) - 1e-9);
  EXPECT_LE(p.q, std::fmax(T_low * p.ds, T_high * p.ds) + 1e-9);
  return wet;
}

TEST(Process, PathsHoldTheirPropertyThroughTheDome) {
  const struct {
    const char* what;
    State a, b;
  } pairs[] = {
      {"liquid to wet vapour", state(0.8, 0.9), mixture(0.7, 0.6)},
      {"vapour to liquid", state(0.95, 0.5), state(0.85, 0.9)},
      {"wet to supercritical", mixture(0.9, 0.3), state(1.5, 2.0)},
  };
  for (const auto& pair : pairs) {
    for (const ProcessInfo& info : PROCESSES) {
      SCOPED_TRACE(::testing::Message() << pair.what << ", " << info.name);
      const bool wet = expect_path(info, pair.a, pair.b);
      if (info.kind == ProcessKind::isothermal) {
        EXPECT_TRUE(wet) << "the path crosses the dome";
      }
    }
  }
}

// No path: an end on the saturation curve, a stretch without states, a
// metastable end; each with its words.
TEST(Process, SaysWhyThereIsNoPath) {
  const Saturation sat = saturation_at_temperature(0.8);
  const State liquid = state(0.8, 0.9);
  const State at_sat_P = state(0.95, sat.P);
  const State metastable =
      state_from(kFluid, Property::T, 0.9, Property::P, 0.6, Branch::liquid).state;
  const struct {
    ProcessKind kind;
    State a, b;
    ProcessProblem reason;
    const char* words;
  } cases[] = {
      {ProcessKind::isothermal, liquid, at_sat_P, ProcessProblem::end_on_saturation_line,
       "the second state's pressure is the first's saturation pressure"},
      {ProcessKind::isobaric, state(0.9, sat.P), state(0.8, 0.1),
       ProcessProblem::end_on_saturation_line,
       "the second state's temperature is the first's saturation temperature"},
      // Compressed from 1e5 to a millionfold pressure, a gas would reach
      // 5e6, beyond the model's hottest states.
      {ProcessKind::isentropic, state(1e5, 1), state(2, STATE_P_MAX), ProcessProblem::leaves_states,
       "the process leaves the model's states: its temperature would lie above T = 1e6, where "
       "the model's states end"},
      {ProcessKind::isochoric, metastable, liquid, ProcessProblem::state_not_valid,
       "a process runs between two stable states"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(process_info(c.kind).name);
    const Process p = process(kFluid, c.kind, c.a, c.b);
    EXPECT_EQ(p.problem.reason, c.reason);
    EXPECT_TRUE(p.points.empty());
    EXPECT_TRUE(std::isnan(p.q) && std::isnan(p.w));
    EXPECT_EQ(describe(p.problem), c.words);
  }
  EXPECT_EQ(process_named("isochoric"), ProcessKind::isochoric);
  EXPECT_FALSE(process_named("adiabatic").has_value());
}

}  // namespace
}  // namespace vdw
