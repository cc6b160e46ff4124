// One function per request; each returns the exit status.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/from_model.hpp"
#include "cli/state_input.hpp"
#include "cli/usage.hpp"
#include "platform/file_replace.hpp"
#include "report/bare_model.hpp"
#include "report/diagram.hpp"
#include "report/mollier_chart.hpp"
#include "report/saturation_table.hpp"
#include "report/state_report.hpp"
#include "report/text_output.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw::cli {

namespace {

void report_failure(std::string_view what, const char* reason) {
  std::fprintf(stderr, "vdw-thermo: %.*s: %s\n", static_cast<int>(what.size()), what.data(),
               reason);
}

// Flushes standard output; returns 0 if everything written to it arrived, or
// an errno: `earlier` where a write failed before and only the stream's error
// flag tells.
int standard_output_error(bool stdout_closed, int earlier = EIO) {
  if (stdout_closed) return EBADF;
  if (std::fflush(stdout) != 0) return errno;
  if (std::ferror(stdout) != 0) return earlier;
  return 0;
}

// The status of a run whose own writes to standard output gave `error`
// (0 for none): a failure is reported once, with the first reason known.
int finish(int error, bool stdout_closed) {
  if (error == 0) error = standard_output_error(stdout_closed);
  if (error == 0) return 0;
  report_failure("write error", std::strerror(error));
  return 1;
}

int print_text(std::string_view text, bool stdout_closed) {
  return finish(write_text(stdout, text), stdout_closed);
}

// The bare run's chart file, in the current directory.
constexpr const char* kMollierFile = "Mollier.csv";

int run_bare(bool stdout_closed) {
  int status = 0;
  // The table goes out before the chart is made, so that a run ended while it
  // writes the chart keeps it. A failed write leaves only the stream's error
  // flag, and errno its reason until the chart's system calls change it.
  const int write_error = write_text(stdout, bare_saturation_table());
  const int table_error =
      standard_output_error(stdout_closed, write_error != 0 ? write_error : EIO);
  std::fputs("creating Mollier chart\n", stdout);
  const std::string error = replace_file(kMollierFile, mollier_chart_text(bare::table_offsets()));
  if (!error.empty()) {
    report_failure(std::string("cannot write ") + kMollierFile, error.c_str());
    status = 1;
  }
  // Reported at the end: a failing standard output does not keep the chart
  // from being written.
  return finish(table_error, stdout_closed) != 0 ? 1 : status;
}

int run_state_line_table(const TableCommand& table, bool stdout_closed);

int run_table(const TableCommand& table, bool stdout_closed) {
  if (table.line) return run_state_line_table(table, stdout_closed);
  return finish(
      write_saturation_table(stdout, Fluid{table.cv}, table.steps, table.by, table.format),
      stdout_closed);
}

// Where a line below the critical point crosses the saturation curve: the
// stepped value there (the saturation pressure of an isotherm, the
// saturation temperature of an isobar) and the ends of the two-phase
// region on the line, x = 0 and 1, in the order the rows meet them: vapour
// first along an isotherm (rows over rising P), liquid first along an
// isobar. They are the model's states on the line itself, so that the
// line's own T or P stays as given.
struct Crossing {
  double at = NAN;  // NaN where the line does not cross
  State first{}, second{};
  const char* first_name = "";
  const char* second_name = "";
};

Crossing crossing_of(const Fluid& fluid, const StateLine& line) {
  Crossing crossing;
  const bool isotherm = line.fixed == 'T';
  const Property fixed = isotherm ? Property::T : Property::P;
  const StateResult liquid = state_from(fluid, fixed, line.value, Property::x, 0);
  const StateResult vapour = state_from(fluid, fixed, line.value, Property::x, 1);
  if (liquid.problem.reason != NoState::ok || vapour.problem.reason != NoState::ok) {
    return crossing;
  }
  crossing.at = isotherm ? liquid.state.P : liquid.state.T;
  crossing.first = isotherm ? vapour.state : liquid.state;
  crossing.second = isotherm ? liquid.state : vapour.state;
  crossing.first_name = isotherm ? "saturated vapour" : "saturated liquid";
  crossing.second_name = isotherm ? "saturated liquid" : "saturated vapour";
  return crossing;
}

// A table of states along an isotherm (rows over P) or an isobar (rows over
// T), with a row for each state and one with its reason where there is none.
// Where the line crosses the saturation curve between two rows (or on one),
// the saturated vapour and liquid come between them, so that the table does
// not jump from one phase to the other without them.
int run_state_line_table(const TableCommand& table, bool stdout_closed) {
  const Fluid fluid{table.cv};
  const StateTable layout{table.format, false, true};
  const bool isotherm = table.line->fixed == 'T';
  const Property fixed = isotherm ? Property::T : Property::P;
  const Property stepped = isotherm ? Property::P : Property::T;
  const Crossing crossing = crossing_of(fluid, *table.line);
  bool crossed = std::isnan(crossing.at);
  constexpr std::size_t kChunk = 1 << 16;
  std::string text;
  append_state_table_header(text, layout);
  bool first = true;
  for (std::int64_t i = 0; i < table.steps.count; ++i) {
    const double value = step_value(table.steps, i);
    const States states = states_from(fluid, fixed, table.line->value, stepped, value);
    // A row within rounding of the saturation curve has no state of its
    // own: the saturated phases stand in its place.
    const bool on_curve = states.count == 0 && states.problem.reason == NoState::on_saturation_line;
    if (!crossed && (on_curve || value >= crossing.at)) {
      crossed = true;
      if (on_curve || i > 0) {
        append_state_table_row(text, layout, i + 1, crossing.first, "", first, crossing.first_name);
        append_state_table_row(text, layout, i + 1, crossing.second, "", false,
                               crossing.second_name);
        first = false;
      }
      if (on_curve) continue;
    }
    if (states.count == 0) {
      append_state_table_row(text, layout, i + 1, states.states[0], describe(states.problem),
                             first);
      first = false;
    }
    for (int k = 0; k < states.count; ++k) {
      append_state_table_row(text, layout, i + 1, states.states[static_cast<std::size_t>(k)], "",
                             first);
      first = false;
    }
    if (text.size() >= kChunk) {
      if (const int error = write_text(stdout, text); error != 0) {
        return finish(error, stdout_closed);
      }
      text.clear();
    }
  }
  append_state_table_end(text, layout);
  return finish(write_text(stdout, text), stdout_closed);
}

int report_usage_error(const UsageError& usage);

int run_state_input(const StateCommand& state, bool stdout_closed) {
  const bool standard_input = state.input == "-";
  const std::string name = standard_input ? "standard input" : state.input;
  std::FILE* in = standard_input ? stdin : std::fopen(state.input.c_str(), "rb");
  if (in == nullptr) {
    report_failure("cannot read " + name, std::strerror(errno));
    return 1;
  }
  const InputRun run = answer_state_input(in, stdout, state.cv, state.branch, state.format);
  if (!standard_input) std::fclose(in);
  if (!run.header_error.empty())
    return report_usage_error({name + ": " + run.header_error, "state"});
  // Reading stopped where writing failed: the counts would tell only part.
  if (finish(run.write_error, stdout_closed) != 0) return 1;
  if (run.read_error != 0) report_failure("cannot read " + name, std::strerror(run.read_error));
  const std::string lines = std::to_string(run.lines);
  if (run.malformed.count > 0) {
    std::fprintf(stderr, "vdw-thermo: %s: %lld of %s lines malformed: %s (%s)\n", name.c_str(),
                 static_cast<long long>(run.malformed.count), lines.c_str(),
                 run.malformed.listed().c_str(), run.first_malformed.c_str());
  }
  if (run.no_state.count > 0) {
    std::fprintf(stderr, "vdw-thermo: no state on %lld of %s lines: %s\n",
                 static_cast<long long>(run.no_state.count), lines.c_str(),
                 run.no_state.listed().c_str());
  }
  return run.read_error != 0 || run.malformed.count > 0 || run.no_state.count > 0 ? 1 : 0;
}

int run_state(const StateCommand& state, bool stdout_closed) {
  if (!state.input.empty()) return run_state_input(state, stdout_closed);
  // h and s are given, and printed, from the datum (vdw/model/fluid.hpp).
  const Fluid fluid{state.cv};
  const States states =
      states_from(fluid, *pair_property(state.first.name), state.first.value,
                  *pair_property(state.second.name), state.second.value, state.branch);
  if (states.count == 0) {
    std::fprintf(stderr, "vdw-thermo: no state with %s and %s: %s\n", state.first.typed.c_str(),
                 state.second.typed.c_str(), describe(states.problem).c_str());
    return 2;
  }
  const std::span<const State> found(states.states.data(), static_cast<std::size_t>(states.count));
  return finish(write_text(stdout, states_text(fluid, found, state.format)), stdout_closed);
}

int run_chart(const ChartCommand& chart, bool stdout_closed) {
  std::string text;
  if (chart.diagram) {
    // The diagram's own isolines wherever no list replaces them.
    DiagramLines lines = default_diagram_lines(*chart.diagram);
    for (const DiagramListInfo& list : DIAGRAM_LISTS) {
      const auto& given = chart.lists[static_cast<std::size_t>(list.list)];
      if (given) lines.*list.values = *given;
    }
    const DiagramCurves curves = diagram_curves(Fluid{chart.cv}, *chart.diagram, lines);
    // The parser has checked every list, so this is the model's word where
    // it would refuse them after all.
    if (curves.problem.reason != DiagramProblem::ok) {
      return report_usage_error({describe(curves.problem), "chart"});
    }
    text = diagram_text(*chart.diagram, curves.curves);
  } else {
    // The bare run's chart, measured as the bare run measures it.
    text = mollier_chart_text(bare::table_offsets());
  }
  if (chart.output == "-") return finish(write_text(stdout, text), stdout_closed);
  if (const std::string error = replace_file(chart.output.c_str(), text); !error.empty()) {
    report_failure("cannot write " + chart.output, error.c_str());
    return 1;
  }
  return finish(0, stdout_closed);
}

int report_usage_error(const UsageError& usage) {
  std::fprintf(stderr, "vdw-thermo: %s\n", usage.message.c_str());
  const std::string command = usage.command.empty() ? "" : " " + usage.command;
  std::fprintf(stderr, "Try 'vdw-thermo%s --help' for more information.\n", command.c_str());
  return 2;
}

}  // namespace

int run(const Request& request, bool stdout_closed) {
  struct Runner {
    bool stdout_closed;
    int operator()(const BareRun& /*bare*/) const { return run_bare(stdout_closed); }
    int operator()(const ShowHelp& help) const {
      return print_text(help_text(help.command), stdout_closed);
    }
    int operator()(const ShowVersion& /*version*/) const {
      return print_text(version_text(), stdout_closed);
    }
    int operator()(const TableCommand& table) const { return run_table(table, stdout_closed); }
    int operator()(const StateCommand& state) const { return run_state(state, stdout_closed); }
    int operator()(const ChartCommand& chart) const { return run_chart(chart, stdout_closed); }
    int operator()(const UsageError& usage) const { return report_usage_error(usage); }
  };
  return std::visit(Runner{stdout_closed}, request);
}

}  // namespace vdw::cli
