// The model's benchmarks, in the same program as the reports' (vdw_bench).
//
// Each cycles through a fixed set of arguments, the same set for the
// functions it compares, and sums what the calls return. After the timed
// loop the sum must equal, bit for bit, the same sum of results got by
// direct calls: a loop the compiler had shortened, or calls it had moved out
// of it, would not give it. A benchmark whose sum differs reports an error
// instead of a time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "report/bare_model.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace {

// Runs `call` on each argument in turn for as long as the benchmark wants,
// then checks the sum of its results.
template <class Argument, class Call>
void cycle(benchmark::State& state, const std::vector<Argument>& arguments, Call call) {
  std::vector<double> direct;
  direct.reserve(arguments.size());
  for (const Argument& x : arguments) direct.push_back(call(x));

  double sum = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    double result = call(arguments[i]);
    benchmark::DoNotOptimize(result);
    sum += result;
    if (++i == arguments.size()) i = 0;
  }

  double expected = 0;
  i = 0;
  for (benchmark::IterationCount n = 0; n < state.iterations(); ++n) {
    expected += direct[i];
    if (++i == arguments.size()) i = 0;
  }
  if (!(sum == expected)) state.SkipWithError("the timed calls' results differ from direct calls'");
  state.counters["arguments"] = static_cast<double>(arguments.size());
}

// The chart's temperatures, 0.50 to 0.98: where saturation_state works.
std::vector<double> chart_temperatures() {
  std::vector<double> T(25);
  for (std::size_t i = 0; i < T.size(); ++i) T[i] = 0.5 + 0.02 * static_cast<double>(i);
  return T;
}

// Log-spaced from the lowest temperature to 0.9999, and their pressures.
std::vector<double> all_temperatures() {
  std::vector<double> T(64);
  for (std::size_t i = 0; i < T.size(); ++i)
    T[i] = 0.01 * std::pow(99.99, static_cast<double>(i) / 63);
  return T;
}

std::vector<double> pressures_of(const std::vector<double>& temperatures) {
  std::vector<double> P;
  P.reserve(temperatures.size());
  for (const double T : temperatures) P.push_back(vdw::saturation_at_temperature(T).P);
  return P;
}

double sum_of(const vdw::Saturation& s) { return ((s.T + s.P) + s.Vf) + s.Vg; }

// The cubics in Z that saturation_state solves near its final trial
// pressure at the chart's temperatures: three real roots each.
void BM_SolveCubic(benchmark::State& state) {
  std::vector<vdw::bare::CubicCoefficients> cubics;
  for (const double T : chart_temperatures()) {
    const double P = vdw::saturation_at_temperature(T).P;
    cubics.push_back({(-27 * P * P * 0.001953125) / T / T / T, (P * 27 * 0.015625) / T / T,
                      -((P * 0.125) / T + 1)});
  }
  cycle(state, cubics, [](const vdw::bare::CubicCoefficients& cubic) {
    vdw::bare::CubicRoots roots;
    const int count = vdw::bare::solve_cubic(cubic, roots);
    return ((count + roots.root[0].re) + roots.root[1].re) + roots.root[2].re;
  });
}
BENCHMARK(BM_SolveCubic);

void BM_SaturationState(benchmark::State& state) {
  const std::vector<double> T = chart_temperatures();
  cycle(state, T, [](double t) {
    double P = 0;
    double Vf = 0;
    double Vg = 0;
    vdw::bare::saturation_state(t, P, Vf, Vg);
    return (P + Vf) + Vg;
  });
}
BENCHMARK(BM_SaturationState)->Unit(benchmark::kMicrosecond);

void BM_SaturationAtTemperature(benchmark::State& state) {
  const std::vector<double> T = state.range(0) != 0 ? all_temperatures() : chart_temperatures();
  cycle(state, T, [](double t) { return sum_of(vdw::saturation_at_temperature(t)); });
}
BENCHMARK(BM_SaturationAtTemperature)->ArgName("all")->Arg(0)->Arg(1);

void BM_SaturationAtPressure(benchmark::State& state) {
  const std::vector<double> P =
      pressures_of(state.range(0) != 0 ? all_temperatures() : chart_temperatures());
  cycle(state, P, [](double p) { return sum_of(vdw::saturation_at_pressure(p)); });
}
BENCHMARK(BM_SaturationAtPressure)->ArgName("all")->Arg(0)->Arg(1);

// The monatomic gas, measured from the ideal gas.
constexpr vdw::Fluid kFluid{};

// States across the liquid, the two-phase region, the vapour and the
// supercritical region, and each function timed on the pairs they give.
std::vector<vdw::State> states() {
  std::vector<vdw::State> all;
  for (const double T : {0.3, 0.6, 0.9, 0.99, 1.2, 3.0}) {
    for (const double P : {0.001, 0.1, 0.5, 0.95, 2.0})
      all.push_back(vdw::state_from(kFluid, vdw::Property::T, T, vdw::Property::P, P).state);
  }
  for (const double T : {0.3, 0.6, 0.9, 0.99})
    all.push_back(vdw::state_from(kFluid, vdw::Property::T, T, vdw::Property::x, 0.4).state);
  return all;
}

// A pair without a state (two-phase (T, P)) counts by its reason: its NaNs
// would make every sum differ.
double sum_of(const vdw::StateResult& r) {
  if (r.problem.reason != vdw::NoState::ok) return static_cast<double>(r.problem.reason);
  const vdw::State& s = r.state;
  return (((s.T + s.P) + s.V) + s.h) + s.s;
}

void BM_State(benchmark::State& state, vdw::Property first, vdw::Property second) {
  const auto field = [](vdw::Property p) {
    using P = vdw::Property;
    return p == P::T   ? &vdw::State::T
           : p == P::P ? &vdw::State::P
           : p == P::V ? &vdw::State::V
           : p == P::h ? &vdw::State::h
                       : &vdw::State::s;
  };
  const auto a = field(first);
  const auto b = field(second);
  cycle(state, states(), [=](const vdw::State& s) {
    return sum_of(vdw::state_from(kFluid, first, s.*a, second, s.*b));
  });
}
BENCHMARK_CAPTURE(BM_State, TP, vdw::Property::T, vdw::Property::P);
BENCHMARK_CAPTURE(BM_State, TV, vdw::Property::T, vdw::Property::V);
BENCHMARK_CAPTURE(BM_State, Ph, vdw::Property::P, vdw::Property::h);
BENCHMARK_CAPTURE(BM_State, Ps, vdw::Property::P, vdw::Property::s);
BENCHMARK_CAPTURE(BM_State, hs, vdw::Property::h, vdw::Property::s);

}  // namespace
