// One function per request; each returns the exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/command_line.hpp"
#include "cli/usage.hpp"
#include "platform/file_replace.hpp"
#include "report/bare_model.hpp"
#include "report/diagram.hpp"
#include "report/mollier_chart.hpp"
#include "report/saturation_table.hpp"
#include "report/state_report.hpp"
#include "report/text_output.hpp"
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

// The fluid whose heat capacity is cv, measured from the program's datum.
Fluid program_fluid(double cv) { return measured_from_datum(Fluid{cv}); }

int run_table(const TableCommand& table, bool stdout_closed) {
  return finish(
      write_saturation_table(stdout, program_fluid(table.cv), table.steps, table.by, table.format),
      stdout_closed);
}

StateResult state_from(const Fluid& fluid, const StateCommand& state) {
  const double a = state.first.value;
  const double b = state.second.value;
  switch (state.first.name) {
    case 'T':
      if (state.second.name == 'P') return state_from_TP(fluid, a, b);
      if (state.second.name == 'V') return state_from_TV(fluid, a, b);
      return state_from_Tx(fluid, a, b);
    case 'P':
      if (state.second.name == 'x') return state_from_Px(fluid, a, b);
      if (state.second.name == 'h') return state_from_Ph(fluid, a, b);
      return state_from_Ps(fluid, a, b);
    default:
      return state_from_hs(fluid, a, b);
  }
}

// Why the given pair fixes no single state, in a user's words.
std::string why_no_state(NoState problem, const StateCommand& state) {
  const bool T_given = state.first.name == 'T';
  const bool P_given = state.first.name == 'P' || state.second.name == 'P';
  switch (problem) {
    case NoState::none:
      break;
    case NoState::not_finite:
      return "a value is not a finite number";
    case NoState::temperature_below_lowest:
      return T_given ? "T must be at least 0.01"
                     : "its temperature would lie below T = 0.01, where the model's states end";
    case NoState::temperature_above_highest:
      return T_given ? "T must be at most 1e6"
                     : "its temperature would lie above T = 1e6, where the model's states end";
    case NoState::pressure_not_positive:
      return "P must be positive";
    case NoState::pressure_below_lowest:
      return P_given ? "P must be at least 7.17e-146, the saturation pressure at T = 0.01"
                     : "its pressure would lie below 7.17e-146, the saturation pressure at "
                       "T = 0.01, where the model's states end";
    case NoState::pressure_above_highest:
      return P_given ? "P must be at most 1e6"
                     : "its pressure would lie above P = 1e6, where the model's states end";
    case NoState::volume_not_above_covolume:
      return "V must exceed 1/3";
    case NoState::quality_outside_0_1:
      return "x must lie between 0 and 1";
    case NoState::no_two_phases_at_temperature:
      return "no two phases at or above the critical temperature, T = 1";
    case NoState::no_two_phases_at_pressure:
      return "no two phases at or above the critical pressure, P = 1";
    case NoState::on_saturation_line:
      return "T and P lie on the saturation line, where the volume is not fixed (give x)";
    case NoState::h_below_lowest_at_pressure:
      return "h lies below the lowest enthalpy at that pressure";
    case NoState::s_below_lowest_at_pressure:
      return "s lies below the lowest entropy at that pressure";
    case NoState::h_below_lowest_at_entropy:
      return "h lies below the lowest enthalpy at that entropy";
    case NoState::fluid_not_valid:
      return "cv must be a positive number";
    case NoState::mechanically_unstable:
      return "the state lies between the spinodals, where the fluid is mechanically unstable";
    case NoState::beyond_spinodal:
      return "the state lies beyond the spinodal, where the branch ends";
    case NoState::outside_range:
      return "the second value lies outside the range it takes at the first";
    case NoState::pair_not_supported:
      return "give two different ones of T, P, V, u, h, s and x";
    case NoState::no_branch_for_pair:
      return "a branch applies only to T with P, V, u, h or s, and to P with V";
  }
  return "";
}

int run_state(const StateCommand& state, bool stdout_closed) {
  // h and s are given, and printed, from the program's datum.
  const StateResult result = state_from(program_fluid(state.cv), state);
  if (result.problem != NoState::none) {
    std::fprintf(stderr, "vdw-thermo: no state with %s and %s: %s\n", state.first.typed.c_str(),
                 state.second.typed.c_str(), why_no_state(result.problem, state).c_str());
    return 2;
  }
  return finish(write_text(stdout, state_text(result.state, state.format)), stdout_closed);
}

int run_chart(const ChartCommand& chart, bool stdout_closed) {
  std::string text;
  if (chart.diagram) {
    // The diagram's own isolines wherever no list replaces them; measured
    // from the program's datum.
    DiagramLines lines = default_diagram_lines(*chart.diagram);
    if (chart.isotherms) lines.isotherms = *chart.isotherms;
    if (chart.isobars) lines.isobars = *chart.isobars;
    if (chart.qualities) lines.qualities = *chart.qualities;
    text = diagram_text(program_fluid(chart.cv), *chart.diagram, lines);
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
