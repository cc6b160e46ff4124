// The command line as the parser reads it, in-process, so that the Windows
// build checks its C library's getopt_long too. The cases run one after
// another in one process: each parse must start afresh.
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/usage_error_rows.hpp"

namespace vdw::cli {
namespace {

// " cv=C" for a heat capacity other than the default.
std::string cv_of(double cv) {
  std::ostringstream text;
  if (cv != 1.5) text << " cv=" << cv;
  return text.str();
}

// As std::to_string, but a tiny number with all its digits.
std::string number(double value) {
  if (value == 0 || std::fabs(value) >= 1e-6) return std::to_string(value);
  std::ostringstream text;
  text << std::setprecision(15) << value;
  return text.str();
}

// A request in a few words, to compare with a table's.
std::string describe(const Request& request) {
  struct Describer {
    std::string operator()(const BareRun& /*bare*/) const { return "bare run"; }
    std::string operator()(const ShowHelp& help) const {
      return help.command.empty() ? "help" : "help " + help.command;
    }
    std::string operator()(const ShowVersion& /*version*/) const { return "version"; }
    std::string operator()(const TableCommand& table) const {
      const EvenSteps& T = table.steps;
      const char* formats[] = {"text", "csv", "json"};
      std::ostringstream along;
      if (table.line) along << "along " << table.line->fixed << "=" << table.line->value << " ";
      return std::string("table ") + (table.by == TableVariable::pressure ? "by pressure " : "") +
             along.str() + std::to_string(T.count) + " rows " + std::to_string(step_value(T, 0)) +
             ".." + std::to_string(step_value(T, T.count - 1)) + " " +
             formats[static_cast<int>(table.format)] + cv_of(table.cv);
    }
    std::string operator()(const StateCommand& state) const {
      const char* formats[] = {"text", "csv", "json"};
      if (!state.input.empty()) {
        return "state from " + state.input + " " + formats[static_cast<int>(state.format)] +
               cv_of(state.cv);
      }
      const char* branches[] = {"", " branch=liquid", " branch=vapour"};
      return "state " + std::string(1, state.first.name) + "=" + number(state.first.value) + " " +
             std::string(1, state.second.name) + "=" + number(state.second.value) + " " +
             formats[static_cast<int>(state.format)] + cv_of(state.cv) +
             branches[static_cast<int>(state.branch)];
    }
    std::string operator()(const ChartCommand& chart) const {
      if (!chart.diagram) return "chart to " + chart.output;
      std::ostringstream text;
      text << diagram_name(*chart.diagram) << " diagram to " << chart.output;
      const char* names[] = {"isotherms", "isobars",    "qualities",
                             "isochores", "isentropes", "isenthalps"};
      for (std::size_t i = 0; i < chart.lists.size(); ++i) {
        if (!chart.lists[i]) continue;
        text << " " << names[i];
        char separator = '=';
        for (const double value : *chart.lists[i]) text << std::exchange(separator, ',') << value;
      }
      return text.str() + cv_of(chart.cv);
    }
    std::string operator()(const UsageError& usage) const {
      return "usage error" + (usage.command.empty() ? "" : " of " + usage.command) + ": " +
             usage.message;
    }
  };
  return std::visit(Describer{}, request);
}

Request parse(std::vector<std::string> words) {
  std::vector<char*> argv;
  std::string program = "/some/folder/vdw-thermo";
  argv.push_back(program.data());
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return parse_command_line(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(CommandLine, ParsesWhatUsersType) {
  const struct {
    std::vector<std::string> words;
    std::string request;
  } cases[] = {
      {{}, "bare run"},
      {{"--help"}, "help"},
      {{"-h"}, "help"},
      {{"--he"}, "help"},  // a long option may be shortened while it stays unambiguous
      {{"--version"}, "version"},
      {{"-V"}, "version"},
      {{"table", "--help"}, "help table"},
      {{"--help", "table"}, "help table"},  // the command's help, whichever comes first
      {{"-h", "chart"}, "help chart"},
      {{"--help", "frobnicate"}, "help"},
      {{"chart", "-h"}, "help chart"},
      {{"table", "--from", "0.6x", "--help"}, "help table"},  // --help wins, as GNU tools do
      {{"table"}, "table 51 rows 0.500000..1.000000 text"},
      {{"table", "--format=csv", "--from", "0.6"}, "table 41 rows 0.600000..1.000000 csv"},
      {{"table", "--to=0.99", "--step", "0.005", "--format", "json"},
       "table 99 rows 0.500000..0.990000 json"},
      {{"table", "--from", "+5e-1", "--to", "0.5"}, "table 1 rows 0.500000..0.500000 text"},
      {{"table", "--from", "0.01", "--to", "0.1"}, "table 10 rows 0.010000..0.100000 text"},
      {{"table", "--by", "pressure"}, "table by pressure 20 rows 0.050000..1.000000 text"},
      {{"table", "--by=pressure", "--from", "1e-3", "--to", "0.01", "--step", "1e-3"},
       "table by pressure 10 rows 0.001000..0.010000 text"},
      // The command's options are read afresh after the program's.
      {{"--", "table", "--from", "0.6"}, "table 41 rows 0.600000..1.000000 text"},
      {{"chart"}, "chart to Mollier.csv"},
      {{"chart", "-o", "other.csv"}, "chart to other.csv"},
      {{"chart", "-oother.csv"}, "chart to other.csv"},
      {{"chart", "--output=-"}, "chart to -"},
      // Ten million rows at most.
      {{"table", "--from", "0.9", "--to", "0.99999999", "--step", "1e-8"},
       "table 10000000 rows 0.900000..1.000000 text"},
      {{"table", "--from", "0.01", "--to", "0.50999995", "--step", "5e-8"},
       "table 10000000 rows 0.010000..0.510000 text"},
      // The lowest pressure as printed is the model's.
      {{"table", "--by", "pressure", "--from", "7.17e-146", "--to", "1e-145", "--step", "1e-146"},
       "table by pressure 3 rows 0.000000..0.000000 text"},
      // Along an isotherm the rows step through P, along an isobar through T.
      {{"table", "--isotherm", "0.9", "--from", "0.1", "--to", "2", "--step", "0.1"},
       "table along T=0.9 20 rows 0.100000..2.000000 text"},
      {{"table", "--isobar", "0.5"}, "table along P=0.5 15 rows 0.100000..1.500000 text"},
      // Two properties, in any order, given to the model's function in its own.
      {{"state", "T=0.9", "P=0.5"}, "state T=0.900000 P=0.500000 text"},
      {{"state", "--cv", "2.5", "T=0.9", "P=0.5"}, "state T=0.900000 P=0.500000 text cv=2.5"},
      {{"table", "--cv=3"}, "table 51 rows 0.500000..1.000000 text cv=3"},
      // The chart of old has no heat capacity to choose: --cv asks for a diagram.
      {{"chart", "--cv", "2.5"}, "hs diagram to diagram-hs.csv cv=2.5"},
      {{"chart", "--diagram=ts", "--cv", "1e-3"}, "ts diagram to diagram-ts.csv cv=0.001"},
      {{"state", "--cv", "0", "T=0.9", "P=0.5"},
       "usage error of state: invalid heat capacity '0': cv must be a positive number"},
      {{"table", "--cv", "-2.5"},
       "usage error of table: invalid heat capacity '-2.5': cv must be a positive number"},
      {{"chart", "--cv", "inf"}, "usage error of chart: invalid heat capacity 'inf'"},
      {{"table", "--cv"}, "usage error of table: option '--cv' requires an argument"},
      {{"state", "s=4", "--format=csv", "P=0.5"}, "state P=0.500000 s=4.000000 csv"},
      {{"state", "x=1", "T=0.6", "--format", "json"}, "state T=0.600000 x=1.000000 json"},
      {{"state", "h=-1e-1", "s=+2"}, "state h=-0.100000 s=2.000000 text"},
      {{"state", "V=2", "T=0.9"}, "state T=0.900000 V=2.000000 text"},
      // Every pair of the model's table, in its order: T before P, P before V.
      {{"state", "h=2", "T=0.9"}, "state T=0.900000 h=2.000000 text"},
      {{"state", "V=2", "P=0.5"}, "state P=0.500000 V=2.000000 text"},
      {{"state", "x=0.5", "V=2"}, "state V=2.000000 x=0.500000 text"},
      {{"state", "u=1", "h=1.5"}, "state u=1.000000 h=1.500000 text"},
      {{"state", "--branch", "liquid", "T=0.9", "P=0.6"},
       "state T=0.900000 P=0.600000 text branch=liquid"},
      {{"state", "--branch=vapour", "V=2", "P=0.5"},
       "state P=0.500000 V=2.000000 text branch=vapour"},
      // -0 is the 0 it means; a number no double holds is out of range, not malformed.
      {{"state", "T=0.9", "x=-0", "--format", "csv"}, "state T=0.900000 x=0.000000 csv"},
      // The lowest pressure as the messages print it means the model's bound.
      {{"state", "P=7.17e-146", "x=0"}, "state P=7.17274665592661e-146 x=0.000000 text"},
      {{"state", "P=7.16e-146", "x=0"}, "state P=7.16e-146 x=0.000000 text"},
      {{"state", "--input", "rows.csv"}, "state from rows.csv text"},
      {{"state", "--input=-", "--format", "csv", "--cv", "2.5"}, "state from - csv cv=2.5"},
      // Any diagram option asks for a diagram, to its own file by default.
      {{"chart", "--diagram", "ts"}, "ts diagram to diagram-ts.csv"},
      {{"chart", "--dia=pv", "-o", "-"}, "pv diagram to -"},
      {{"chart", "--isobars", "0.1,0.2,0.5"}, "hs diagram to diagram-hs.csv isobars=0.1,0.2,0.5"},
      {{"chart", "--qualities", "0.5"}, "hs diagram to diagram-hs.csv qualities=0.5"},
      {{"chart", "--isotherms", "0.7"}, "hs diagram to diagram-hs.csv isotherms=0.7"},
      {{"chart", "--isotherms=0.6,+8e-1,1.2", "--qualities", "-0,1", "--diagram", "ph", "-o",
        "x.csv"},
       "ph diagram to x.csv isotherms=0.6,0.8,1.2 qualities=0,1"},
      {{"chart", "--isotherms", "0.01,1e6", "--isobars", "7.2e-146,1e6"},
       "hs diagram to diagram-hs.csv isotherms=0.01,1e+06 isobars=7.2e-146,1e+06"},
      {{"chart", "--isobars", "0.5", "--isobars=0.2"}, "hs diagram to diagram-hs.csv isobars=0.2"},
      {{"chart", "--isobars", "x", "--help"}, "help chart"},
      {{"chart", "--diagram", "pt"}, "pt diagram to diagram-pt.csv"},
      {{"chart", "--diagram", "zp", "--isotherms", "1.2,2"},
       "zp diagram to diagram-zp.csv isotherms=1.2,2"},
      {{"chart", "--diagram", "pt", "--isochores", "0.5,2"},
       "pt diagram to diagram-pt.csv isochores=0.5,2"},
      {{"chart", "--diagram", "ph", "--isentropes", "-1,3"},
       "ph diagram to diagram-ph.csv isentropes=-1,3"},
      {{"chart", "--diagram", "ts", "--isenthalps", "2", "--isochores", "1"},
       "ts diagram to diagram-ts.csv isochores=1 isenthalps=2"},
      {{"chart", "--isobars", "7.17e-146"}, "hs diagram to diagram-hs.csv isobars=7.17275e-146"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += " " + word;
    SCOPED_TRACE("vdw-thermo" + line);
    EXPECT_EQ(describe(parse(c.words)), c.request);
  }
}

TEST(CommandLine, RefusesWhatItCannotFollow) {
  for (const test::UsageErrorRow& row : test::usage_error_rows()) {
    std::string line;
    for (const std::string& word : row.words) line += " " + word;
    SCOPED_TRACE("vdw-thermo" + line);
    EXPECT_EQ(
        describe(parse(row.words)),
        "usage error" + (row.command.empty() ? "" : " of " + row.command) + ": " + row.reason);
  }
}

}  // namespace
}  // namespace vdw::cli
