// Run with: build/release/bench/vdw_bench
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>

#include "report/mollier_chart.hpp"
#include "report/number_format.hpp"
#include "report/saturation_table.hpp"
#include "vdw/model/properties.hpp"

namespace {

// Numbers as the reports print them: a table row, and chart values from the
// reference state's zero up to rounding to the largest.
constexpr double kTableValues[] = {0.5, 0.0278, 0.4068, 45.9838, 0.9584, 0.0, 3.2163, 0.0, 6.4326};
constexpr double kChartValues[] = {-0.387376, 0.733574, 2.80499, 2.29908,   -4.44089e-16, 6.43257,
                                   3.21629,   8.95812,  5.99442, 0.0123456, 1.06551e-05,  100.25};

// One number formatted by printf, cycling through `values`.
void BM_Snprintf(benchmark::State& state, const char* format, std::span<const double> values) {
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, format, values[i++ % values.size()]));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK_CAPTURE(BM_Snprintf, fixed_6_4, "%6.4lf", std::span(kTableValues));
BENCHMARK_CAPTURE(BM_Snprintf, general, "%G", std::span(kChartValues));

// The same numbers the other way.
void BM_AppendFixed(benchmark::State& state) {
  std::string text;
  std::size_t i = 0;
  for (auto _ : state) {
    text.clear();
    vdw::append_fixed(text, kTableValues[i++ % std::size(kTableValues)], 6, 4);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_AppendFixed);

void BM_AppendGeneral(benchmark::State& state) {
  std::string text;
  std::size_t i = 0;
  for (auto _ : state) {
    text.clear();
    vdw::append_general(text, kChartValues[i++ % std::size(kChartValues)]);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_AppendGeneral);

// Both reports, formatted in full, to /dev/null: what a run costs without
// the file system's part.
void BM_WholeRun(benchmark::State& state) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  for (auto _ : state) {
    vdw::h_ref = 0.0;
    vdw::s_ref = 0.0;
    vdw::print_saturation_table(sink);
    std::string chart;
    vdw::write_mollier_points(chart);
    std::fwrite(chart.data(), 1, chart.size(), sink);
  }
  std::fclose(sink);
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMicrosecond);

}  // namespace
