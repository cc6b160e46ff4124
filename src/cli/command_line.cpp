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

// Reads all of `text` as a finite number, in the C locale's notation whatever
// the user's locale: "0.6", "6e-1", "+0.6"; not "0.6x", "nan", "inf", "1e400".
bool read_number(std::string_view text, double& value) {
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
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
  if (!read_number(text, cv)) return what;
  if (!(cv > 0)) return what + ": it must be positive";
  return "";
}

// The option values of `table`, as given; null where a default of --by holds.
struct TableArguments {
  const char* by = "temperature";
  const char* from = nullptr;
  const char* to = nullptr;
  const char* step = nullptr;
  const char* format = "text";
  const char* cv = nullptr;
};

// Checks one bound of `table`; returns "" or what is wrong with it.
std::string check_bound(const char* text, TableVariable by, double& value) {
  const bool by_T = by == TableVariable::temperature;
  std::string what = (by_T ? "invalid temperature " : "invalid pressure ") + quoted(text);
  if (!read_number(text, value)) return what;
  if (by_T && value < SATURATION_T_LOWEST) return what + ": the table starts at T = 0.01";
  if (!by_T && value < SATURATION_P_LOWEST) {
    return what + ": the table starts at P = 7.17e-146, the saturation pressure at T = 0.01";
  }
  if (value > 1) return what + ": above 1, the critical point";
  return "";
}

Request table_command(const TableArguments& given) {
  const auto error = [](std::string message) { return UsageError{std::move(message), "table"}; };
  TableCommand table;
  if (std::strcmp(given.by, "temperature") == 0) {
    table.by = TableVariable::temperature;
  } else if (std::strcmp(given.by, "pressure") == 0) {
    table.by = TableVariable::pressure;
  } else {
    return error("invalid variable " + quoted(given.by) + ": choose temperature or pressure");
  }
  if (!read_format(given.format, table.format)) {
    return error("invalid format " + quoted(given.format) + ": choose text, csv or json");
  }
  if (given.cv != nullptr) {
    if (std::string why = read_cv(given.cv, table.cv); !why.empty()) return error(why);
  }
  const bool by_T = table.by == TableVariable::temperature;
  const char* from_text = given.from != nullptr ? given.from : by_T ? "0.5" : "0.05";
  const char* to_text = given.to != nullptr ? given.to : "1";
  const char* step_text = given.step != nullptr ? given.step : by_T ? "0.01" : "0.05";
  double from = 0;
  double to = 0;
  double step = 0;
  if (std::string why = check_bound(from_text, table.by, from); !why.empty()) return error(why);
  if (std::string why = check_bound(to_text, table.by, to); !why.empty()) return error(why);
  if (!read_number(step_text, step)) return error("invalid step " + quoted(step_text));
  if (step <= 0) return error("invalid step " + quoted(step_text) + ": it must be positive");
  if (from > to) return error(std::string("--from ") + from_text + " lies above --to " + to_text);
  if (even_step_count(from, to, step) > kMaxRows) {
    return error("invalid step " + quoted(step_text) + ": more than 10000000 rows");
  }
  table.steps = even_steps(from, to, step);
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
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  TableArguments given;
  for (int c = 0; (c = getopt_long(argc, args, ":h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case kFrom:
        given.from = optarg;
        break;
      case kTo:
        given.to = optarg;
        break;
      case kStep:
        given.step = optarg;
        break;
      case kFormat:
        given.format = optarg;
        break;
      case kBy:
        given.by = optarg;
        break;
      case kCv:
        given.cv = optarg;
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

// The pairs that fix a state, each in the order its function takes it.
constexpr std::string_view kStatePairs[] = {"TP", "TV", "Tx", "Px", "Ph", "Ps", "hs"};

// Reads one NAME=VALUE of `state`; returns "" or what is wrong with it.
std::string read_property(const char* text, StateCommand::Given& given) {
  const std::string_view typed = text;
  const std::size_t equals = typed.find('=');
  if (equals == std::string_view::npos) {
    return "invalid property " + quoted(typed) + ": write it as NAME=VALUE, as in T=0.9";
  }
  const std::string_view name = typed.substr(0, equals);
  if (name.size() != 1 || std::string_view("TPVhsx").find(name[0]) == std::string_view::npos) {
    return "unknown property " + quoted(name) + " in " + quoted(typed) +
           ": choose T, P, V, h, s or x";
  }
  if (!read_number(typed.substr(equals + 1), given.value)) {
    return "invalid number " + quoted(typed.substr(equals + 1)) + " in " + quoted(typed);
  }
  given.name = name[0];
  given.typed = typed;
  return "";
}

// `state [OPTION]... NAME=VALUE NAME=VALUE`, with args[0] the command's name.
Request parse_state(int argc, char* const args[]) {
  static const option kOptions[] = {
      {"format", required_argument, nullptr, kFormat},
      {"cv", required_argument, nullptr, kCv},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  const auto error = [](std::string message) { return UsageError{std::move(message), "state"}; };
  const char* format = "text";
  const char* cv = nullptr;
  for (int c = 0; (c = getopt_long(argc, args, ":h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case kFormat:
        format = optarg;
        break;
      case kCv:
        cv = optarg;
        break;
      case 'h':
        return ShowHelp{"state"};
      default:
        return error(option_error(c, args, kOptions));
    }
  }
  StateCommand state;
  if (!read_format(format, state.format)) {
    return error("invalid format " + quoted(format) + ": choose text, csv or json");
  }
  if (cv != nullptr) {
    if (std::string why = read_cv(cv, state.cv); !why.empty()) return error(why);
  }
  if (argc - optind < 2) {
    return error("missing operand: give two of T, P, V, h, s and x, as in T=0.9 P=0.5");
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
  for (const std::string_view pair : kStatePairs) {
    for (int i = 0; i < 2; ++i) {
      if (pair[0] == given[i].name && pair[1] == given[1 - i].name) {
        state.first = given[i];
        state.second = given[1 - i];
        return state;
      }
    }
  }
  return error(std::string("no state from ") + given[0].name + " and " + given[1].name +
               ": give T with P, V or x; P with x, h or s; or h with s");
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
  if (T < SATURATION_T_LOWEST) return "the model's states start at T = 0.01";
  if (T > STATE_T_MAX) return "the model's states end at T = 1e6";
  return "";
}

std::string check_pressure(double P) {
  if (P <= 0) return "it must be positive";
  if (P < SATURATION_P_LOWEST) {
    return "the model's states start at P = 7.17e-146, the saturation pressure at T = 0.01";
  }
  if (P > STATE_P_MAX) return "the model's states end at P = 1e6";
  return "";
}

std::string check_quality(double x) {
  return x >= 0 && x <= 1 ? "" : "it must lie between 0 and 1";
}

constexpr ValueList kIsothermList = {"--isotherms", "temperature", "0.6,0.8,1.2",
                                     check_temperature};
constexpr ValueList kIsobarList = {"--isobars", "pressure", "0.1,0.2,0.5", check_pressure};
constexpr ValueList kQualityList = {"--qualities", "quality", "0.1,0.5,0.9", check_quality};

// Reads the comma-separated values of `list` from `text`, each in full as
// read_number reads a number; returns "" or what is wrong with the first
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
    if (!read_number(item, value)) return what;
    if (const std::string why = list.check(value); !why.empty()) return what.append(": ") + why;
    // + 0.0 makes a quality typed as -0 the 0 that it means, in the curve's
    // name and in the file.
    values.push_back(value + 0.0);
    if (comma == std::string_view::npos) return "";
    start = comma + 1;
  }
}

// Reads the value of --diagram.
bool read_diagram(std::string_view text, Diagram& diagram) {
  for (const Diagram d : {Diagram::hs, Diagram::ts, Diagram::ph, Diagram::pv}) {
    if (text == diagram_name(d)) {
      diagram = d;
      return true;
    }
  }
  return false;
}

// `chart [OPTION]...`, with args[0] the command's name.
Request parse_chart(int argc, char* const args[]) {
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'},
      {"diagram", required_argument, nullptr, kDiagram},
      {"isotherms", required_argument, nullptr, kIsotherms},
      {"isobars", required_argument, nullptr, kIsobars},
      {"qualities", required_argument, nullptr, kQualities},
      {"cv", required_argument, nullptr, kCv},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  const auto error = [](std::string message) { return UsageError{std::move(message), "chart"}; };
  ChartCommand chart;
  const char* output = nullptr;
  const char* diagram = nullptr;
  const char* cv = nullptr;
  // The lists as given; read once the options are all known, so that --help
  // anywhere wins over a wrong list.
  const char* lists[3] = {};
  for (int c = 0; (c = getopt_long(argc, args, ":ho:", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'o':
        output = optarg;
        break;
      case kDiagram:
        diagram = optarg;
        break;
      case kCv:
        cv = optarg;
        break;
      case kIsotherms:
      case kIsobars:
      case kQualities:
        lists[c - kIsotherms] = optarg;
        break;
      case 'h':
        return ShowHelp{"chart"};
      default:
        return error(option_error(c, args, kOptions));
    }
  }
  if (optind < argc) return error("extra operand " + quoted(args[optind]));
  // The chart of old has no heat capacity to choose: --cv asks for a diagram
  // too.
  const bool new_format = diagram != nullptr || lists[0] != nullptr || lists[1] != nullptr ||
                          lists[2] != nullptr || cv != nullptr;
  if (new_format) {
    chart.diagram = Diagram::hs;
    if (diagram != nullptr && !read_diagram(diagram, *chart.diagram)) {
      return error("invalid diagram " + quoted(diagram) + ": choose hs, ts, ph or pv");
    }
  }
  if (cv != nullptr) {
    if (std::string why = read_cv(cv, chart.cv); !why.empty()) return error(why);
  }
  const struct {
    const ValueList& list;
    std::optional<std::vector<double>>& values;
  } list_options[] = {{kIsothermList, chart.isotherms},
                      {kIsobarList, chart.isobars},
                      {kQualityList, chart.qualities}};
  for (std::size_t i = 0; i < std::size(list_options); ++i) {
    if (lists[i] == nullptr) continue;
    std::vector<double>& values = list_options[i].values.emplace();
    if (std::string why = read_list(lists[i], list_options[i].list, values); !why.empty()) {
      return error(why);
    }
  }
  // A diagram's data never goes to Mollier.csv by default, where it would
  // replace a chart of the old format that other programs read.
  if (output != nullptr) {
    chart.output = output;
  } else if (chart.diagram) {
    chart.output = std::string("diagram-") + diagram_name(*chart.diagram) + ".csv";
  } else {
    chart.output = "Mollier.csv";
  }
  if (chart.output.empty()) return error("the output file name is empty");
  return chart;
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
