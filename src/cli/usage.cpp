/*
 * Builds the text of --help and --version: the help of each command is fixed prose joined with
 * tables generated from the model's own tables, so the fields, phases, pairs, diagrams and isoline
 * lists printed always follow the model. help_text is the only way in for help. It chooses the
 * pieces by command name and concatenates them in a fixed order. Each piece ends or begins with
 * the newlines its neighbour lacks. No state is shared between calls, and every call builds a
 * fresh string.
 */
#include "cli/usage.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/from_model.hpp"
#include "vdw/model/diagram.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"
#include "version.hpp"

namespace vdw::cli {

namespace {

// Returned for the empty command and for any name help_text does not recognise.
constexpr std::string_view kProgramHelp = R"(Usage: vdw-thermo
  or:  vdw-thermo COMMAND [OPTION]...
  or:  vdw-thermo OPTION
Saturation states, states and the diagrams of a fluid that obeys the van der
Waals equation of state, in reduced units: T, P and V over their critical
values, energies in R*Tc and entropy in R.

The model: P = 8T/(3V - 1) - 3/V^2; the ideal gas's heat capacity at constant
volume is cv = 3/2 R (a monatomic gas) unless a command is told another; h and
s are zero for the saturated liquid at T = 0.5 of the fluid used. P, V and the
saturation curve do not depend on cv, h and s do.

Without a command, print the saturation table from T = 0.50 to 1.00 and write
the Mollier chart to Mollier.csv in the current directory.

Commands:
  table  print the saturation table, or the states along an isotherm or an
         isobar
  state  print every property of the states that two properties fix, for
         one pair or for each line of a CSV file
  chart  write the Mollier chart, or the data of the h-s, T-s, P-h, P-v,
         P-T (phase) or Z-P (compressibility) diagram

Options:
  -h, --help     display this help and exit
  -V, --version  output version information and exit

Run 'vdw-thermo COMMAND --help' for the options of a command.

Exit status: 0 if all was written, 1 if output failed, 2 for a wrong command
line.
)";

// Returned whole, since the table command's help has no generated part.
constexpr std::string_view kTableHelp = R"(Usage: vdw-thermo table [OPTION]...
Print the vapour-liquid saturation states from T = 0.01 up to 1, the critical
point: the pressure, the volumes of the liquid (f) and the vapour (g), the
vapour's compressibility factor, and the enthalpies and entropies of both
phases. With --isotherm or --isobar, print instead the states along it, with
every property that 'vdw-thermo state' prints.

Options:
      --by=VAR        step through temperature (the default) or pressure
      --isotherm=T    the states at temperature T, a row per pressure
      --isobar=P      the states at pressure P, a row per temperature
      --from=VALUE    first temperature or pressure (default 0.5, or 0.05 by
                        pressure; 0.1 along an isotherm or an isobar)
      --to=VALUE      last one, at most 1 on the saturation curve (default
                        1; 2 along an isotherm, 1.5 along an isobar)
      --step=STEP     step between rows (default 0.01, or 0.05 by pressure,
                        0.1 along an isotherm or an isobar); the rows are
                        FROM + i*STEP, and the last is the critical point
                        when the steps reach 1
      --format=FMT    text (default): aligned columns, four decimals;
                        csv or json: every number as the shortest decimal
                        that reads back as the same double
      --cv=C          the ideal gas's heat capacity at constant volume, in
                        R (default 1.5)
  -h, --help          display this help and exit

Temperatures run from 0.01 to 1, pressures from 7.17e-146 (the saturation
pressure at T = 0.01) to 1; ten million rows at most. Along an isotherm or
an isobar temperatures run up to 1e6 and pressures up to 1e6; a row whose
state the model does not give keeps its place, with the reason in its
'problem' column.
)";

// Only the opening of the state command's help. It ends with a colon because help_text appends the
// fields table straight after it.
constexpr std::string_view kStateHelp = R"(Usage: vdw-thermo state [OPTION]... NAME=VALUE NAME=VALUE
  or:  vdw-thermo state [OPTION]... --input=FILE
Print every property of the states that two properties fix, given as
NAME=VALUE for any two of T, P, V, u, h, s and x (the pairs are listed
below), with these properties, in reduced units:
)";

// After the state's fields: its phase and the rest of the state command's
// help.
constexpr std::string_view kStatePhases = R"(and the phase: )";

// Kept as one line without line breaks because filled() splits words only at spaces. An embedded
// newline would stay inside a word and spoil the 76-column refill.
constexpr std::string_view kStateAfterPhases =
    ". A two-phase state is followed by its saturated liquid and vapour; where a pair fixes "
    "several states, each is printed. A property with no value (cp, w, kappa_T, alpha_P and "
    "mu_JT in the two-phase region) is \"-\" in text, empty in CSV and null in JSON.";

// The two leading newlines first end the refilled paragraph, which filled() leaves without a final
// newline, and then leave an empty line. The closing "Pairs...:" line introduces pairs_table(),
// which help_text appends next.
constexpr std::string_view kStateOptions = R"(

Options:
      --branch=B    liquid or vapour: the state on that branch of the
                      isotherm, metastable between the saturation curve and
                      the spinodal; between the spinodals none is given
      --input=FILE  read the pairs from FILE (- for standard input), CSV
                      whose first line names two properties, and if it
                      likes a cv and a branch column; print a row per state,
                      with the line it answers, and for a line with no state
                      or no pair a row with the reason in its 'problem'
                      column; a line holds 4096 bytes at most
      --format=FMT  text (default): one name, value and unit a line;
                      csv or json: every number as the shortest decimal that
                      reads back as the same double
      --cv=C        the ideal gas's heat capacity at constant volume, in R
                      (default 1.5)
  -h, --help        display this help and exit

u, h, s, g and a are measured from the saturated liquid at T = 0.5, as
everywhere. A pair that fixes no state is refused with the reason; with
--input a line with none, or one that cannot be read, ends the run with
status 1 and the lines named.

Pairs, what they give and how:
)";

// The leading newline follows the pairs table's own final newline, which leaves one empty line
// before the examples.
constexpr std::string_view kStateExamples = R"(
Examples:
  vdw-thermo state T=0.95 P=0.8                  a vapour
  vdw-thermo state P=0.5 s=4                     a wet vapour, where the
                                                 Mollier chart shows it
  vdw-thermo state T=0.9 P=0.6 --branch liquid   a superheated liquid
  vdw-thermo state --input states.csv --format csv
)";

// The model's table of pairs, as the state command's help lists it.
std::string pairs_table() {
  // The header's columns line up with the fixed-width pieces below. "   yes     " and "   no
  // " are both 11 characters wide. " states  " and " state   " are both 9.
  std::string text = "  pair  branch  at most   how\n";
  for (const PairInfo& pair : PAIRS) {
    text += "  ";
    text += property_letter(pair.first);
    text += ' ';
    text += property_letter(pair.second);
    text += pair.branches ? "   yes     " : "   no      ";
    text += std::to_string(pair.most_states);
    // For example, a count of 1 gives "1 state   " and 3 gives "3 states  ". The 'how' column
    // stays aligned only while the count has one digit.
    text += pair.most_states > 1 ? " states  " : " state   ";
    text += pair.how;
    text += '\n';
  }
  return text;
}

constexpr std::string_view kChartHelp = R"(Usage: vdw-thermo chart [OPTION]...
Write the points of the fluid's diagrams, for gnuplot, Python or a
spreadsheet to draw.

Without options: the Mollier chart as the program has always written it, to
Mollier.csv: one "s,h" line per point and an empty line after every curve;
25 isotherms below the critical temperature, the saturation dome, and 31
isotherms above it.

With --diagram, --cv or any list of isolines: the data of one diagram, to
diagram-NAME.csv: its saturation dome through the critical point (also given
alone), isotherms, isobars and lines of constant quality, on P-v the van der
Waals loops with their equal-area tie lines, on P-v, T-s and P-T both
spinodals (the limits of stability), and on P-T the Joule-Thomson inversion
curve and the Boyle curve. A header line "T,P,V,h,s,x" (with ",Z" on Z-P),
then each curve as a comment line that names it ("# isobar P=0.5",
"# spinodal liquid", "# inversion curve", "# Boyle curve") and one line per
point (x empty outside the dome, h and s where the pressure is not
positive); two empty lines between curves. Points lie as close as the
curve's bends need.

Options:
      --diagram=NAME     the diagram (listed below; default hs)
      --isotherms=LIST   temperatures of the isotherms, as in 0.6,0.8,1.2,
                           from 0.01 to 1e6
      --isobars=LIST     pressures of the isobars, as in 0.1,0.2,0.5, from
                           7.17e-146 to 1e6
      --qualities=LIST   qualities of the lines in the dome, as in
                           0.1,0.5,0.9, from 0 to 1
      --isochores=LIST   volumes of the isochores, above 1/3
      --isentropes=LIST  entropies of the isentropes
      --isenthalps=LIST  enthalpies of the isenthalps
      --cv=C             the ideal gas's heat capacity at constant volume,
                           in R (default 1.5)
  -o, --output=FILE      write to FILE (default Mollier.csv, or
                           diagram-NAME.csv for a diagram), or with - to
                           standard output; FILE is replaced only by a
                           whole file, through any links, keeping its
                           permissions
  -h, --help             display this help and exit

A list replaces the diagram's own isolines of that kind; the curves span the
diagram's range of temperature and pressure, widened to take in every value
given.

)";

constexpr std::string_view kChartExamples = R"(
Examples:
  vdw-thermo chart --diagram pv
  vdw-thermo chart --diagram ts --isobars 0.05,0.2,0.5,1,2 -o ts.csv
  vdw-thermo chart --diagram pt --isochores 0.5,1,3
)";

// The state's fields as the state command's help lists them: name,
// meaning and unit, from the model's table.
std::string fields_table() {
  std::string text;
  for (const StateField& field : STATE_FIELDS) {
    std::string row = "  ";
    row += field.name;
    // Pads the name so the meaning starts at column 11. resize also shortens, so a name longer
    // than 9 characters is cut.
    row.resize(11, ' ');
    row += field.meaning;
    // An empty unit leaves the row without a unit column. The unit is dereferenced, so it must not
    // be null.
    if (*field.unit != '\0') {
      // The unit starts at column 52, or two spaces after a longer meaning. A 40-character row is
      // padded to 52, and a 60-character row to 62.
      row.resize(std::max<std::size_t>(row.size() + 2, 52), ' ');
      row += field.unit;
    }
    text += row + '\n';
  }
  return text;
}

// `words` as a list a user reads: "a, b and c" (`last` the word before the
// last).
std::string words_listed(const std::vector<const char*>& words, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Puts ", " between words and " last " before the final one. For {"a","b","c"} with "and" this
    // gives "a, b and c". One word stands alone, and no words give an empty string.
    if (i > 0) text += i + 1 == words.size() ? std::string(" ") + last + " " : ", ";
    text += words[i];
  }
  return text;
}

// The phases a state may have, as a user reads them: "liquid, vapour, ...
// or metastable vapour". No pair gives an unstable state (it lies between
// the spinodals); only a diagram's loop passes through one.
std::string phases_listed() {
  std::vector<const char*> names;
  for (const Phase phase : PHASES) {
    // Left out because no pair yields an unstable state.
    if (phase != Phase::unstable) names.push_back(phase_name(phase));
  }
  return words_listed(names, "or");
}

// The words and lines of `text`, refilled to lines of at most `width`
// columns.
std::string filled(const std::string& text, std::size_t width) {
  std::string out;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // A word starts a new line only when the current line is not empty. A word wider than `width`
    // therefore sits alone on an overlong line and is never split. For example, with width 76, a
    // 70-character line plus a 6-character word would need 77 columns, so the word moves down.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // Skips the space after the word. For the last word `end` is text.size(), so `start` passes
    // the end and the loop stops.
    start = end + 1;
  }
  // The last line has no newline. The caller's next piece supplies the line break.
  return out + line;
}

// The model's diagrams as the chart command's help lists them: the name
// --diagram takes, the title, and the axes, vertical over horizontal, from
// the model's table (DIAGRAMS).
std::string diagrams_table() {
  // The header's columns match the padding below: the title at column 8, the axes at column 43.
  std::string text = "  name  diagram                            axes\n";
  for (const DiagramInfo& d : DIAGRAMS) {
    std::string row = "  ";
    row += d.name;
    // Names longer than 6 characters are cut by this resize.
    row.resize(8, ' ');
    row += d.title;
    // Keeps at least one space after a title that reaches column 43 or beyond.
    row.resize(std::max<std::size_t>(row.size() + 1, 43), ' ');
    const auto axis = [](const DiagramAxis& a) {
      // A logarithmic axis is marked, so a log P over h gives "P (log) over h" (vertical first).
      return std::string(a.field) + (a.logarithmic ? " (log)" : "");
    };
    row += axis(d.y) + " over " + axis(d.x);
    text += row + '\n';
  }
  return text;
}

// Which diagrams draw each list of isolines, from the model's table.
std::string lists_table() {
  std::string text;
  for (const DiagramListInfo& list : DIAGRAM_LISTS) {
    // The option name is padded to column 16. "isobars" gives "  --isobars     ".
    std::string row = "  --";
    row += list.name;
    row.resize(16, ' ');
    std::vector<const char*> names;
    for (const DiagramInfo& d : DIAGRAMS) {
      // Collects every diagram that draws this list, in the order of DIAGRAMS. A list that no
      // diagram draws gets a padded row with nothing after it.
      if (diagram_draws(d.diagram, list.list)) names.push_back(d.name);
    }
    row += words_listed(names, "and");
    text += row + '\n';
  }
  return text;
}

}  // namespace

// Names must match exactly. Any other value, the empty one included, falls through to the
// program's help.
std::string help_text(std::string_view command) {
  if (command == "table") return std::string(kTableHelp);
  if (command == "state") {
    // The order of the pieces matters, because each relies on the newlines at the edges of its
    // neighbours.
    return std::string(kStateHelp) + fields_table() +
           filled(std::string(kStatePhases) + phases_listed() + std::string(kStateAfterPhases),
                  76) +
           std::string(kStateOptions) + pairs_table() + std::string(kStateExamples);
  }
  if (command == "chart") {
    // The fixed text comes first, then the generated diagram and list tables under their headings,
    // then the examples.
    return std::string(kChartHelp) + "Diagrams:\n" + diagrams_table() +
           "\nEach list is drawn on these diagrams:\n" + lists_table() +
           std::string(kChartExamples);
  }
  return std::string(kProgramHelp);
}

std::string version_text() {
  // The first line is the program name and VERSION. The fixed licence and warranty lines follow,
  // each ending in a newline.
  return std::string("vdw-thermo ") + VERSION +
         "\n"
         "Copyright (C) 2026 the vdw-thermo authors.\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace vdw::cli
