// state --input at scale: a million lines of (T, P), of (P, h) and of (h, s),
// read and answered.
#include <benchmark/benchmark.h>

#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

#include "cli/state_input.hpp"
#include "report/saturation_table.hpp"
#include "vdw/model/state.hpp"

namespace {

// A million (T, P) lines spread over the liquid, the vapour and the
// supercritical fluid, from T = 0.3 to 3 and P = 0.01 to 5, as six-digit
// decimals; the same on every run (a fixed linear congruential sequence).
std::string million_lines() {
  std::string text = "T,P\n";
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005U + 1442695040888963407U;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  char line[64];
  for (int i = 0; i < 1'000'000; ++i) {
    const double T = 0.3 + 2.7 * next();
    const double P = 0.01 + 4.99 * next();
    const int length = std::snprintf(line, sizeof line, "%.6g,%.6g\n", T, P);
    text.append(line, static_cast<std::size_t>(length));
  }
  return text;
}

// A million lines of the pair (first, second), from the states of the same
// (T, P) sequence, a fourth of them (those below the critical temperature
// among every fourth) turned into mixtures of that T and a quality from the
// sequence, so that the two-phase region takes its share; each value as a
// ten-digit decimal, with cv 1.5 and the program's datum, as state --input
// reads it. first: P for (P, h), h for (h, s).
std::string million_lines_of(vdw::Property first) {
  const vdw::Fluid fluid = vdw::measured_from_datum(vdw::Fluid{1.5});
  const bool Ph = first == vdw::Property::P;
  std::string text = Ph ? "P,h\n" : "h,s\n";
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005U + 1442695040888963407U;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  char line[64];
  for (int i = 0; i < 1'000'000; ++i) {
    const double T = 0.3 + 2.7 * next();
    const double P = 0.01 + 4.99 * next();
    const bool mixture = i % 4 == 0 && T < 1;
    const vdw::States states =
        mixture ? vdw::states_from(fluid, vdw::Property::T, T, vdw::Property::x, next())
                : vdw::states_from(fluid, vdw::Property::T, T, vdw::Property::P, P);
    const vdw::State& st = states.states[0];
    const int length =
        std::snprintf(line, sizeof line, "%.10g,%.10g\n", Ph ? st.P : st.h, Ph ? st.h : st.s);
    text.append(line, static_cast<std::size_t>(length));
  }
  return text;
}

// What was written: its size and a checksum of its bytes, kept by a stream
// that stores nothing, so that the memory of 300 MB of output is not timed.
struct Written {
  std::uint64_t size = 0;
  std::uint64_t checksum = 0;
};

ssize_t count_write(void* cookie, const char* data, std::size_t size) {
  auto& written = *static_cast<Written*>(cookie);
  // Word by word, with the word's place: cheap beside the formatting.
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, 8);
    written.checksum += word * (written.size + i + 1);
  }
  for (; i < size; ++i) {
    written.checksum += static_cast<unsigned char>(data[i]) * (written.size + i + 1);
  }
  written.size += size;
  return static_cast<ssize_t>(size);
}

// The input's answer in `format`, as what was written.
Written answer(const std::string& input_text, vdw::TableFormat format) {
  Written written;
  std::FILE* sink = fopencookie(&written, "w", {nullptr, count_write, nullptr, nullptr});
  if (sink == nullptr) return written;
  const auto input = vdw::cli::read_state_input(input_text, 1.5, vdw::Branch::stable);
  if (const auto* rows = std::get_if<vdw::cli::StateInput>(&input)) {
    vdw::cli::write_input_states(sink, *rows, format);
  }
  std::fclose(sink);
  return written;
}

// CPU time of reading the million lines and writing every property of each
// state; the check compares what each run wrote with a direct call's.
void BM_StateInputMillion(benchmark::State& state, const std::string& input,
                          vdw::TableFormat format) {
  std::uint64_t size = 0;
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    const Written written = answer(input, format);
    size += written.size;
    checksum += written.checksum;
  }
  const Written direct = answer(input, format);
  const auto runs = static_cast<std::uint64_t>(state.iterations());
  if (size != runs * direct.size || checksum != runs * direct.checksum ||
      direct.size < std::uint64_t{1'000'000} * 100) {
    state.SkipWithError("the timed runs' output differs from a direct call's");
  }
  state.counters["lines"] = 1'000'000;
}

// (T, P) as it has always been timed, and the pairs whose states take a
// search: (P, h) along an isobar, (h, s) along an isentrope. The lines are
// made once, before the first run, and not timed.
const std::string& lines_TP() {
  static const std::string lines = million_lines();
  return lines;
}
const std::string& lines_of(vdw::Property first, vdw::Property second) {
  static const std::string Ph = million_lines_of(vdw::Property::P);
  static const std::string hs = million_lines_of(vdw::Property::h);
  return first == vdw::Property::P && second == vdw::Property::h ? Ph : hs;
}

void BM_StateInputMillion_TP(benchmark::State& state, vdw::TableFormat format) {
  BM_StateInputMillion(state, lines_TP(), format);
}
void BM_StateInputMillion_of(benchmark::State& state, vdw::Property first, vdw::Property second) {
  BM_StateInputMillion(state, lines_of(first, second), vdw::TableFormat::csv);
}

// The CPU time of the whole process: the answers are shared by two threads.
BENCHMARK_CAPTURE(BM_StateInputMillion_TP, csv, vdw::TableFormat::csv)
    ->Name("BM_StateInputMillion/csv")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StateInputMillion_TP, text, vdw::TableFormat::text)
    ->Name("BM_StateInputMillion/text")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StateInputMillion_of, Ph, vdw::Property::P, vdw::Property::h)
    ->Name("BM_StateInputMillion/Ph_csv")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StateInputMillion_of, hs, vdw::Property::h, vdw::Property::s)
    ->Name("BM_StateInputMillion/hs_csv")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
