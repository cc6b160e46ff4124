// The loops that the Python package runs over NumPy arrays, in C++: one
// million saturation states from temperatures, a million states from
// (T, P) and, for each of the 21 pairs, 100,000 states, each written into
// rows of fields as the package hands them back. python/bench/bench.py times
// the package on the same inputs and sets the two side by side.
//
// After the timed loops the rows must equal, bit for bit, what direct calls
// give: a loop the compiler had shortened would not give them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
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
void state_rows(const vdw::Fluid& fluid, vdw::Property first, vdw::Property second,
                const std::vector<double>& a, const std::vector<double>& b,
                std::vector<double>& rows, std::vector<std::uint8_t>& phase,
                std::vector<std::uint8_t>& problem) {
  const std::size_t n = a.size();
  std::vector<std::uint8_t> count(n);
  std::vector<double> lowest(n);
  std::vector<double> highest(n);
  for (std::size_t i = 0; i < n; ++i) {
    const vdw::States found = vdw::states_from(fluid, first, a[i], second, b[i]);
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
    state_rows(fluid, vdw::Property::T, vdw::Property::P, T, P, rows, phase, problem);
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

// For each of the 21 pairs, 100,000 states: every other one from a grid of
// 250 by 200 (T, P) from (0.5, 0.01) to (2, 2), the others mixtures from a
// grid of 250 by 200 (T, x) from (0.3, 0) to (0.99, 1); each pair's inputs
// are those states' two values. bench.py makes the same states through the
// package.
constexpr std::size_t kPairCount = 100'000;

std::vector<vdw::State> pair_sample(const vdw::Fluid& fluid) {
  std::vector<vdw::State> sample(kPairCount);
  for (std::size_t i = 0; i < kPairCount; ++i) {
    const std::size_t j = i / 2;  // the integer quotient is meant
    const auto column = static_cast<double>(j % 250);
    const std::size_t row_index = j / 250;  // the integer quotient is meant
    const auto row = static_cast<double>(row_index);
    const vdw::States found =
        i % 2 == 0 ? vdw::states_from(fluid, vdw::Property::T, 0.5 + 1.5 * (column / 249),
                                      vdw::Property::P, 0.01 + 1.99 * (row / 199))
                   : vdw::states_from(fluid, vdw::Property::T, 0.3 + 0.69 * (column / 249),
                                      vdw::Property::x, row / 199);
    sample[i] = found.states[0];
  }
  return sample;
}

double value_of(const vdw::State& st, vdw::Property p) {
  switch (p) {
    case vdw::Property::T:
      return st.T;
    case vdw::Property::P:
      return st.P;
    case vdw::Property::V:
      return st.V;
    case vdw::Property::u:
      return st.u;
    case vdw::Property::h:
      return st.h;
    case vdw::Property::s:
      return st.s;
    default:
      return st.x;
  }
}

void BM_ArrayPair(benchmark::State& state, vdw::Property first, vdw::Property second) {
  const vdw::Fluid fluid{};
  static const std::vector<vdw::State> sample = pair_sample(fluid);
  std::vector<double> a(kPairCount);
  std::vector<double> b(kPairCount);
  for (std::size_t i = 0; i < kPairCount; ++i) {
    a[i] = value_of(sample[i], first);
    b[i] = value_of(sample[i], second);
  }
  std::vector<double> rows(17 * kPairCount);
  std::vector<std::uint8_t> phase(kPairCount);
  std::vector<std::uint8_t> problem(kPairCount);
  for (auto _ : state) {
    state_rows(fluid, first, second, a, b, rows, phase, problem);
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(problem.data());
    benchmark::ClobberMemory();
  }
  for (std::size_t i = 0; i < kPairCount; i += 97) {
    const vdw::States found = vdw::states_from(fluid, first, a[i], second, b[i]);
    if (!(rows[2 * kPairCount + i] == found.states[0].V || found.count == 0)) {
      state.SkipWithError("the rows differ from direct calls'");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(kPairCount));
}

bool register_pairs() {
  static const char* const letters[] = {"T", "P", "V", "u", "h", "s", "g", "a", "x"};
  for (const vdw::PairInfo& pair : vdw::PAIRS) {
    const std::string name = std::string("BM_ArrayPair/") + letters[static_cast<int>(pair.first)] +
                             letters[static_cast<int>(pair.second)];
    benchmark::RegisterBenchmark(name.c_str(), BM_ArrayPair, pair.first, pair.second)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}

[[maybe_unused]] const bool pairs_registered = register_pairs();

}  // namespace
