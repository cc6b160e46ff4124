#include "cli/usage.hpp"

#include "version.hpp"

namespace vdw::cli {

namespace {

constexpr std::string_view kProgramHelp = R"(Usage: vdw-thermo
  or:  vdw-thermo COMMAND [OPTION]...
  or:  vdw-thermo OPTION
Saturation states and the Mollier chart of a fluid that obeys the van der Waals
equation of state, in reduced units: T, P and V over their critical values,
enthalpy in R*Tc and entropy in R, both zero for the saturated liquid at
T = 0.5.

Without a command, print the saturation table from T = 0.50 to 1.00 and write
the Mollier chart to Mollier.csv in the current directory.

Commands:
  table  print the saturation table
  state  print the state that two properties fix
  chart  write the Mollier chart

Options:
  -h, --help     display this help and exit
  -V, --version  output version information and exit

Run 'vdw-thermo COMMAND --help' for the options of a command.

Exit status: 0 if all was written, 1 if output failed, 2 for a wrong command line.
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
  -h, --help        display this help and exit

h and s are measured from the saturated liquid at T = 0.5, as everywhere.
A pair that fixes no state, or more than one (T and P on the saturation line),
is refused with the reason.

Examples:
  vdw-thermo state T=0.95 P=0.8   a vapour
  vdw-thermo state P=0.5 s=4      a wet vapour, where the Mollier chart shows it
)";

constexpr std::string_view kChartHelp = R"(Usage: vdw-thermo chart [OPTION]...
Write the points of the Mollier (enthalpy-entropy) chart: one "s,h" line per
point and an empty line after every curve; 25 isotherms below the critical
temperature, the saturation dome, and 31 isotherms above it.

Options:
  -o, --output=FILE  write the chart to FILE (default Mollier.csv), or with -
                       to standard output; FILE is replaced only by a whole
                       chart, through any links, keeping its permissions
  -h, --help         display this help and exit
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
