#include "cli/command_line.hpp"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/from_model.hpp"
#include "cli/read_number.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw::cli {

namespace {

// More rows than anyone reads, and more than fit in memory as text.
constexpr double kMaxRows = 10'000'000;

// Long options without a short form get values beyond any character.
enum LongOnly {
  kFrom = 256,
  kTo,
  kStep,
  kFormat,
  kBy,
  kDiagram,
  kIsotherms,
  kIsobars,
  kQualities,
  kCv,
  kIsotherm,
  kIsobar,
  kInput,
  kBranch,
  kIsochores,
  kIsentropes,
  kIsenthalps,
};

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

// Reads the value of --format.
bool read_format(std::string_view text, TableFormat& format) {
  const struct {
    std::string_view name;
    TableFormat format;
  } formats[] = {
      {"text", TableFormat::text}, {"csv", TableFormat::csv}, {"json", TableFormat::json}};
  for (const auto& f : formats) {
    if (text == f.name) {
      format = f.format;
      return true;
    }
  }
  return false;
}

// Reads the value of --cv, the ideal gas's heat capacity at constant volume
// in R; returns "" or what is wrong with it.
std::string read_cv(const char* text, double& cv) {
  std::string what = "invalid heat capacity " + quoted(text);
  if (const auto why = number_error(text, cv)) return what + *why;
  if (!(cv > 0)) return what + ": it must be positive";
  return "";
}

// Every value given to one option, in order: the last one counts, and each
// must be valid, so that a wrong value is never hidden by a later one.
using Given = std::vector<const char*>;

// The option values of `table`, as given.
struct TableArguments {
  Given by, from, to, step, format, cv, isotherm, isobar;
};

// Reads the value of --format; returns "" or what is wrong with it.
std::string check_format(const char* text, TableFormat& format) {
  if (read_format(text, format)) return "";
  return "invalid format " + quoted(text) + ": choose text, csv or json";
}

// Checks one bound of a saturation table; returns "" or what is wrong with it.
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

std::string check_temperature(double T);
std::string check_pressure(double P);

// Checks a temperature or pressure of the model's states (`pressure` tells
// which); returns "" or what is wrong with it.
std::string check_state_value(const char* text, bool pressure, double& value) {
  std::string what = (pressure ? "invalid pressure " : "invalid temperature ") + quoted(text);
  if (const auto why = number_error(text, value)) return what + *why;
  if (pressure) value = typed_pressure(value);
  if (std::string why = pressure ? check_pressure(value) : check_temperature(value); !why.empty()) {
    return what + ": " + why;
  }
  return "";
}

// Checks each value of `given` with `check`, which reads it into `value`;
// returns "" or what is wrong with the first that is wrong. `value` holds
// the last one's.
template <class Value, class Check>
std::string check_each(const Given& given, Value& value, const Check& check) {
  for (const char* text : given) {
    if (std::string why = check(text, value); !why.empty()) return why;
  }
  return "";
}

// Reads the value of --by; returns "" or what is wrong with it.
std::string check_variable(const char* text, TableVariable& by) {
  if (std::strcmp(text, "temperature") == 0) {
    by = TableVariable::temperature;
  } else if (std::strcmp(text, "pressure") == 0) {
    by = TableVariable::pressure;
  } else {
    return "invalid variable " + quoted(text) + ": choose temperature or pressure";
  }
  return "";
}

std::string check_step(const char* text, double& value) {
  if (const auto why = number_error(text, value)) return "invalid step " + quoted(text) + *why;
  if (value <= 0) return "invalid step " + quoted(text) + ": it must be positive";
  return "";
}

// What the table goes along: --by, or --isotherm or --isobar into
// table.line; returns "" or what is wrong.
std::string read_table_line(const TableArguments& given, TableCommand& table) {
  if (std::string why = check_each(given.by, table.by, check_variable); !why.empty()) return why;
  const struct {
    const Given& values;
    char fixed;
  } lines[] = {{given.isotherm, 'T'}, {given.isobar, 'P'}};
  for (const auto& line : lines) {
    if (line.values.empty()) continue;
    if (table.line || !given.by.empty()) return "give one of --by, --isotherm and --isobar";
    double value = 0;
    const auto check = [&line](const char* text, double& v) {
      return check_state_value(text, line.fixed == 'P', v);
    };
    if (std::string why = check_each(line.values, value, check); !why.empty()) return why;
    table.line = StateLine{line.fixed, value};
  }
  return "";
}

// The rows: --from, --to and --step, each value given checked, or their
// defaults; returns "" or what is wrong.
std::string read_table_rows(const TableArguments& given, TableCommand& table) {
  // Along an isotherm the rows step through pressure, along an isobar
  // through temperature, over the model's states; otherwise along the
  // saturation curve.
  const bool along = table.line.has_value();
  const bool rows_by_T = along ? table.line->fixed == 'P' : table.by == TableVariable::temperature;
  const auto check_row_value = [&table, along, rows_by_T](const char* text, double& value) {
    return along ? check_state_value(text, !rows_by_T, value) : check_bound(text, table.by, value);
  };
  const char* default_from = along ? "0.1" : rows_by_T ? "0.5" : "0.05";
  const char* default_to = along ? (rows_by_T ? "1.5" : "2") : "1";
  const char* default_step = along ? "0.1" : rows_by_T ? "0.01" : "0.05";
  const char* from_text = given.from.empty() ? default_from : given.from.back();
  const char* to_text = given.to.empty() ? default_to : given.to.back();
  const char* step_text = given.step.empty() ? default_step : given.step.back();
  double from = 0;
  double to = 0;
  double step = 0;
  for (const Given* bound : {&given.from, &given.to}) {
    if (std::string why = check_each(*bound, from, check_row_value); !why.empty()) return why;
  }
  if (std::string why = check_row_value(from_text, from); !why.empty()) return why;
  if (std::string why = check_row_value(to_text, to); !why.empty()) return why;
  if (std::string why = check_each(given.step, step, check_step); !why.empty()) return why;
  if (std::string why = check_step(step_text, step); !why.empty()) return why;
  if (from > to) return std::string("--from ") + from_text + " lies above --to " + to_text;
  if (even_step_count(from, to, step) > kMaxRows) {
    return "invalid step " + quoted(step_text) + ": more than 10000000 rows";
  }
  table.steps = even_steps(from, to, step);
  return "";
}

Request table_command(const TableArguments& given) {
  TableCommand table;
  std::string why = read_table_line(given, table);
  if (why.empty()) why = check_each(given.format, table.format, check_format);
  if (why.empty()) why = check_each(given.cv, table.cv, read_cv);
  if (why.empty()) why = read_table_rows(given, table);
  if (!why.empty()) return UsageError{why, "table"};
  return table;
}

// `table [OPTION]...`, with args[0] the command's name.
Request parse_table(int argc, char* const args[]) {
  static const option kOptions[] = {
      {"by", required_argument, nullptr, kBy},
      {"from", required_argument, nullptr, kFrom},
      {"to", required_argument, nullptr, kTo},
      {"step", required_argument, nullptr, kStep},
      {"format", required_argument, nullptr, kFormat},
      {"cv", required_argument, nullptr, kCv},
      {"isotherm", required_argument, nullptr, kIsotherm},
      {"isobar", required_argument, nullptr, kIsobar},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  TableArguments given;
  for (int c = 0; (c = getopt_long(argc, args, ":h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case kFrom:
        given.from.push_back(optarg);
        break;
      case kTo:
        given.to.push_back(optarg);
        break;
      case kStep:
        given.step.push_back(optarg);
        break;
      case kFormat:
        given.format.push_back(optarg);
        break;
      case kBy:
        given.by.push_back(optarg);
        break;
      case kCv:
        given.cv.push_back(optarg);
        break;
      case kIsotherm:
        given.isotherm.push_back(optarg);
        break;
      case kIsobar:
        given.isobar.push_back(optarg);
        break;
      case 'h':
        return ShowHelp{"table"};
      default:
        return UsageError{option_error(c, args, kOptions), "table"};
    }
  }
  if (optind < argc) return UsageError{"extra operand " + quoted(args[optind]), "table"};
  return table_command(given);
}

// Reads the value of --branch; returns "" or what is wrong with it.
std::string check_branch(const char* text, Branch& branch) {
  const std::string_view name = text;
  if (name == "liquid") {
    branch = Branch::liquid;
  } else if (name == "vapour") {
    branch = Branch::vapour;
  } else {
    return "invalid branch " + quoted(text) + ": choose liquid or vapour";
  }
  return "";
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
  if (equals == std::string_view::npos) {
    return "invalid property " + quoted(typed) + ": write it as NAME=VALUE, as in T=0.9";
  }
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

// `state [OPTION]... NAME=VALUE NAME=VALUE`, with args[0] the command's name.
Request parse_state(int argc, char* const args[]) {
  static const option kOptions[] = {
      {"format", required_argument, nullptr, kFormat},
      {"cv", required_argument, nullptr, kCv},
      {"input", required_argument, nullptr, kInput},
      {"branch", required_argument, nullptr, kBranch},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  const auto error = [](std::string message) { return UsageError{std::move(message), "state"}; };
  Given format;
  Given cv;
  Given input;
  Given branch;
  for (int c = 0; (c = getopt_long(argc, args, ":h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case kBranch:
        branch.push_back(optarg);
        break;
      case kFormat:
        format.push_back(optarg);
        break;
      case kCv:
        cv.push_back(optarg);
        break;
      case kInput:
        input.push_back(optarg);
        break;
      case 'h':
        return ShowHelp{"state"};
      default:
        return error(option_error(c, args, kOptions));
    }
  }
  StateCommand state;
  if (std::string why = check_each(format, state.format, check_format); !why.empty()) {
    return error(why);
  }
  if (std::string why = check_each(cv, state.cv, read_cv); !why.empty()) return error(why);
  if (std::string why = check_each(branch, state.branch, check_branch); !why.empty()) {
    return error(why);
  }
  for (const char* file : input) {
    if (*file == '\0') return error("the input file name is empty");
  }
  if (!input.empty()) {
    if (optind < argc) {
      return error("extra operand " + quoted(args[optind]) + ": --input gives the states");
    }
    state.input = input.back();
    return state;
  }
  if (argc - optind < 2) {
    return error("missing operand: give two of " + letters_listed(pair_letters(), "and") +
                 ", as in T=0.9 P=0.5");
  }
  if (argc - optind > 2) return error("extra operand " + quoted(args[optind + 2]));
  StateCommand::Given given[2];
  for (int i = 0; i < 2; ++i) {
    if (std::string why = read_property(args[optind + i], given[i]); !why.empty()) {
      return error(why);
    }
  }
  if (given[0].name == given[1].name) {
    return error(std::string(1, given[0].name) + " is given twice");
  }
  const PairInfo* pair = pair_of(*pair_property(given[0].name), *pair_property(given[1].name));
  if (pair == nullptr) {
    return error(std::string("no state from ") + given[0].name + " and " + given[1].name);
  }
  if (state.branch != Branch::stable && !pair->branches) {
    return error(std::string("no branch for ") + given[0].name + " and " + given[1].name +
                 ": --branch takes " + branch_pairs());
  }
  // In the order of the model's table: T before P, P before V.
  const bool in_order = property_letter(pair->first) == given[0].name;
  state.first = given[in_order ? 0 : 1];
  state.second = given[in_order ? 1 : 0];
  return state;
}

// A list option of `chart`: what its values are, and what is wrong with one
// ("" where nothing is).
struct ValueList {
  const char* option;      // "--isotherms"
  const char* value_name;  // "temperature"
  const char* example;     // a list as a user would write it
  std::string (*check)(double value);
};

std::string check_temperature(double T) {
  if (T < SATURATION_T_LOWEST) {
    return "the model's states start at T = " + printed_bound(SATURATION_T_LOWEST);
  }
  if (T > STATE_T_MAX) return "the model's states end at T = " + printed_bound(STATE_T_MAX);
  return "";
}

std::string check_pressure(double P) {
  if (P <= 0) return "it must be positive";
  if (P < SATURATION_P_LOWEST) {
    return "the model's states start at P = " + printed_bound(SATURATION_P_LOWEST) +
           ", the saturation pressure at T = " + printed_bound(SATURATION_T_LOWEST);
  }
  if (P > STATE_P_MAX) return "the model's states end at P = " + printed_bound(STATE_P_MAX);
  return "";
}

std::string check_quality(double x) {
  return x >= 0 && x <= 1 ? "" : "it must lie between 0 and 1";
}

std::string check_volume(double V) { return V > COVOLUME ? "" : "it must exceed 1/3"; }

std::string check_any(double /*value*/) { return ""; }

constexpr ValueList kIsothermList = {"--isotherms", "temperature", "0.6,0.8,1.2",
                                     check_temperature};
constexpr ValueList kIsobarList = {"--isobars", "pressure", "0.1,0.2,0.5", check_pressure};
constexpr ValueList kQualityList = {"--qualities", "quality", "0.1,0.5,0.9", check_quality};
constexpr ValueList kIsochoreList = {"--isochores", "volume", "0.5,1,2", check_volume};
constexpr ValueList kIsentropeList = {"--isentropes", "entropy", "1,2,3", check_any};
constexpr ValueList kIsenthalpList = {"--isenthalps", "enthalpy", "1,2,3", check_any};

// Reads the comma-separated values of `list` from `text`, each in full as
// number_error reads a number; returns "" or what is wrong with the first
// value that is wrong.
std::string read_list(std::string_view text, const ValueList& list, std::vector<double>& values) {
  if (text.empty()) {
    return std::string("empty list for ") + list.option +
           ": give values separated by commas, as in " + list.example;
  }
  values.clear();
  // The whole list is named too where it holds more than the value.
  const std::string in = text.find(',') == std::string_view::npos ? "" : " in " + quoted(text);
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma - start);
    std::string what = std::string("invalid ") + list.value_name + " ";
    what += quoted(item);
    what += in;
    double value = 0;
    if (const auto why = number_error(item, value)) return what + *why;
    if (list.check == check_pressure) value = typed_pressure(value);
    if (const std::string why = list.check(value); !why.empty()) return what.append(": ") + why;
    values.push_back(value);
    if (comma == std::string_view::npos) return "";
    start = comma + 1;
  }
}

// Reads the value of --diagram.
bool read_diagram(std::string_view text, Diagram& diagram) {
  const std::optional<Diagram> named = diagram_named(text);
  if (named) diagram = *named;
  return named.has_value();
}

// The option values of `chart`, as given. The lists are read once the
// options are all known, so that --help anywhere wins over a wrong list; in
// the order of kIsotherms.. and of list_options in chart_command.
struct ChartArguments {
  Given output, diagram, cv;
  Given lists[6];
};

// Reads the lists of isolines into `chart`; returns "" or what is wrong.
std::string read_chart_lists(const ChartArguments& given, ChartCommand& chart) {
  const struct {
    const ValueList& list;
    std::optional<std::vector<double>>& values;
  } list_options[] = {{kIsothermList, chart.isotherms},   {kIsobarList, chart.isobars},
                      {kQualityList, chart.qualities},    {kIsochoreList, chart.isochores},
                      {kIsentropeList, chart.isentropes}, {kIsenthalpList, chart.isenthalps}};
  for (std::size_t i = 0; i < std::size(list_options); ++i) {
    if (given.lists[i].empty()) continue;
    const ValueList& list = list_options[i].list;
    // Each list is drawn only where the diagram reads its values.
    // In the order of DiagramList.
    const auto kind = static_cast<DiagramList>(i);
    if (!diagram_draws(*chart.diagram, kind)) {
      std::string where;
      for (const DiagramInfo& d : DIAGRAMS) {
        if (!diagram_draws(d.diagram, kind)) continue;
        where += where.empty() ? "" : " or ";
        where += d.name;
      }
      return std::string(list.option) + " are drawn on the " + where + " diagram, not on " +
             diagram_name(*chart.diagram);
    }
    std::vector<double>& values = list_options[i].values.emplace();
    for (const char* text : given.lists[i]) {
      if (std::string why = read_list(text, list, values); !why.empty()) return why;
    }
  }
  return "";
}

std::string check_diagram(const char* text, Diagram& diagram) {
  if (read_diagram(text, diagram)) return "";
  return "invalid diagram " + quoted(text) + ": choose hs, ts, ph, pv, pt or zp";
}

Request chart_command(const ChartArguments& given) {
  const auto error = [](std::string message) { return UsageError{std::move(message), "chart"}; };
  ChartCommand chart;
  // The chart of old has no heat capacity to choose: --cv asks for a diagram
  // too.
  bool new_format = !given.diagram.empty() || !given.cv.empty();
  for (const Given& list : given.lists) new_format = new_format || !list.empty();
  if (new_format) {
    chart.diagram = Diagram::hs;
    if (std::string why = check_each(given.diagram, *chart.diagram, check_diagram); !why.empty()) {
      return error(why);
    }
  }
  if (std::string why = check_each(given.cv, chart.cv, read_cv); !why.empty()) return error(why);
  if (std::string why = read_chart_lists(given, chart); !why.empty()) return error(why);
  for (const char* file : given.output) {
    if (*file == '\0') return error("the output file name is empty");
  }
  // A diagram's data never goes to Mollier.csv by default, where it would
  // replace a chart of the old format that other programs read.
  if (!given.output.empty()) {
    chart.output = given.output.back();
  } else if (chart.diagram) {
    chart.output = std::string("diagram-") + diagram_name(*chart.diagram) + ".csv";
  } else {
    chart.output = "Mollier.csv";
  }
  return chart;
}

// `chart [OPTION]...`, with args[0] the command's name.
Request parse_chart(int argc, char* const args[]) {
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'},
      {"diagram", required_argument, nullptr, kDiagram},
      {"isotherms", required_argument, nullptr, kIsotherms},
      {"isobars", required_argument, nullptr, kIsobars},
      {"qualities", required_argument, nullptr, kQualities},
      {"isochores", required_argument, nullptr, kIsochores},
      {"isentropes", required_argument, nullptr, kIsentropes},
      {"isenthalps", required_argument, nullptr, kIsenthalps},
      {"cv", required_argument, nullptr, kCv},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  ChartArguments given;
  for (int c = 0; (c = getopt_long(argc, args, ":ho:", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'o':
        given.output.push_back(optarg);
        break;
      case kDiagram:
        given.diagram.push_back(optarg);
        break;
      case kCv:
        given.cv.push_back(optarg);
        break;
      case kIsotherms:
      case kIsobars:
      case kQualities:
        given.lists[c - kIsotherms].push_back(optarg);
        break;
      case kIsochores:
      case kIsentropes:
      case kIsenthalps:
        given.lists[3 + c - kIsochores].push_back(optarg);
        break;
      case 'h':
        return ShowHelp{"chart"};
      default:
        return UsageError{option_error(c, args, kOptions), "chart"};
    }
  }
  if (optind < argc) return UsageError{"extra operand " + quoted(args[optind]), "chart"};
  return chart_command(given);
}

}  // namespace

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
