// The program's command line: what a user asked for, parsed and checked in
// full before anything is written, and the run of it.
#pragma once

#include <string>
#include <variant>

#include "report/saturation_table.hpp"

namespace vdw::cli {

// No arguments: the table on standard output, then the chart in Mollier.csv.
struct BareRun {};

// --help, of the program or of one command.
struct ShowHelp {
  std::string command;  // "" for the program's own
};

struct ShowVersion {};

struct TableCommand {
  EvenSteps temperatures;
  TableFormat format = TableFormat::text;
};

struct ChartCommand {
  std::string output = "Mollier.csv";  // "-" for standard output
};

// A command line that asks for nothing the program does: nothing is written.
struct UsageError {
  std::string message;
  std::string command;  // whose --help to suggest; "" for the program's
};

using Request =
    std::variant<BareRun, ShowHelp, ShowVersion, TableCommand, ChartCommand, UsageError>;

// Reads the arguments of main (argv[0] is not looked at).
Request parse_command_line(int argc, char* const argv[]);

// Carries out `request` and returns the exit status: 0 when everything was
// written, 1 when output failed, 2 for a usage error. `stdout_closed` tells
// that standard output was closed when the program started.
int run(const Request& request, bool stdout_closed);

}  // namespace vdw::cli
