// The loops that the Python package runs over NumPy arrays, in C++: one
// million saturation states from temperatures and a million states from
// (T, P), each written into rows of fields as the package hands them back. python/bench/bench.py
// times the package on the same inputs and sets the two side by side.
//
// After the timed loops the rows must equal, bit for bit, what direct calls
// give: a loop the compiler had shortened would not give them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "report/saturation_table.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace {

constexpr std::size_t kCount = 1'000'000;

// From T = 0.01 to 0.99 in even steps; bench.py makes the same doubles.
std::vector<double> temperatures() {
  std::vector<double> T(kCount);
  for (std::size_t i = 0; i < kCount; ++i)
    T[i] = 0.01 + 0.98 * (static_cast<double>(i) / static_cast<double>(kCount - 1));
  return T;
}

void saturation_rows(const std::vector<double>& T, std::vector<double>& rows) {
  const std::size_t n = T.size();
  for (std::size_t i = 0; i < n; ++i) {
    const vdw::Saturation s = vdw::saturation_at_temperature(T[i]);
    rows[i] = s.T;
    rows[n + i] = s.P;
    rows[2 * n + i] = s.Vf;
    rows[3 * n + i] = s.Vg;
  }
}

void BM_ArraySaturation(benchmark::State& state) {
  const std::vector<double> T = temperatures();
  std::vector<double> rows(4 * kCount);
  for (auto _ : state) {
    saturation_rows(T, rows);
    benchmark::DoNotOptimize(rows.data());
    benchmark::ClobberMemory();
  }
  for (std::size_t i = 0; i < kCount; i += 997) {
    const vdw::Saturation s = vdw::saturation_at_temperature(T[i]);
    if (!(rows[kCount + i] == s.P && rows[3 * kCount + i] == s.Vg)) {
      state.SkipWithError("the rows differ from direct calls'");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(kCount));
}
BENCHMARK(BM_ArraySaturation)->Unit(benchmark::kMillisecond);

// A grid of 1000 by 1000 (T, P) from (0.5, 0.01) to (2, 2): liquid, vapour
// and supercritical states, and a few on no state; bench.py makes the same.
void grid(std::vector<double>& T, std::vector<double>& P) {
  T.resize(kCount);
  P.resize(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::size_t row = i / 1000;  // whole rows: the integer quotient is meant
    T[i] = 0.5 + 1.5 * (static_cast<double>(i % 1000) / 999);
    P[i] = 0.01 + 1.99 * (static_cast<double>(row) / 999);
  }
}

// The package's loop: every state a pair gives (the first kept), all 17 of
// its numbers, its count, and the reason and range where there is none.
void state_rows(const vdw::Fluid& fluid, const std::vector<double>& T, const std::vector<double>& P,
                std::vector<double>& rows, std::vector<std::uint8_t>& phase,
                std::vector<std::uint8_t>& problem) {
  const std::size_t n = T.size();
  std::vector<std::uint8_t> count(n);
  std::vector<double> lowest(n);
  std::vector<double> highest(n);
  for (std::size_t i = 0; i < n; ++i) {
    const vdw::States found =
        vdw::states_from(fluid, vdw::Property::T, T[i], vdw::Property::P, P[i]);
    const vdw::State& st = found.states[0];
    const double fields[] = {st.T,       st.P,       st.V,     st.u,   st.h,  st.s,
                             st.g,       st.a,       st.Z,     st.cv,  st.cp, st.w,
                             st.kappa_T, st.alpha_P, st.mu_JT, st.phi, st.x};
    for (std::size_t f = 0; f < std::size(fields); ++f) rows[f * n + i] = fields[f];
    phase[i] = static_cast<std::uint8_t>(st.phase);
    count[i] = static_cast<std::uint8_t>(found.count);
    problem[i] = static_cast<std::uint8_t>(found.problem.reason);
    lowest[i] = found.problem.lowest;
    highest[i] = found.problem.highest;
  }
  benchmark::DoNotOptimize(count.data());
  benchmark::DoNotOptimize(lowest.data());
  benchmark::DoNotOptimize(highest.data());
}

// Measured from the program's datum, like the package's default fluid.
void BM_ArrayStateTP(benchmark::State& state) {
  const vdw::Fluid fluid{};
  std::vector<double> T;
  std::vector<double> P;
  grid(T, P);
  std::vector<double> rows(17 * kCount);
  std::vector<std::uint8_t> phase(kCount);
  std::vector<std::uint8_t> problem(kCount);
  for (auto _ : state) {
    state_rows(fluid, T, P, rows, phase, problem);
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(problem.data());
    benchmark::ClobberMemory();
  }
  for (std::size_t i = 0; i < kCount; i += 997) {
    const vdw::StateResult r =
        vdw::state_from(fluid, vdw::Property::T, T[i], vdw::Property::P, P[i]);
    if (!(rows[2 * kCount + i] == r.state.V || r.problem.reason != vdw::NoState::ok)) {
      state.SkipWithError("the rows differ from direct calls'");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(kCount));
}
BENCHMARK(BM_ArrayStateTP)->Unit(benchmark::kMillisecond);

}  // namespace
