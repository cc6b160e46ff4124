#include "cli/command_line.hpp"

#include <getopt.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/from_model.hpp"
#include "cli/read_number.hpp"
#include "vdw/model/diagram.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw::cli {

namespace {

// More rows than anyone reads, and more than fit in memory as text.
constexpr double kMaxRows = 10'000'000;

std::string quoted(std::string_view text) {
  std::string result = "'";
  result += text;
  result += '\'';
  return result;
}

// The long options that `arg` ("--name" or "--name=value") names: the one it
// spells out, or all that begin with it.
std::vector<const option*> options_named(std::string_view arg, const option options[]) {
  std::vector<const option*> matches;
  if (!arg.starts_with("--")) return matches;
  const std::string_view given = arg.substr(2, arg.find('=') - 2);
  for (const option* o = options; o->name != nullptr; ++o) {
    const std::string_view name = o->name;
    if (name == given) return {o};
    if (name.starts_with(given)) matches.push_back(o);
  }
  return matches;
}

// What went wrong at the option getopt_long just rejected with `result` ('?'
// or ':'), in the words of the GNU C library's own messages. getopt_long is
// not asked to print them: other C libraries word them differently.
std::string option_error(int result, char* const args[], const option options[]) {
  // A long option has been passed by optind when it is rejected. Within a
  // cluster of short options optind may still stand on an earlier argument,
  // and only optopt tells the option, which it leaves 0 for a long one that
  // it cannot name.
  const std::string_view arg = optind > 0 ? args[optind - 1] : "";
  const std::vector<const option*> named = options_named(arg, options);
  const bool is_long =
      arg.starts_with("--") && (optopt == 0 || (named.size() == 1 && named[0]->val == optopt));
  if (!is_long) {
    const std::string letter = quoted(std::string(1, static_cast<char>(optopt)));
    return result == ':' ? "option requires an argument -- " + letter
                         : "invalid option -- " + letter;
  }
  if (named.empty()) return "unrecognized option " + quoted(arg);
  if (named.size() > 1) {
    std::string message =
        "option " + quoted(arg.substr(0, arg.find('='))) + " is ambiguous; possibilities:";
    for (const option* o : named) {
      message += " '--";
      message += o->name;
      message += '\'';
    }
    return message;
  }
  // Told by the option, not by `result`: for an argument given to an option
  // that takes none, glibc returns '?' and MinGW-w64's getopt_long ':'.
  const std::string name = quoted(std::string("--") + named[0]->name);
  return "option " + name +
         (named[0]->has_arg == no_argument ? " doesn't allow an argument"
                                           : " requires an argument");
}

// Every value given to one option, in order: the last one counts, and each
// must be valid, so that a wrong value is never hidden by a later one.
using Given = std::vector<const char*>;

// One option of a command: its long name, its short letter (0 for none), the
// value it takes as --help names it, and what reads one value of it into
// the request being built (`Parse`), returning "" or what is wrong with it.
// A command's options are read in the order of its table, each option's
// values in the order given: an option whose value depends on another's
// comes after it.
template <class Parse>
struct CommandOption {
  std::string name;
  char letter;
  std::string takes;
  std::function<std::string(const char* text, Parse& parse)> read;
};

template <class Parse>
using OptionTable = std::vector<CommandOption<Parse>>;

// getopt_long's value for an option without a short form: beyond any
// character, by its place in the table.
constexpr int kLongOnly = 256;

// The values given to each option of `table`, by its place there, or what
// the command line asks for instead: the command's help, or a usage error.
// optind is left at the first operand.
template <class Parse>
std::variant<std::vector<Given>, Request> collect_options(int argc, char* const args[],
                                                          const OptionTable<Parse>& table,
                                                          const std::string& command) {
  std::vector<option> options;
  std::string letters = ":h";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandOption<Parse>& o = table[i];
    options.push_back({o.name.c_str(), required_argument, nullptr,
                       o.letter != 0 ? o.letter : kLongOnly + static_cast<int>(i)});
    if (o.letter != 0) (letters += o.letter) += ':';
  }
  options.push_back({"help", no_argument, nullptr, 'h'});
  options.push_back({nullptr, 0, nullptr, 0});
  std::vector<Given> given(table.size());
  for (int c = 0; (c = getopt_long(argc, args, letters.c_str(), options.data(), nullptr)) != -1;) {
    if (c == 'h') return ShowHelp{command};
    std::size_t index = c >= kLongOnly ? static_cast<std::size_t>(c - kLongOnly) : table.size();
    for (std::size_t i = 0; c < kLongOnly && i < table.size(); ++i) {
      if (table[i].letter != 0 && table[i].letter == c) index = i;
    }
    if (index >= table.size()) return UsageError{option_error(c, args, options.data()), command};
    given[index].push_back(optarg);
  }
  return given;
}

// Reads every value given, option by option in the order of `table`;
// returns "" or what is wrong with the first value that is wrong.
template <class Parse>
std::string read_options(const OptionTable<Parse>& table, const std::vector<Given>& given,
                         Parse& parse) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (const char* text : given[i]) {
      if (std::string why = table[i].read(text, parse); !why.empty()) return why;
    }
  }
  return "";
}

template <class Parse>
std::vector<OptionUsage> usage_of(const OptionTable<Parse>& table) {
  std::vector<OptionUsage> usage;
  for (const CommandOption<Parse>& o : table) usage.push_back({o.name, o.letter, o.takes});
  return usage;
}

// Reads the value of --format; returns "" or what is wrong with it.
std::string check_format(const char* text, TableFormat& format) {
  const struct {
    std::string_view name;
    TableFormat format;
  } formats[] = {
      {"text", TableFormat::text}, {"csv", TableFormat::csv}, {"json", TableFormat::json}};
  for (const auto& f : formats) {
    if (text == f.name) {
      format = f.format;
      return "";
    }
  }
  return "invalid format " + quoted(text) + ": choose text, csv or json";
}

// Reads the value of --cv, the ideal gas's heat capacity at constant volume
// in R; returns "" or what is wrong with it, in the model's words.
std::string read_cv(const char* text, double& cv) {
  std::string what = "invalid heat capacity " + quoted(text);
  if (const auto why = number_error(text, cv)) return what + *why;
  const bool above = CV_BOUNDS.lowest_included ? cv >= CV_BOUNDS.lowest : cv > CV_BOUNDS.lowest;
  const bool below = CV_BOUNDS.highest_included ? cv <= CV_BOUNDS.highest : cv < CV_BOUNDS.highest;
  if (!above || !below) return what + ": " + describe(Refusal{NoState::fluid_not_valid});
  return "";
}

// Reads a value of `property` given to an option that names it with
// `value_name`, as the model's pairs take it: P as typed_pressure reads it,
// within bounds_of(property); returns "" or what is wrong, in the model's
// words.
std::string read_given(std::string_view text, Property property, const char* value_name,
                       std::string_view in, double& value) {
  std::string what = std::string("invalid ") + value_name + " " + quoted(text);
  what += in;
  if (const auto why = number_error(text, value)) return what + *why;
  if (property == Property::P) value = typed_pressure(value);
  if (const NoState reason = check_given(property, value); reason != NoState::ok) {
    return what + ": " + describe(Refusal{reason, property, property});
  }
  return "";
}

// The table command's request as its options are read.
struct TableParse {
  TableCommand table;
  bool by_given = false;
  // The last --from, --to and --step given, or null.
  const char* from = nullptr;
  const char* to = nullptr;
  const char* step = nullptr;
};

// Checks one bound of a saturation table: the curve from
// SATURATION_T_LOWEST (or the pressure there) up to 1, the critical point;
// returns "" or what is wrong with it.
std::string check_bound(const char* text, TableVariable by, double& value) {
  const bool by_T = by == TableVariable::temperature;
  std::string what = (by_T ? "invalid temperature " : "invalid pressure ") + quoted(text);
  if (const auto why = number_error(text, value)) return what + *why;
  if (!by_T) value = typed_pressure(value);
  if (by_T && value < SATURATION_T_LOWEST) {
    return what + ": the table starts at T = " + printed_bound(SATURATION_T_LOWEST);
  }
  if (!by_T && value < SATURATION_P_LOWEST) {
    return what + ": the table starts at P = " + printed_bound(SATURATION_P_LOWEST) +
           ", the saturation pressure at T = " + printed_bound(SATURATION_T_LOWEST);
  }
  if (value > 1) return what + ": above 1, the critical point";
  return "";
}

// Checks a temperature or pressure of a row, or of the line the rows go along.
std::string check_row_value(const TableParse& parse, const char* text, double& value) {
  const TableCommand& table = parse.table;
  if (!table.line) return check_bound(text, table.by, value);
  // Along an isotherm the rows step through pressure, along an isobar
  // through temperature.
  const bool pressure = table.line->fixed == 'T';
  return read_given(text, pressure ? Property::P : Property::T,
                    pressure ? "pressure" : "temperature", "", value);
}

std::string check_step(const char* text, double& value) {
  if (const auto why = number_error(text, value)) return "invalid step " + quoted(text) + *why;
  if (value <= 0) return "invalid step " + quoted(text) + ": it must be positive";
  return "";
}

// Reads the value of --isotherm (`fixed` 'T') or --isobar ('P').
std::string read_table_line(const char* text, char fixed, TableParse& parse) {
  if (parse.by_given || (parse.table.line && parse.table.line->fixed != fixed)) {
    return "give one of --by, --isotherm and --isobar";
  }
  const bool pressure = fixed == 'P';
  double value = 0;
  std::string why = read_given(text, pressure ? Property::P : Property::T,
                               pressure ? "pressure" : "temperature", "", value);
  if (why.empty()) parse.table.line = StateLine{fixed, value};
  return why;
}

// A bound of the rows (--from, --to), checked against the line or the
// saturation curve, which the options before it have fixed.
std::string read_row_bound(const char* text, const char*& bound, TableParse& parse) {
  double value = 0;
  bound = text;
  return check_row_value(parse, text, value);
}

const OptionTable<TableParse>& table_options() {
  static const OptionTable<TableParse> options = {
      {"by", 0, "VAR",
       [](const char* text, TableParse& p) {
         p.by_given = true;
         if (std::strcmp(text, "temperature") == 0) {
           p.table.by = TableVariable::temperature;
         } else if (std::strcmp(text, "pressure") == 0) {
           p.table.by = TableVariable::pressure;
         } else {
           return "invalid variable " + quoted(text) + ": choose temperature or pressure";
         }
         return std::string();
       }},
      {"isotherm", 0, "T",
       [](const char* text, TableParse& p) { return read_table_line(text, 'T', p); }},
      {"isobar", 0, "P",
       [](const char* text, TableParse& p) { return read_table_line(text, 'P', p); }},
      {"from", 0, "VALUE",
       [](const char* text, TableParse& p) { return read_row_bound(text, p.from, p); }},
      {"to", 0, "VALUE",
       [](const char* text, TableParse& p) { return read_row_bound(text, p.to, p); }},
      {"step", 0, "STEP",
       [](const char* text, TableParse& p) {
         double value = 0;
         p.step = text;
         return check_step(text, value);
       }},
      {"format", 0, "FMT",
       [](const char* text, TableParse& p) { return check_format(text, p.table.format); }},
      {"cv", 0, "C", [](const char* text, TableParse& p) { return read_cv(text, p.table.cv); }},
  };
  return options;
}

// The rows: --from, --to and --step as read, or their defaults; returns ""
// or what is wrong.
std::string read_table_rows(TableParse& parse) {
  TableCommand& table = parse.table;
  const bool along = table.line.has_value();
  const bool rows_by_T = along ? table.line->fixed == 'P' : table.by == TableVariable::temperature;
  const char* from_text = parse.from != nullptr ? parse.from
                          : along               ? "0.1"
                          : rows_by_T           ? "0.5"
                                                : "0.05";
  const char* to_text = parse.to != nullptr ? parse.to : along ? (rows_by_T ? "1.5" : "2") : "1";
  const char* step_text = parse.step != nullptr ? parse.step
                          : along               ? "0.1"
                          : rows_by_T           ? "0.01"
                                                : "0.05";
  double from = 0;
  double to = 0;
  double step = 0;
  if (std::string why = check_row_value(parse, from_text, from); !why.empty()) return why;
  if (std::string why = check_row_value(parse, to_text, to); !why.empty()) return why;
  if (std::string why = check_step(step_text, step); !why.empty()) return why;
  if (from > to) return std::string("--from ") + from_text + " lies above --to " + to_text;
  if (even_step_count(from, to, step) > kMaxRows) {
    return "invalid step " + quoted(step_text) + ": more than 10000000 rows";
  }
  table.steps = even_steps(from, to, step);
  return "";
}

// `table [OPTION]...`, with args[0] the command's name.
Request parse_table(int argc, char* const args[]) {
  auto given = collect_options(argc, args, table_options(), "table");
  if (auto* request = std::get_if<Request>(&given)) return *request;
  if (optind < argc) return UsageError{"extra operand " + quoted(args[optind]), "table"};
  TableParse parse;
  std::string why = read_options(table_options(), std::get<std::vector<Given>>(given), parse);
  if (why.empty()) why = read_table_rows(parse);
  if (!why.empty()) return UsageError{why, "table"};
  return parse.table;
}

// The pairs that take a branch, as a user reads them: "T with P, V, u, h or
// s, and P with V".
std::string branch_pairs() {
  std::string text;
  char first = 0;
  std::string seconds;
  const auto flush = [&text, &first, &seconds] {
    if (first == 0) return;
    if (!text.empty()) text += ", and ";
    text += first;
    text += " with ";
    text += letters_listed(seconds, "or");
  };
  for (const PairInfo& pair : PAIRS) {
    if (!pair.branches) continue;
    if (property_letter(pair.first) != first) {
      flush();
      first = property_letter(pair.first);
      seconds.clear();
    }
    seconds += property_letter(pair.second);
  }
  flush();
  return text;
}

// Reads one NAME=VALUE of `state`; returns "" or what is wrong with it.
std::string read_property(const char* text, StateCommand::Given& given) {
  const std::string_view typed = text;
  const std::size_t equals = typed.find('=');
  const std::string_view name = typed.substr(0, equals);
  if (name.size() != 1 || !pair_property(name[0])) {
    return "unknown property " + quoted(name) + " in " + quoted(typed) + ": choose " +
           letters_listed(pair_letters(), "or");
  }
  const std::string_view number = typed.substr(equals + 1);
  if (const auto why = number_error(number, given.value)) {
    if (why->empty()) return "invalid number " + quoted(number) + " in " + quoted(typed);
    return "number " + quoted(number) + " in " + quoted(typed) + " is out of range";
  }
  if (name[0] == 'P') given.value = typed_pressure(given.value);
  given.name = name[0];
  given.typed = typed;
  return "";
}

const OptionTable<StateCommand>& state_options() {
  static const OptionTable<StateCommand> options = {
      {"branch", 0, "B",
       [](const char* text, StateCommand& state) {
         const std::string_view name = text;
         if (name == "liquid") {
           state.branch = Branch::liquid;
         } else if (name == "vapour") {
           state.branch = Branch::vapour;
         } else {
           return "invalid branch " + quoted(text) + ": choose liquid or vapour";
         }
         return std::string();
       }},
      {"input", 0, "FILE",
       [](const char* text, StateCommand& state) {
         state.input = text;
         return *text == '\0' ? std::string("the input file name is empty") : std::string();
       }},
      {"format", 0, "FMT",
       [](const char* text, StateCommand& state) { return check_format(text, state.format); }},
      {"cv", 0, "C", [](const char* text, StateCommand& state) { return read_cv(text, state.cv); }},
  };
  return options;
}

// The two NAME=VALUE operands of `state`, from args[first]; returns "" or
// what is wrong with them.
std::string read_pair(int argc, char* const args[], int first, StateCommand& state) {
  // Each operand is NAME=VALUE: one without its '=' ("state T 0.9 P 0.5")
  // is told how to write it before it is counted.
  for (int i = first; i < argc; ++i) {
    if (std::strchr(args[i], '=') == nullptr) {
      return "invalid property " + quoted(args[i]) + ": write it as NAME=VALUE, as in T=0.9";
    }
  }
  if (argc - first < 2) {
    return "missing operand: give two of " + letters_listed(pair_letters(), "and") +
           ", as in T=0.9 P=0.5";
  }
  if (argc - first > 2) return "extra operand " + quoted(args[first + 2]);
  StateCommand::Given given[2];
  for (int i = 0; i < 2; ++i) {
    if (std::string why = read_property(args[first + i], given[i]); !why.empty()) return why;
  }
  if (given[0].name == given[1].name) return std::string(1, given[0].name) + " is given twice";
  const PairInfo* pair = pair_of(*pair_property(given[0].name), *pair_property(given[1].name));
  if (pair == nullptr) {
    return std::string("no state from ") + given[0].name + " and " + given[1].name;
  }
  if (state.branch != Branch::stable && !pair->branches) {
    return std::string("no branch for ") + given[0].name + " and " + given[1].name +
           ": --branch takes " + branch_pairs();
  }
  // In the order of the model's table: T before P, P before V.
  const bool in_order = property_letter(pair->first) == given[0].name;
  state.first = given[in_order ? 0 : 1];
  state.second = given[in_order ? 1 : 0];
  return "";
}

// `state [OPTION]... NAME=VALUE NAME=VALUE`, with args[0] the command's name.
Request parse_state(int argc, char* const args[]) {
  auto given = collect_options(argc, args, state_options(), "state");
  if (auto* request = std::get_if<Request>(&given)) return *request;
  StateCommand state;
  std::string why = read_options(state_options(), std::get<std::vector<Given>>(given), state);
  if (why.empty() && !state.input.empty() && optind < argc) {
    why = "extra operand " + quoted(args[optind]) + ": --input gives the states";
  }
  if (why.empty() && state.input.empty()) why = read_pair(argc, args, optind, state);
  if (!why.empty()) return UsageError{why, "state"};
  return state;
}

// A list as a user would write one, for each DiagramList.
constexpr std::array<const char*, DIAGRAM_LISTS.size()> kListExamples = {
    "0.6,0.8,1.2", "0.1,0.2,0.5", "0.1,0.5,0.9", "0.5,1,2", "1,2,3", "1,2,3"};

// Reads the comma-separated values of `list` from `text`, each in full as
// number_error reads a number; returns "" or what is wrong with the first
// value that is wrong.
std::string read_list(std::string_view text, const DiagramListInfo& list,
                      std::vector<double>& values) {
  if (text.empty()) {
    return std::string("empty list for --") + list.name +
           ": give values separated by commas, as in " +
           kListExamples[static_cast<std::size_t>(list.list)];
  }
  values.clear();
  // The whole list is named too where it holds more than the value.
  const std::string in = text.find(',') == std::string_view::npos ? "" : " in " + quoted(text);
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    double value = 0;
    if (std::string why = read_given(text.substr(start, comma - start), list.quantity,
                                     list.value_name, in, value);
        !why.empty()) {
      return why;
    }
    values.push_back(value);
    if (comma == std::string_view::npos) return "";
    start = comma + 1;
  }
}

// The chart command's request as its options are read: whether any option
// asks for a diagram rather than the chart of old.
struct ChartParse {
  ChartCommand chart;
  bool diagram_asked = false;
};

const OptionTable<ChartParse>& chart_options() {
  static const OptionTable<ChartParse> options = [] {
    OptionTable<ChartParse> table = {
        {"diagram", 0, "NAME", [](const char* text, ChartParse& p) {
           p.diagram_asked = true;
           p.chart.diagram = diagram_named(text);
           if (p.chart.diagram) return std::string();
           std::string names;
           for (const DiagramInfo& d : DIAGRAMS) {
             if (!names.empty()) names += d.diagram == DIAGRAMS.back().diagram ? " or " : ", ";
             names += d.name;
           }
           return "invalid diagram " + quoted(text) + ": choose " + names;
         }}};
    // The lists of isolines, as the model's diagrams take them; each is
    // drawn only where its diagram (hs unless one is named) reads its values.
    for (const DiagramListInfo& list : DIAGRAM_LISTS) {
      table.push_back({list.name, 0, "LIST", [&list](const char* text, ChartParse& p) {
                         p.diagram_asked = true;
                         const Diagram diagram = p.chart.diagram.value_or(Diagram::hs);
                         if (!diagram_draws(diagram, list.list)) {
                           return "--" + describe(DiagramRefusal{DiagramProblem::list_not_drawn,
                                                                 diagram, list.list});
                         }
                         std::vector<double>& values =
                             p.chart.lists[static_cast<std::size_t>(list.list)].emplace();
                         return read_list(text, list, values);
                       }});
    }
    // The chart of old has no heat capacity to choose: --cv asks for a
    // diagram too.
    table.push_back({"cv", 0, "C", [](const char* text, ChartParse& p) {
                       p.diagram_asked = true;
                       return read_cv(text, p.chart.cv);
                     }});
    table.push_back({"output", 'o', "FILE", [](const char* text, ChartParse& p) {
                       p.chart.output = text;
                       return *text == '\0' ? std::string("the output file name is empty")
                                            : std::string();
                     }});
    return table;
  }();
  return options;
}

// `chart [OPTION]...`, with args[0] the command's name.
Request parse_chart(int argc, char* const args[]) {
  auto given = collect_options(argc, args, chart_options(), "chart");
  if (auto* request = std::get_if<Request>(&given)) return *request;
  if (optind < argc) return UsageError{"extra operand " + quoted(args[optind]), "chart"};
  ChartParse parse;
  if (std::string why = read_options(chart_options(), std::get<std::vector<Given>>(given), parse);
      !why.empty()) {
    return UsageError{why, "chart"};
  }
  ChartCommand& chart = parse.chart;
  if (parse.diagram_asked && !chart.diagram) chart.diagram = Diagram::hs;
  // A diagram's data never goes to Mollier.csv by default, where it would
  // replace a chart of the old format that other programs read.
  if (chart.output.empty()) {
    chart.output = chart.diagram ? std::string("diagram-") + diagram_name(*chart.diagram) + ".csv"
                                 : "Mollier.csv";
  }
  return chart;
}

}  // namespace

std::vector<OptionUsage> command_options(std::string_view command) {
  if (command == "table") return usage_of(table_options());
  if (command == "state") return usage_of(state_options());
  if (command == "chart") return usage_of(chart_options());
  return {};
}

Request parse_command_line(int argc, char* const argv[]) {
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // A copy of the pointers, which getopt_long permutes.
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  // Reported here, in the same words on every platform.
  opterr = 0;
  // 0 starts getopt_long afresh, in the GNU C library and in MinGW-w64's.
  optind = 0;
  // '+': the options before the command are the program's; the command's own
  // follow it.
  for (int c = 0; (c = getopt_long(argc, args.data(), "+:hV", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'h':
        // "--help table" asks for the command's help, as "table --help" does.
        for (const char* command : {"table", "state", "chart"}) {
          if (optind < argc && std::strcmp(args[optind], command) == 0) return ShowHelp{command};
        }
        return ShowHelp{};
      case 'V':
        return ShowVersion{};
      default:
        return UsageError{option_error(c, args.data(), kOptions), ""};
    }
  }
  if (optind >= argc) return BareRun{};
  const int command_at = optind;
  const std::string_view command = args[command_at];
  optind = 0;
  if (command == "table") return parse_table(argc - command_at, args.data() + command_at);
  if (command == "state") return parse_state(argc - command_at, args.data() + command_at);
  if (command == "chart") return parse_chart(argc - command_at, args.data() + command_at);
  return UsageError{"unrecognized command " + quoted(command), ""};
}

}  // namespace vdw::cli
