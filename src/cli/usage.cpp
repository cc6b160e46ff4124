#include "cli/usage.hpp"

#include "version.hpp"

namespace vdw::cli {

namespace {

constexpr std::string_view kProgramHelp = R"(Usage: vdw-thermo
  or:  vdw-thermo COMMAND [OPTION]...
  or:  vdw-thermo OPTION
Saturation states and the Mollier chart of a fluid that obeys the van der Waals
equation of state, in reduced units: T, P and V over their critical values,
enthalpy in R*Tc and entropy in R.

The model: P = 8T/(3V - 1) - 3/V^2; the ideal gas's heat capacity at constant
volume is cv = 3/2 R (a monatomic gas) unless a command is told another; h and
s are zero for the saturated liquid at T = 0.5 of the fluid used. P, V and the
saturation curve do not depend on cv, h and s do.

Without a command, print the saturation table from T = 0.50 to 1.00 and write
the Mollier chart to Mollier.csv in the current directory.

Commands:
  table  print the saturation table
  state  print the state that two properties fix
  chart  write the Mollier chart, or the data of the h-s, T-s, P-h or P-v
         diagram

Options:
  -h, --help     display this help and exit
  -V, --version  output version information and exit

Run 'vdw-thermo COMMAND --help' for the options of a command.

Exit status: 0 if all was written, 1 if output failed, 2 for a wrong command
line.
)";

constexpr std::string_view kTableHelp = R"(Usage: vdw-thermo table [OPTION]...
Print the vapour-liquid saturation states from T = 0.01 up to 1, the critical
point: the pressure, the volumes of the liquid (f) and the vapour (g), the
vapour's compressibility factor, and the enthalpies and entropies of both
phases.

Options:
      --by=VAR      step through temperature (the default) or pressure
      --from=VALUE  first temperature or pressure (default 0.5, or 0.05 by
                      pressure)
      --to=VALUE    last one, at most 1 (default 1)
      --step=STEP   step between rows (default 0.01, or 0.05 by pressure);
                      the rows are FROM + i*STEP, and the last is the critical
                      point when the steps reach 1
      --format=FMT  text (default): aligned columns, four decimals;
                      csv or json: every number as the shortest decimal that
                      reads back as the same double
      --cv=C        the ideal gas's heat capacity at constant volume, in R
                      (default 1.5)
  -h, --help        display this help and exit

Temperatures run from 0.01 to 1, pressures from 7.17e-146 (the saturation
pressure at T = 0.01) to 1; ten million rows at most.
)";

constexpr std::string_view kStateHelp = R"(Usage: vdw-thermo state [OPTION]... NAME=VALUE NAME=VALUE
Print the state that two of its properties fix: its temperature T, pressure P,
volume V, enthalpy h, entropy s, quality x (the vapour's share, in the
two-phase region only) and phase (liquid, vapour, two-phase, supercritical).
The pairs are T with P, V or x; P with x, h or s; and h with s.

Options:
      --format=FMT  text (default): one name and value a line;
                      csv or json: every number as the shortest decimal that
                      reads back as the same double
      --cv=C        the ideal gas's heat capacity at constant volume, in R
                      (default 1.5)
  -h, --help        display this help and exit

h and s are measured from the saturated liquid at T = 0.5, as everywhere.
A pair that fixes no state, or more than one (T and P on the saturation line),
is refused with the reason.

Examples:
  vdw-thermo state T=0.95 P=0.8   a vapour
  vdw-thermo state P=0.5 s=4      a wet vapour, where the Mollier chart shows it
)";

constexpr std::string_view kChartHelp = R"(Usage: vdw-thermo chart [OPTION]...
Write the points of the fluid's diagrams, for gnuplot, Python or a
spreadsheet to draw.

Without options: the Mollier chart as the program has always written it, to
Mollier.csv: one "s,h" line per point and an empty line after every curve;
25 isotherms below the critical temperature, the saturation dome, and 31
isotherms above it.

With any of --diagram, --isotherms, --isobars, --qualities or --cv: the data
of one diagram, to diagram-NAME.csv: its saturation dome through the critical
point (also given alone), isotherms, isobars and lines of constant quality,
and on P-v the van der Waals loops with their equal-area tie lines. A header
line "T,P,V,h,s,x", then each curve as a comment line that names it
("# isobar P=0.5") and one line per point with all six properties (x empty
outside the dome); two empty lines between curves. Points lie as close as
the curve's bends need.

Options:
      --diagram=NAME     hs (the default: h over s), ts (T over s), ph (P
                           over h) or pv (P over V)
      --isotherms=LIST   temperatures of the isotherms, as in 0.6,0.8,1.2,
                           from 0.01 to 1e6
      --isobars=LIST     pressures of the isobars, as in 0.1,0.2,0.5, from
                           7.17e-146 to 1e6
      --qualities=LIST   qualities of the lines in the dome, as in
                           0.1,0.5,0.9, from 0 to 1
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

Examples:
  vdw-thermo chart --diagram pv
  vdw-thermo chart --diagram ts --isobars 0.05,0.2,0.5,1,2 -o ts.csv
)";

}  // namespace

std::string_view help_text(std::string_view command) {
  if (command == "table") return kTableHelp;
  if (command == "state") return kStateHelp;
  if (command == "chart") return kChartHelp;
  return kProgramHelp;
}

std::string version_text() {
  return std::string("vdw-thermo ") + VERSION +
         "\n"
         "Copyright (C) 2026 the vdw-thermo authors.\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace vdw::cli
