#include "cli/command_line.hpp"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "vdw/model/saturation.hpp"

namespace vdw::cli {

namespace {

// More rows than anyone reads, and more than fit in memory as text.
constexpr double kMaxRows = 10'000'000;

// Long options without a short form get values beyond any character.
enum LongOnly { kFrom = 256, kTo, kStep, kFormat };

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

// The option values of `table`, as given.
struct TableArguments {
  const char* from = "0.5";
  const char* to = "1";
  const char* step = "0.01";
  const char* format = "text";
};

// Checks one temperature of `table`; returns "" or what is wrong with it.
std::string check_temperature(const char* text, double& T) {
  if (!read_number(text, T)) return "invalid temperature " + quoted(text);
  if (T < SATURATION_T_MIN) {
    return "invalid temperature " + quoted(text) + ": the table starts at T = 0.5";
  }
  if (T > 1) return "invalid temperature " + quoted(text) + ": above 1, the critical point";
  return "";
}

Request table_command(const TableArguments& given) {
  const auto error = [](std::string message) { return UsageError{std::move(message), "table"}; };
  TableCommand table;
  if (std::strcmp(given.format, "text") == 0) {
    table.format = TableFormat::text;
  } else if (std::strcmp(given.format, "csv") == 0) {
    table.format = TableFormat::csv;
  } else if (std::strcmp(given.format, "json") == 0) {
    table.format = TableFormat::json;
  } else {
    return error("invalid format " + quoted(given.format) + ": choose text, csv or json");
  }
  double from = 0;
  double to = 0;
  double step = 0;
  if (std::string why = check_temperature(given.from, from); !why.empty()) return error(why);
  if (std::string why = check_temperature(given.to, to); !why.empty()) return error(why);
  if (!read_number(given.step, step)) return error("invalid step " + quoted(given.step));
  if (step <= 0) return error("invalid step " + quoted(given.step) + ": it must be positive");
  if (from > to) {
    return error(std::string("--from ") + given.from + " lies above --to " + given.to);
  }
  if (even_step_count(from, to, step) > kMaxRows) {
    return error("invalid step " + quoted(given.step) + ": more than 10000000 rows");
  }
  table.temperatures = even_steps(from, to, step);
  return table;
}

// `table [OPTION]...`, with args[0] the command's name.
Request parse_table(int argc, char* const args[]) {
  static const option kOptions[] = {
      {"from", required_argument, nullptr, kFrom}, {"to", required_argument, nullptr, kTo},
      {"step", required_argument, nullptr, kStep}, {"format", required_argument, nullptr, kFormat},
      {"help", no_argument, nullptr, 'h'},         {nullptr, 0, nullptr, 0},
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
      case 'h':
        return ShowHelp{"table"};
      default:
        return UsageError{option_error(c, args, kOptions), "table"};
    }
  }
  if (optind < argc) return UsageError{"extra operand " + quoted(args[optind]), "table"};
  return table_command(given);
}

// `chart [OPTION]...`, with args[0] the command's name.
Request parse_chart(int argc, char* const args[]) {
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  ChartCommand chart;
  for (int c = 0; (c = getopt_long(argc, args, ":ho:", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'o':
        chart.output = optarg;
        break;
      case 'h':
        return ShowHelp{"chart"};
      default:
        return UsageError{option_error(c, args, kOptions), "chart"};
    }
  }
  if (optind < argc) return UsageError{"extra operand " + quoted(args[optind]), "chart"};
  if (chart.output.empty()) return UsageError{"the output file name is empty", "chart"};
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
  if (command == "chart") return parse_chart(argc - command_at, args.data() + command_at);
  return UsageError{"unrecognized command " + quoted(command), ""};
}

}  // namespace vdw::cli
