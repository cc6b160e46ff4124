// Run with: build/release/bench/vdw_bench
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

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

// Every benchmark adds up what each iteration produced and, once the timing
// is over, compares the sum with the one that direct calls give for the same
// inputs: a loop that the compiler reduced, or that formatted values it never
// stored, ends in an error ("ERROR OCCURRED" in the output, which the bench
// test looks for) instead of a time.

// A formatted number's share of a checksum: its length and its last
// character, cheap enough to add up inside the timed loop.
std::uint64_t share(std::string_view text) {
  return text.size() * 256 + (text.empty() ? 0 : static_cast<unsigned char>(text.back()));
}

// The checksum of the state's iterations over `values` taken in turn, each
// formatted by `format` (a direct call, outside the timing).
template <typename Format>
std::uint64_t expected_checksum(const benchmark::State& state, std::span<const double> values,
                                Format format) {
  const auto iterations = static_cast<std::uint64_t>(state.iterations());
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint64_t times =
        iterations / values.size() + (i < iterations % values.size() ? 1 : 0);
    sum += times * share(format(values[i]));
  }
  return sum;
}

void check_work(benchmark::State& state, std::uint64_t checksum, std::uint64_t expected) {
  if (checksum != expected) {
    state.SkipWithError("the checksum of the timed loop differs from the direct calls'");
  }
}

// One number formatted by printf, cycling through `values`.
void BM_Snprintf(benchmark::State& state, const char* format, std::span<const double> values) {
  char text[64];
  std::size_t i = 0;
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    const int length = std::snprintf(text, sizeof text, format, values[i++ % values.size()]);
    benchmark::DoNotOptimize(text);
    checksum += share(std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0));
  }
  check_work(state, checksum, expected_checksum(state, values, [format](double value) {
               std::array<char, 64> direct{};
               const int length = std::snprintf(direct.data(), direct.size(), format, value);
               return std::string(direct.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
             }));
}
BENCHMARK_CAPTURE(BM_Snprintf, fixed_6_4, "%6.4lf", std::span(kTableValues));
BENCHMARK_CAPTURE(BM_Snprintf, general, "%G", std::span(kChartValues));

// The same numbers the other way.
void BM_AppendFixed(benchmark::State& state) {
  std::string text;
  std::size_t i = 0;
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    text.clear();
    vdw::append_fixed(text, kTableValues[i++ % std::size(kTableValues)], 6, 4);
    benchmark::DoNotOptimize(text.data());
    checksum += share(text);
  }
  check_work(state, checksum, expected_checksum(state, kTableValues, [](double value) {
               std::string direct;
               vdw::append_fixed(direct, value, 6, 4);
               return direct;
             }));
}
BENCHMARK(BM_AppendFixed);

void BM_AppendGeneral(benchmark::State& state) {
  std::string text;
  std::size_t i = 0;
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    text.clear();
    vdw::append_general(text, kChartValues[i++ % std::size(kChartValues)]);
    benchmark::DoNotOptimize(text.data());
    checksum += share(text);
  }
  check_work(state, checksum, expected_checksum(state, kChartValues, [](double value) {
               std::string direct;
               vdw::append_general(direct, value);
               return direct;
             }));
}
BENCHMARK(BM_AppendGeneral);

// Both reports, formatted in full into memory: what a run costs without the
// file system's part. The table goes through a stream over a buffer, rewound
// for each run; returns its size.
std::uint64_t both_reports(std::FILE* table_sink, std::string& chart) {
  std::rewind(table_sink);
  const std::string table = vdw::bare_saturation_table();
  std::fwrite(table.data(), 1, table.size(), table_sink);
  chart.clear();
  vdw::append_mollier_chart(chart, vdw::bare::table_offsets());
  return static_cast<std::uint64_t>(std::ftell(table_sink));
}

void BM_WholeRun(benchmark::State& state) {
  static std::array<char, 16384> buffer{};
  std::FILE* sink = fmemopen(buffer.data(), buffer.size(), "w");
  if (sink == nullptr) {
    state.SkipWithError("cannot open a stream over memory");
    return;
  }
  std::uint64_t checksum = 0;
  std::string chart;
  for (auto _ : state) checksum += both_reports(sink, chart) + chart.size();

  // Every run's size, and the last run's reports byte for byte.
  std::fflush(sink);
  const std::string table(buffer.data(), static_cast<std::size_t>(std::ftell(sink)));
  std::string direct_chart;
  const std::uint64_t direct_table_size = both_reports(sink, direct_chart);
  std::fflush(sink);
  const bool same =
      table == std::string_view(buffer.data(), direct_table_size) && chart == direct_chart;
  std::fclose(sink);
  if (!same) state.SkipWithError("the timed loop's reports differ from a direct call's");
  check_work(
      state, checksum,
      static_cast<std::uint64_t>(state.iterations()) * (direct_table_size + direct_chart.size()));
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMicrosecond);

}  // namespace
