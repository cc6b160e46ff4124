// The program's command line: what a user asked for, parsed and checked in
// full before anything is written, and the run of it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/saturation_table.hpp"
#include "vdw/model/diagram.hpp"

namespace vdw::cli {

// No arguments: the table on standard output, then the chart in Mollier.csv.
struct BareRun {};

// --help, of the program or of one command.
struct ShowHelp {
  std::string command;  // "" for the program's own
};

struct ShowVersion {};

// The fixed temperature (an isotherm, rows over P) or pressure (an isobar,
// rows over T) of a table of states.
struct StateLine {
  char fixed;  // 'T' or 'P'
  double value;
};

struct TableCommand {
  EvenSteps steps;
  std::optional<StateLine> line;  // none for the saturation table
  TableVariable by = TableVariable::temperature;
  TableFormat format = TableFormat::text;
  double cv = 1.5;  // the ideal gas's heat capacity at constant volume, in R
};

// A state from two of its properties, as NAME=VALUE.
struct StateCommand {
  struct Given {
    char name;  // 'T', 'P', 'V', 'u', 'h', 's' or 'x'
    double value;
    std::string typed;  // "T=0.9", as the user wrote it
  };
  Given first;   // in the order of the model's table of pairs (PAIRS): T
  Given second;  // before P, P before V, and so on
  TableFormat format = TableFormat::text;
  double cv = 1.5;
  Branch branch = Branch::stable;
  // With --input, the file whose rows give the states ("-" for standard
  // input) in place of the two given above.
  std::string input;
};

// The Mollier chart of old, or with --diagram, --cv or any list of isolines
// a diagram's data.
struct ChartCommand {
  std::string output;              // "-" for standard output
  std::optional<Diagram> diagram;  // none for the Mollier chart of old
  // The lists given, by DiagramList; a list not given keeps the diagram's
  // own (default_diagram_lines).
  std::array<std::optional<std::vector<double>>, DIAGRAM_LISTS.size()> lists;
  double cv = 1.5;  // the diagram's; the chart of old has its own
};

// A command line that asks for nothing the program does: nothing is written.
struct UsageError {
  std::string message;
  std::string command;  // whose --help to suggest; "" for the program's
};

using Request = std::variant<BareRun, ShowHelp, ShowVersion, TableCommand, StateCommand,
                             ChartCommand, UsageError>;

// One option of a command, as its parser's table holds it: the long name,
// the short letter (0 for none) and the value it takes, as --help names it
// ("VAR" in "--by=VAR").
struct OptionUsage {
  std::string name;
  char letter;
  std::string takes;
};

// The options of `command` ("table", "state" or "chart") in the order its
// help lists them, but for --help, which every command takes.
std::vector<OptionUsage> command_options(std::string_view command);

// Reads the arguments of main (argv[0] is not looked at).
Request parse_command_line(int argc, char* const argv[]);

// Carries out `request` and returns the exit status: 0 when everything was
// written, 1 when output failed, 2 for a usage error. `stdout_closed` tells
// that standard output was closed when the program started.
int run(const Request& request, bool stdout_closed);

}  // namespace vdw::cli
