// --help and the manual page describe the same options, command by command,
// and list the library's tables as they are.
#include "cli/usage.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/from_model.hpp"
#include "support/files.hpp"
#include "vdw/model/diagram.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"
#include "version.hpp"

namespace vdw::cli {
namespace {

using Options = std::set<std::string>;

// The options named in `text`: "--from", "-o", but not the "-" of "vdw-thermo".
Options options_in(const std::string& text) {
  static const std::regex option(R"((^|[\s,\[|(])(--?[A-Za-z][A-Za-z-]*))");
  Options found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    found.insert((*it)[2]);
  }
  return found;
}

// The manual page as it reads, without roff's escapes for minus signs and fonts.
std::string manual_page_text() {
  std::string page = test::read_file(VDW_MANUAL_PAGE);
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
  return page;
}

// The part of `page` from the line that starts with `from` to the next line
// that starts with one of `ends`.
std::string section(const std::string& page, const std::string& from, const std::string& ends) {
  const std::size_t start = page.find("\n" + from);
  if (start == std::string::npos) return "";
  const std::regex end("\n(" + ends + ")");
  std::smatch match;
  std::string rest = page.substr(start + 1);
  if (std::regex_search(rest.cbegin() + 1, rest.cend(), match, end)) {
    return rest.substr(0, static_cast<std::size_t>(match.position(0)) + 1);
  }
  return rest;
}

TEST(Usage, HelpAndManualPageNameTheSameOptions) {
  const std::string page = manual_page_text();
  ASSERT_FALSE(page.empty()) << "cannot read " << VDW_MANUAL_PAGE;
  const struct {
    const char* command;
    std::string manual;  // where the manual page describes its options
  } commands[] = {
      {"", section(page, ".SH OPTIONS", R"(\.SS|\.SH)")},
      {"table", section(page, ".SS \"table", R"(\.SS|\.SH)")},
      {"state", section(page, ".SS \"state", R"(\.SS|\.SH)")},
      {"chart", section(page, ".SS \"chart", R"(\.SS|\.SH)")},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(std::string("command '") + c.command + "'");
    // Every command takes --help; the manual page says so once, for all.
    Options manual = options_in(c.manual);
    manual.insert({"-h", "--help"});
    EXPECT_EQ(options_in(std::string(help_text(c.command))), manual);
  }
  // The synopsis names the program's own options, and the state command's
  // other form.
  EXPECT_EQ(options_in(section(page, ".SH SYNOPSIS", R"(\.SH)")),
            (Options{"-h", "--help", "-V", "--version", "--input"}));
}

// Help fits a terminal of 80 columns, as GNU tools' does.
TEST(Usage, HelpLinesFitEightyColumns) {
  for (const char* command : {"", "table", "state", "chart"}) {
    SCOPED_TRACE(std::string("command '") + command + "'");
    std::istringstream help(help_text(command));
    for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 80U) << line;
  }
}

// The state command's help, and the manual page, list every pair of the
// model's table as it is.
TEST(Usage, StateHelpAndManualPageListTheModelsPairs) {
  const std::string help = help_text("state");
  const std::string page = manual_page_text();
  for (const PairInfo& pair : PAIRS) {
    const std::string row =
        std::string(1, property_letter(pair.first)) + " " + property_letter(pair.second) +
        (pair.branches ? "   yes     " : "   no      ") + std::to_string(pair.most_states) +
        (pair.most_states > 1 ? " states  " : " state   ") + pair.how + "\n";
    EXPECT_NE(help.find("\n  " + row), std::string::npos) << row;
    EXPECT_NE(page.find("\n" + row), std::string::npos) << row;
  }
}

// `text` escaped to match itself in a regular expression.
std::string literal(std::string_view text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(std::string(text), special, R"(\$&)");
}

// Whether a line of `text` matches `pattern` from its start to its end,
// after any indentation.
bool has_line(const std::string& text, const std::string& pattern) {
  const std::regex line("(^|\n)[ \t]*" + pattern + "[ \t]*(\n|$)");
  return std::regex_search(text, line);
}

// The state command's help and the manual page list every field of the
// library's table (STATE_FIELDS) with its meaning and unit on one line, and
// every phase a pair can give.
TEST(Usage, HelpAndManualPageListTheLibrarysFieldsAndPhases) {
  const std::string help = help_text("state");
  const std::string page = section(manual_page_text(), ".SS \"state", R"(\.SS|\.SH)");
  for (const StateField& field : STATE_FIELDS) {
    std::string row = literal(field.name) + R"(\s+)" + literal(field.meaning);
    if (*field.unit != '\0') row += R"(\s+)" + literal(field.unit);
    EXPECT_TRUE(has_line(help, row)) << row;
    EXPECT_TRUE(has_line(page, row)) << row;
  }
  // No pair gives an unstable state: only a diagram's loops pass through one.
  for (const Phase phase : PHASES) {
    if (phase == Phase::unstable) continue;
    const std::string name = phase_name(phase);
    const std::regex word("[ \n]" + literal(name) + "[ \n,.]");
    EXPECT_TRUE(std::regex_search(help, word)) << name;
    EXPECT_TRUE(std::regex_search(page, word)) << name;
  }
}

// The chart command's help and the manual page list every diagram of the
// library's table (DIAGRAMS) with its title and axes, and for each list of
// isolines the diagrams that draw it.
TEST(Usage, HelpAndManualPageListTheLibrarysDiagrams) {
  const std::string help = help_text("chart");
  const std::string page = section(manual_page_text(), ".SS \"chart", R"(\.SS|\.SH)");
  const auto axis = [](const DiagramAxis& a) {
    return literal(a.field) + (a.logarithmic ? R"( \(log\))" : "");
  };
  for (const DiagramInfo& d : DIAGRAMS) {
    const std::string row =
        literal(d.name) + R"(\s+)" + literal(d.title) + R"(\s+)" + axis(d.y) + " over " + axis(d.x);
    EXPECT_TRUE(has_line(help, row)) << row;
    EXPECT_TRUE(has_line(page, row)) << row;
  }
  for (const DiagramListInfo& list : DIAGRAM_LISTS) {
    std::set<std::string> drawn_on;
    for (const DiagramInfo& d : DIAGRAMS) {
      if (diagram_draws(d.diagram, list.list)) drawn_on.insert(d.name);
    }
    for (const std::string* text : {&help, &page}) {
      const std::regex row("(^|\n)[ \t]*--" + std::string(list.name) + "[ \t]+([^\n]*)");
      std::smatch match;
      ASSERT_TRUE(std::regex_search(*text, match, row)) << list.name;
      std::set<std::string> listed;
      const std::string names = match[2];
      const std::regex word("[a-z]+");
      for (auto it = std::sregex_iterator(names.begin(), names.end(), word);
           it != std::sregex_iterator(); ++it) {
        if (it->str() != "and") listed.insert(it->str());
      }
      EXPECT_EQ(listed, drawn_on) << list.name;
    }
  }
}

// Every option of the parser's tables is in its command's help with the
// value it takes ("--by=VAR"), and in the manual page.
TEST(Usage, HelpAndManualPageGiveEachOptionItsValue) {
  const std::string page = manual_page_text();
  for (const char* command : {"table", "state", "chart"}) {
    SCOPED_TRACE(command);
    const std::vector<OptionUsage> options = command_options(command);
    EXPECT_FALSE(options.empty());
    const std::string help = help_text(command);
    for (const OptionUsage& o : options) {
      const std::string spelled = "--" + o.name + "=" + o.takes;
      EXPECT_NE(help.find(spelled), std::string::npos) << spelled;
      if (o.letter != 0) {
        const std::string both = std::string("-") + o.letter + ", " + spelled;
        EXPECT_NE(help.find(both), std::string::npos) << both;
      }
      // .BI --by= VAR, or for one with a letter .BI -o " FILE" ", --output=" FILE.
      const std::regex in_page(literal("--" + o.name + "=") + R"(\"? )" + literal(o.takes));
      EXPECT_TRUE(std::regex_search(page, in_page)) << spelled;
    }
  }
}

TEST(Usage, VersionComesFirstInGnuForm) {
  const std::string version = version_text();
  EXPECT_TRUE(version.starts_with(std::string("vdw-thermo ") + VERSION + "\n")) << version;
  EXPECT_NE(version.find("\nThere is NO WARRANTY"), std::string::npos) << version;
}

}  // namespace
}  // namespace vdw::cli
